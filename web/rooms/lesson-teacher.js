// The teacher's side of the lesson (#lesson-teacher, #worksheet): the form
// that makes a set; what hands it out (its code, its file, and its link
// where the page is served over http or https: a page opened from disk
// would name this computer's path, which opens nothing elsewhere); the
// worksheet to print, its key on a page of its own, and the Moodle quiz,
// their answers Mostrabyte's own, run aside.
import { COUNT_LIMIT, KINDS, moodleQuiz, OWN_BYTES, OWN_TYPES, ownFits, seedText, setLink, STEPS } from '../model/lesson.js';
import { quizAnswers, sectionItems } from '../model/lesson-answers.js';
import { setCode, setFileText } from '../model/set-code.js';
import { announce, copyText, download, paragraph } from './dom.js';
import { questionOf } from './lesson-exercises.js';

const KIND_TEXTS = { print: 'lessonKindPrint', bytes: 'lessonKindBytes', value: 'lessonKindValue' };
const STEP_TEXTS = { positive: 'lessonStepPositive', negative: 'lessonStepNegative', order: 'lessonStepOrder',
  exact: 'lessonStepExact', rounded: 'lessonStepRounded', subnormal: 'lessonStepSubnormal',
  special: 'lessonStepSpecial', characters: 'lessonStepCharacters' };

// Whether a link to this copy of the page reaches others: only where it is
// served.
export const linkReaches = (address) => /^https?:/i.test(address);

