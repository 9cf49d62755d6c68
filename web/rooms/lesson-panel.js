// The lesson's room: the page's side of lesson.js, loaded when it is first
// opened. A set of exercises, as a link names it or the teacher's form
// makes it, each answered before anything runs, then checked by running
// Mostrabyte on its file in the console; its progress kept in the browser,
// per set. For the teacher: the set's link, a worksheet to print (its key
// on a page of its own) and a Moodle quiz, their answers the program's own.
import { checkAnswer, COUNT_LIMIT, KINDS, makeSet, moodleQuiz, OWN_BYTES, OWN_TYPES, ownFits, questionText, quotedOf,
  readFragment, sectionPlaces, seedText, setFragment, setLink, STEPS } from '../model/lesson.js';
import { announce, button, copyText, download, drawMarkup, paragraph } from './dom.js';

// The room's own elements, drawn when it is first opened.
const MARKUP = `
<p class="hint" data-html="lessonIntro"></p>
<details id="lesson-teacher" class="lesson-teacher">
  <summary data-text="lessonTeacher"></summary>
  <form id="lesson-make" novalidate>
    <fieldset><legend data-text="lessonKinds"></legend><div id="lesson-kinds" class="choices"></div></fieldset>
    <fieldset><legend data-text="lessonSteps"></legend><div id="lesson-steps" class="choices"></div></fieldset>
    <div class="command-row">
      <label for="lesson-count" data-text="lessonCount"></label>
      <input id="lesson-count" type="number" min="1" max="50" step="1" value="8" inputmode="numeric">
      <label for="lesson-seed" data-text="lessonSeed"></label>
      <input id="lesson-seed" type="text" autocomplete="off" spellcheck="false" maxlength="7" size="8"
             aria-describedby="lesson-seed-hint">
      <span class="hint" id="lesson-seed-hint" data-text="lessonSeedHint"></span>
    </div>
    <div class="lesson-own">
      <label for="lesson-own" data-text="lessonOwn"></label>
      <span class="hint" id="lesson-own-hint" data-text="lessonOwnHint"></span>
      <textarea id="lesson-own" rows="3" spellcheck="false" aria-describedby="lesson-own-hint"></textarea>
      <button type="button" id="lesson-from-writer" data-text="lessonFromWriter"></button>
    </div>
    <button type="submit" id="lesson-make-button" data-text="lessonMake"></button>
  </form>
  <div class="command-row">
    <label for="lesson-link" data-text="lessonLink"></label>
    <input id="lesson-link" type="text" readonly spellcheck="false">
    <button type="button" id="lesson-copy-link" data-text="lessonCopyLink"></button>
  </div>
  <div class="command-row">
    <button type="button" id="lesson-worksheet" data-text="lessonWorksheet"></button>
    <button type="button" id="lesson-moodle" data-text="lessonMoodle"></button>
  </div>
  <p id="lesson-teacher-message" class="notice" role="status" hidden></p>
</details>
<h3 id="lesson-set-title"></h3>
<ol id="lesson-exercises" class="lesson-exercises"></ol>
<p id="lesson-summary" class="lesson-summary" role="status"></p>
<div class="command-row">
  <button type="button" id="lesson-print-summary" data-text="lessonPrintSummary"></button>
</div>
`;

// The set of a page opened without a link: every kind and step, in turn.
const PRACTICE = { kinds: KINDS, steps: STEPS, count: 8 };
// Storage keys, each followed by a set's fragment: the progress on the set
// of that seed, and the learner's own seed for a set given without one.
const PROGRESS_KEY = 'mostrabyte-lesson ';
const SEED_KEY = 'mostrabyte-lesson-seed ';
const KIND_TEXTS = { print: 'lessonKindPrint', bytes: 'lessonKindBytes', value: 'lessonKindValue' };
const STEP_TEXTS = { positive: 'lessonStepPositive', negative: 'lessonStepNegative', order: 'lessonStepOrder',
  exact: 'lessonStepExact', rounded: 'lessonStepRounded', subnormal: 'lessonStepSubnormal',
  special: 'lessonStepSpecial', characters: 'lessonStepCharacters' };

// Standard output as the program wrote it, a character a byte.
function latin1(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode(...bytes.subarray(at, at + 8192));
  return text;
}