// elements: the room's (see lesson-panel.js). make(set, seed): a set made
// by the form; answerOf(e): Mostrabyte's standard output for exercise e,
// run aside; writerRows(): the writer's kept rows; glyphs: the home
// console's. Returns { fill(shown), handOut(shown) }.
export function createTeacherView(elements, { language, glyphs, make, answerOf, writerRows }) {
  const say = (key, params) => language.say(key, params);
  const { kinds, steps, count, seed: seedField, own, link, code, message } = elements;
  let shown = null; // { set, seed, linked, made }
  let working = false; // the answers of every exercise on their way
  const says = (text) => announce(message, text);

  const boxes = { kinds: new Map(), steps: new Map() };
  for (const [group, names, texts, map] of [[kinds, KINDS, KIND_TEXTS, boxes.kinds], [steps, STEPS, STEP_TEXTS, boxes.steps]]) {
    for (const name of names) {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.value = name;
      const text = document.createElement('span');
      text.dataset.text = texts[name];
      text.textContent = say(text.dataset.text);
      label.append(box, text);
      group.append(label);
      map.set(name, box);
    }
  }

  // The form as the set shown has it (its own seed only where the set gives
  // one: a learner's own draw is not the set's).
  function fill(next) {
    shown = next;
    for (const [name, box] of boxes.kinds) box.checked = shown.set.kinds.includes(name);
    for (const [name, box] of boxes.steps) box.checked = shown.set.steps.includes(name);
    count.value = String(shown.set.count);
    seedField.value = shown.linked === null ? '' : seedText(shown.linked);
    own.value = (shown.set.own ?? []).map(({ type, text }) => `${type} ${text}`).join('\n');
    handOut();
  }

  // The set's code, and its link where a link reaches others.
  function handOut() {
    const made = setCode(shown.set, shown.linked);
    code.value = made ?? '';
    elements.codeNote.textContent = made ? '' : say('lessonNoCode');
    const reaches = linkReaches(location.href);
    elements.linkRow.hidden = !reaches;
    elements.linkNote.hidden = reaches;
    const madeLink = setLink(location.href, shown.set, shown.linked);
    link.value = madeLink.link ?? '';
    if (reaches && madeLink.error) says(say(madeLink.error.key, madeLink.error.params));
  }

  // The teacher's own exercises, one a line ("short -2, 300"): { own }, or
  // { wrong } the number of the first line that makes none.
  const TYPE_FIRST = new RegExp(`^(${[...OWN_TYPES].sort((a, b) => b.length - a.length).join('|')})\\s+(.+)$`);
  function ownOf(text) {
    const exercises = [];
    const lines = text.split('\n');
    for (let n = 0; n < lines.length; n++) {
      if (!lines[n].trim()) continue;
      const [, type, values] = lines[n].trim().match(TYPE_FIRST) ?? [];
      if (!type || !ownFits({ type, text: values })) return { wrong: n + 1 };
      exercises.push({ type, text: values });
    }
    return { own: exercises };
  }

  elements.fromWriter.addEventListener('click', () => {
    const rows = writerRows().filter((row) => OWN_TYPES.includes(row.type) && ownFits(row));
    if (!rows.length) {
      says(say('lessonNoWriterRows'));
      return;
    }
    const lines = rows.map(({ type, text }) => `${type} ${text}`);
    own.value = [own.value.trim(), ...lines].filter(Boolean).join('\n');
    says('');
    own.focus();
  });

  elements.make.addEventListener('submit', (event) => {
    event.preventDefault();
    const { own: exercises, wrong: ownWrong } = ownOf(own.value);
    const set = {
      kinds: KINDS.filter((name) => boxes.kinds.get(name).checked),
      steps: STEPS.filter((name) => boxes.steps.get(name).checked),
      count: count.value.trim() === '' ? NaN : Number(count.value),
      ...(exercises?.length ? { own: exercises } : {}),
    };
    const seedTyped = seedField.value.trim().toLowerCase();
    const fewest = exercises?.length ? 0 : 1;
    const wrong = !set.kinds.length ? ['lessonNoKind', boxes.kinds.get(KINDS[0])]
      : !set.steps.length ? ['lessonNoStep', boxes.steps.get(STEPS[0])]
        : !(Number.isInteger(set.count) && set.count >= fewest && set.count <= COUNT_LIMIT) ? ['lessonCountWrong', count]
          : ownWrong ? ['lessonOwnWrong', own]
            : exercises.length > COUNT_LIMIT ? ['lessonCountWrong', own]
              : seedTyped && (!/^[0-9a-z]{1,7}$/.test(seedTyped) || Number.parseInt(seedTyped, 36) >= 2 ** 32)
                ? ['lessonSeedWrong', seedField] : null;
    if (wrong) {
      says(say(wrong[0], { limit: wrong[0] === 'lessonOwnWrong' ? OWN_BYTES : COUNT_LIMIT, n: ownWrong }));
      wrong[1].focus();
      return;
    }
    says('');
    make(set, seedTyped ? Number.parseInt(seedTyped, 36) : null);
  });

  const copying = (field, copiedKey) => async () => {
    if (!field.value) return;
    if (await copyText(field.value)) says(say(copiedKey, { count: field.value.length }));
    else {
      field.select();
      says(say('copyRefused'));
    }
  };
  elements.copyLink.addEventListener('click', copying(link, 'lessonLinkCopied'));
  elements.copyCode.addEventListener('click', copying(code, 'lessonCodeCopied'));

  elements.setFile.addEventListener('click', () => {
    const name = `mostrabyte-set-${shown.linked === null ? 'each' : seedText(shown.linked)}.txt`;
    download(name, new TextEncoder().encode(setFileText(shown.set, shown.linked)));
    says(say('lessonFileDone', { name }));
  });

  // Every exercise's answer, from Mostrabyte run on its file aside: the
  // items of its section, as printed. Null where one could not be had (said).
  async function answersOfAll() {
    if (working) return null;
    working = true;
    const answers = [];
    try {
      for (const e of shown.made.exercises) {
        says(say('lessonAnswering', { done: answers.length, count: shown.made.exercises.length }));
        let items;
        try {
          items = sectionItems(await answerOf(e), e.section);
          if (!items?.length) throw new Error(say('lessonNoSection', { n: e.selection, section: e.section }));
        } catch (error) {
          says(say('lessonAnswerFailed', { n: e.n, reason: String(error?.message ?? error) }));
          return null;
        }
        answers.push(items);
      }
      return answers;
    } finally {
      working = false;
    }
  }

  elements.worksheetButton.addEventListener('click', async () => {
    const { made } = shown;
    const answers = await answersOfAll();
    if (!answers || made !== shown.made) return;
    drawWorksheet(made, answers);
    says(say('lessonWorksheetReady'));
    printAs('worksheet');
  });

  elements.moodle.addEventListener('click', async () => {
    const { made } = shown;
    const answers = await answersOfAll();
    if (!answers || made !== shown.made) return;
    const seed = seedText(made.seed);
    const name = `mostrabyte-${seed}.xml`;
    download(name, new TextEncoder().encode(moodleQuiz(`Mostrabyte ${seed}`, made, answers, say, glyphs)));
    says(say('lessonMoodleDone', { name, count: made.exercises.length }));
  });

  // --- The worksheet: questions and empty cells, then the key ---

  function drawWorksheet(made, answers) {
    const sheet = elements.worksheet;
    sheet.lang = language.code;
    const title = document.createElement('h2');
    title.textContent = say('lessonWorksheetTitle', { count: made.exercises.length, seed: seedText(made.seed) });
    const questions = document.createElement('ol');
    made.exercises.forEach((e, i) => {
      const item = document.createElement('li');
      item.append(questionOf(e, say));
      // (a cell for each byte or item of the answer: the key's own number)
      if (e.kind === 'bytes') item.append(paragraph(say('lessonGrid')));
      const cells = document.createElement('div');
      cells.className = e.kind === 'value' ? 'line' : 'cells';
      if (e.kind !== 'value') {
        for (let k = 0; k < answers[i].length; k++) {
          const cell = document.createElement('span');
          cell.className = 'cell';
          cells.append(cell);
        }
      }
      item.append(cells);
      questions.append(item);
    });
    const key = document.createElement('section');
    key.className = 'worksheet-key';
    const keyTitle = document.createElement('h2');
    keyTitle.textContent = say('lessonKey', { seed: seedText(made.seed) });
    const keyList = document.createElement('ol');
    made.exercises.forEach((e, i) => {
      const item = document.createElement('li');
      const answer = document.createElement('code');
      // (the first spelling a quiz takes: as printed, a line feed named)
      answer.textContent = quizAnswers(e.section, answers[i], glyphs)[0];
      item.append(`${e.section}: `, answer);
      keyList.append(item);
    });
    key.append(keyTitle, keyList);
    sheet.replaceChildren(title, paragraph(say('lessonWorksheetName')), questions, key);
  }

  // Prints the page as one of its prints (the worksheet, the lesson).
  function printAs(what) {
    document.body.dataset.print = what;
    elements.worksheet.hidden = what !== 'worksheet';
    print();
  }
  addEventListener('afterprint', () => {
    delete document.body.dataset.print;
    elements.worksheet.hidden = true;
  });
  elements.printSummary.addEventListener('click', () => printAs('lesson'));

  return { fill, handOut, busyWorking: () => working };
}