// elements: where the room is drawn (body), its problem's paragraph and the
// page's worksheet (see main.js). catalog: the selections;
// language: the page's; glyphs: the home console's; busy(): whether a
// program runs; store: { get(key), set(key, value) }, values kept between
// visits; check(e): exercise e's file put in the folder and Mostrabyte run
// on it in the console, resolving { status, stdout } or { error } (null
// where another program runs); answerOf(e): the same run aside, unseen,
// resolving its standard output's bytes; explain(line, column): the item of
// the console's output there explained; randomSeed(): a new seed;
// writerRows(): the writer's rows as kept ([{ type, text }]).
export function createLessonPanel({ body: room, problem, worksheet }, { catalog, language, glyphs, busy, store, check,
  answerOf, explain, randomSeed, writerRows }) {
  const say = (key, params) => language.say(key, params);
  drawMarkup(room, MARKUP, say);
  const $ = (id) => room.querySelector(`#${id}`);
  const elements = {
    body: room, problem, worksheet, make: $('lesson-make'), kinds: $('lesson-kinds'), steps: $('lesson-steps'),
    count: $('lesson-count'), seed: $('lesson-seed'), link: $('lesson-link'), copyLink: $('lesson-copy-link'),
    worksheetButton: $('lesson-worksheet'), moodle: $('lesson-moodle'), message: $('lesson-teacher-message'),
    title: $('lesson-set-title'), exercises: $('lesson-exercises'), summary: $('lesson-summary'),
    printSummary: $('lesson-print-summary'), own: $('lesson-own'), fromWriter: $('lesson-from-writer'),
  };
  const { body, kinds, steps, count, seed: seedField, link, exercises: list, summary } = elements;
  // The set shown: { set, seed, linked (the seed its link gives, or null),
  // made (its exercises), progress: n -> { tries, first, right, typed } }.
  let shown = null;
  // The last check of each exercise shown: n -> { result, places }.
  const checks = new Map();
  const views = new Map(); // n -> { item, input, check, result, items, first }
  let working = false; // a check, or the answers of all, on their way

  const teacherSays = (text) => announce(elements.message, text);

  // --- The set ---

  function ownSeed(set) {
    const key = SEED_KEY + setFragment(set);
    const kept = store.get(key);
    if (Number.isInteger(kept) && kept >= 0 && kept < 2 ** 32) return kept;
    const seed = randomSeed();
    store.set(key, seed);
    return seed;
  }

  function progressOf(set, seed) {
    const kept = store.get(PROGRESS_KEY + setFragment(set, seed));
    const progress = new Map();
    if (!kept || typeof kept !== 'object') return progress;
    for (const [n, p] of Object.entries(kept)) {
      if (Number.isInteger(p?.tries) && p.tries > 0 && typeof p.typed === 'string') {
        progress.set(Number(n), { tries: p.tries, first: p.first === true, right: p.right === true, typed: p.typed });
      }
    }
    return progress;
  }
  const keepProgress = () => store.set(PROGRESS_KEY + setFragment(shown.set, shown.seed),
    Object.fromEntries(shown.progress));

  function show(set, linked) {
    const seed = linked ?? ownSeed(set);
    shown = { set, seed, linked, made: makeSet(set, seed, catalog), progress: progressOf(set, seed) };
    checks.clear();
    fillForm();
    showLink();
    draw();
  }

  // The set that the page's address names; false where it names none, or
  // names one wrongly (which is said).
  function follow() {
    const read = readFragment(location.hash);
    if (!read) return false;
    if (read.error) {
      announce(elements.problem, say(read.error.key, read.error.params));
      return false;
    }
    announce(elements.problem, '');
    if (shown && setFragment(shown.set, shown.linked) === setFragment(read.set, read.seed)) return true;
    show(read.set, read.seed);
    return true;
  }

  // --- The teacher's form ---

  const boxes = { kinds: new Map(), steps: new Map() };
  for (const [group, names, texts] of [[kinds, KINDS, KIND_TEXTS], [steps, STEPS, STEP_TEXTS]]) {
    const map = group === kinds ? boxes.kinds : boxes.steps;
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

  function fillForm() {
    for (const [name, box] of boxes.kinds) box.checked = shown.set.kinds.includes(name);
    for (const [name, box] of boxes.steps) box.checked = shown.set.steps.includes(name);
    count.value = String(shown.set.count);
    seedField.value = shown.linked === null ? '' : seedText(shown.linked);
    elements.own.value = (shown.set.own ?? []).map(({ type, text }) => `${type} ${text}`).join('\n');
  }

  // The teacher's own exercises, one a line ("short -2, 300"): { own }, or
  // { wrong } the number of the first line that makes none.
  const TYPE_FIRST = new RegExp(`^(${[...OWN_TYPES].sort((a, b) => b.length - a.length).join('|')})\\s+(.+)$`);
  function ownOf(text) {
    const own = [];
    const lines = text.split('\n');
    for (let n = 0; n < lines.length; n++) {
      if (!lines[n].trim()) continue;
      const [, type, values] = lines[n].trim().match(TYPE_FIRST) ?? [];
      if (!type || !ownFits({ type, text: values })) return { wrong: n + 1 };
      own.push({ type, text: values });
    }
    return { own };
  }

  elements.fromWriter.addEventListener('click', () => {
    const rows = writerRows().filter((row) => OWN_TYPES.includes(row.type) && ownFits(row));
    if (!rows.length) {
      teacherSays(say('lessonNoWriterRows'));
      return;
    }
    const lines = rows.map(({ type, text }) => `${type} ${text}`);
    elements.own.value = [elements.own.value.trim(), ...lines].filter(Boolean).join('\n');
    teacherSays('');
    elements.own.focus();
  });

  function showLink() {
    const made = setLink(location.href, shown.set, shown.linked);
    link.value = made.link ?? '';
    if (made.error) teacherSays(say(made.error.key, made.error.params));
  }

  elements.make.addEventListener('submit', (event) => {
    event.preventDefault();
    const { own, wrong: ownWrong } = ownOf(elements.own.value);
    const set = {
      kinds: KINDS.filter((name) => boxes.kinds.get(name).checked),
      steps: STEPS.filter((name) => boxes.steps.get(name).checked),
      count: count.value.trim() === '' ? NaN : Number(count.value),
      ...(own?.length ? { own } : {}),
    };
    const seedTyped = seedField.value.trim().toLowerCase();
    const fewest = own?.length ? 0 : 1;
    const wrong = !set.kinds.length ? ['lessonNoKind', boxes.kinds.get(KINDS[0])]
      : !set.steps.length ? ['lessonNoStep', boxes.steps.get(STEPS[0])]
        : !(Number.isInteger(set.count) && set.count >= fewest && set.count <= COUNT_LIMIT) ? ['lessonCountWrong', count]
          : ownWrong ? ['lessonOwnWrong', elements.own]
            : own.length > COUNT_LIMIT ? ['lessonCountWrong', elements.own]
              : seedTyped && (!/^[0-9a-z]{1,7}$/.test(seedTyped) || Number.parseInt(seedTyped, 36) >= 2 ** 32)
                ? ['lessonSeedWrong', seedField] : null;
    if (wrong) {
      teacherSays(say(wrong[0], { limit: wrong[0] === 'lessonOwnWrong' ? OWN_BYTES : COUNT_LIMIT, n: ownWrong }));
      wrong[1].focus();
      return;
    }
    teacherSays('');
    const linked = seedTyped ? Number.parseInt(seedTyped, 36) : null;
    // (the page's own address names the set made, so that a reload keeps it)
    history.replaceState(null, '', setFragment(set, linked));
    show(set, linked);
  });

  elements.copyLink.addEventListener('click', async () => {
    if (!link.value) return;
    if (await copyText(link.value)) teacherSays(say('lessonLinkCopied', { count: link.value.length }));
    else {
      link.select();
      teacherSays(say('copyRefused'));
    }
  });

  // Every exercise's answer, from Mostrabyte run on its file aside: the
  // items of its section, as printed. Null where one could not be had (said).
  async function answersOfAll() {
    if (working) return null;
    working = true;
    const answers = [];
    try {
      for (const e of shown.made.exercises) {
        teacherSays(say('lessonAnswering', { done: answers.length, count: shown.made.exercises.length }));
        let items;
        try {
          items = sectionPlaces(latin1(await answerOf(e)), e.section)?.map((place) => place.text);
          if (!items) throw new Error(say('lessonNoSection', { n: e.selection, section: e.section }));
        } catch (error) {
          teacherSays(say('lessonAnswerFailed', { n: e.n, reason: String(error?.message ?? error) }));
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
    const made = shown.made;
    const answers = await answersOfAll();
    if (!answers || made !== shown.made) return;
    drawWorksheet(made, answers);
    teacherSays(say('lessonWorksheetReady'));
    printAs('worksheet');
  });

  elements.moodle.addEventListener('click', async () => {
    const made = shown.made;
    const answers = await answersOfAll();
    if (!answers || made !== shown.made) return;
    const seed = seedText(made.seed);
    const name = `mostrabyte-${seed}.xml`;
    download(name, new TextEncoder().encode(moodleQuiz(`Mostrabyte ${seed}`, made, answers, say, glyphs)));
    teacherSays(say('lessonMoodleDone', { name, count: made.exercises.length }));
  });

  // An exercise's question, what it quotes (C, or bytes) as code.
  function questionOf(e, className) {
    const text = questionText(e, say);
    const quoted = quotedOf(e);
    const at = text.indexOf(quoted);
    const p = paragraph('', className);
    const code = document.createElement('code');
    code.textContent = quoted;
    if (at < 0) p.textContent = text;
    else p.append(text.slice(0, at), code, text.slice(at + quoted.length));
    return p;
  }

  // --- The worksheet: questions and empty cells, then the key ---

  function drawWorksheet(made, answers) {
    const sheet = elements.worksheet;
    sheet.lang = language.code;
    const title = document.createElement('h2');
    title.textContent = say('lessonWorksheetTitle', { count: made.exercises.length, seed: seedText(made.seed) });
    const questions = document.createElement('ol');
    made.exercises.forEach((e, i) => {
      const item = document.createElement('li');
      item.append(questionOf(e));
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
      const code = document.createElement('code');
      code.textContent = e.section === 'ASCII' ? answers[i].map((byte) => `[${glyphs[byte.charCodeAt(0)]}]`).join(' ')
        : answers[i].map((text) => text.trim()).join(' ');
      item.append(`${e.section}: `, code);
      keyList.append(item);
    });
    key.append(keyTitle, keyList);
    sheet.replaceChildren(title, paragraph(`${say('lessonWorksheetName')} ____________________`), questions, key);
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

  // --- The learner's side ---

  function draw() {
    const { made } = shown;
    elements.title.textContent = say('lessonSetTitle', { seed: seedText(made.seed) });
    list.dataset.seed = seedText(made.seed);
    const typed = new Map([...views].map(([n, view]) => [n, view.input.value]));
    views.clear();
    list.replaceChildren(...made.exercises.map((e) => drawExercise(e, typed.get(e.n))));
    drawSummary();
    body.dataset.drawn = seedText(made.seed);
  }

  function drawExercise(e, typed) {
    const item = document.createElement('li');
    item.className = 'lesson-exercise';
    item.dataset.n = String(e.n);
    const heading = document.createElement('h4');
    heading.id = `lesson-exercise-${e.n}`;
    heading.textContent = say('lessonExercise', { n: e.n });
    const question = questionOf(e, 'question');
    question.id = `lesson-question-${e.n}`;
    const form = document.createElement('form');
    form.className = 'command-row';
    const label = document.createElement('label');
    label.htmlFor = `lesson-answer-${e.n}`;
    label.textContent = say('lessonYourAnswer');
    const input = document.createElement('input');
    input.type = 'text';
    input.id = label.htmlFor;
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.value = typed ?? shown.progress.get(e.n)?.typed ?? '';
    input.setAttribute('aria-describedby', question.id);
    const checkButton = document.createElement('button');
    checkButton.type = 'submit';
    checkButton.className = 'run';
    checkButton.textContent = say('lessonCheck');
    checkButton.setAttribute('aria-label', say('lessonCheckLabel', { n: e.n, selection: e.selection }));
    if (busy()) checkButton.setAttribute('aria-disabled', 'true');
    form.append(label, input, checkButton);
    const result = paragraph('', 'notice');
    result.setAttribute('aria-live', 'polite');
    const items = document.createElement('ul');
    items.className = 'lesson-items';
    const first = paragraph('', 'hint');
    item.append(heading, question, form, result, items, first);
    item.setAttribute('aria-labelledby', heading.id);
    const view = { item, input, check: checkButton, result, items, first };
    views.set(e.n, view);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      checkOne(e, view);
    });
    drawResult(e, view);
    return item;
  }

  function drawResult(e, view) {
    const progress = shown.progress.get(e.n);
    const last = checks.get(e.n);
    view.item.dataset.state = !progress ? '' : progress.right && (!last || last.result.ok) ? 'right' : 'wrong';
    view.item.dataset.tries = String(progress?.tries ?? 0);
    view.first.textContent = !progress?.right ? ''
      : progress.first ? say('lessonFirstRight') : say('lessonFirstWrong', { count: progress.tries });
    view.items.replaceChildren();
    if (!last) {
      view.result.textContent = '';
      return;
    }
    const { result, places } = last;
    const wrong = result.items.filter((item) => !item.ok).length;
    view.result.textContent = !wrong ? say('lessonRight', { n: e.selection })
      : say(wrong === 1 ? 'lessonWrongOne' : 'lessonWrong', { count: wrong, total: result.items.length, n: e.selection });
    if (!wrong) return;
    result.items.forEach((item, i) => {
      const entry = document.createElement('li');
      entry.dataset.ok = String(item.ok);
      const mark = document.createElement('span');
      mark.className = 'lesson-mark';
      mark.textContent = item.ok ? '✓' : '✗';
      mark.setAttribute('aria-hidden', 'true');
      const printed = item.printed === null ? say('lessonNotPrinted')
        : e.section === 'ASCII' ? glyphs[item.printed.charCodeAt(0)] : item.printed.trim();
      entry.append(mark, say('lessonItem', { n: i + 1, typed: item.typed ?? say('lessonNotTyped'), printed }));
      entry.append(visuallyHidden(say(item.ok ? 'lessonItemRight' : 'lessonItemWrong')));
      if (!item.ok && places[i]) {
        entry.append(button(say('lessonExplain', { n: i + 1 }), say('lessonExplainLabel', { n: i + 1, exercise: e.n }),
          () => explain(places[i].line, places[i].column)));
      }
      view.items.append(entry);
    });
  }

  const visuallyHidden = (text) => {
    const span = document.createElement('span');
    span.className = 'visually-hidden';
    span.textContent = ` (${text})`;
    return span;
  };

  // Checks an answer: the exercise's file run through Mostrabyte, its
  // section's items compared with those typed.
  async function checkOne(e, view) {
    const typed = view.input.value;
    if (!typed.trim()) {
      view.result.textContent = say('lessonTypeFirst');
      view.input.focus();
      return;
    }
    if (working || busy()) {
      view.result.textContent = say('lessonBusy');
      return;
    }
    working = true;
    const made = shown.made;
    let answer;
    try {
      answer = await check(e);
    } catch (error) {
      answer = { error: String(error?.message ?? error) };
    } finally {
      working = false;
    }
    if (made !== shown.made) return; // another set shown meanwhile
    if (!answer || answer.stopped) {
      view.result.textContent = say('lessonBusy');
      return;
    }
    if (answer.error) {
      view.result.textContent = say('lessonNotRun', { n: e.selection, reason: answer.error });
      return;
    }
    const places = sectionPlaces(latin1(answer.stdout), e.section);
    if (!places) {
      view.result.textContent = say('lessonNoSection', { n: e.selection, section: e.section });
      return;
    }
    const result = checkAnswer(e.section, typed, places.map((place) => place.text), glyphs);
    const before = shown.progress.get(e.n) ?? { tries: 0, first: null, right: false };
    shown.progress.set(e.n, { tries: before.tries + 1, first: before.first ?? result.ok,
      right: before.right || result.ok, typed });
    keepProgress();
    checks.set(e.n, { result, places });
    drawResult(e, view);
    drawSummary();
  }

  function drawSummary() {
    const all = [...shown.progress.values()];
    summary.textContent = say('lessonSummary', { first: all.filter((p) => p.first).length,
      right: all.filter((p) => p.right).length, count: shown.made.exercises.length });
  }

  language.onChange(() => {
    if (shown) {
      showLink();
      draw();
    }
  });

  // The set of the address, or else the practice set.
  if (!follow()) show(PRACTICE, null);
  body.hidden = false;

  return {
    follow,
    // While a program runs, Check says it is unavailable (and does nothing).
    markBusy(on) {
      for (const view of views.values()) {
        if (on) view.check.setAttribute('aria-disabled', 'true');
        else view.check.removeAttribute('aria-disabled');
      }
    },
  };
}
