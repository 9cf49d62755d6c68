// The lesson's room, loaded when it is first opened: the set shown (as the
// page's address names it, a code or a set file opens it, or the teacher's
// form makes it), its progress kept in the browser per set and seed and
// merged with what another tab of the same set kept. Each exercise is
// answered first, then checked by Mostrabyte run on the exercise's own file
// in the console (onCheck), never on the learner's folder; an item is
// explained in the console (onExplain). The teacher's side is
// lesson-teacher.js, the learner's lesson-exercises.js.
import { KINDS, makeSet, readFragment, seedText, setFragment, STEPS } from '../model/lesson.js';
import { checkAnswer, printedText, sectionPlaces } from '../model/lesson-answers.js';
import { afterCheck, keptProgress, merged, progressFrom, progressKey, seedKey } from '../model/lesson-progress.js';
import { readCode, readSetFile } from '../model/set-code.js';
import { announce, drawMarkup } from './dom.js';
import { createExercises } from './lesson-exercises.js';
import { createTeacherView } from './lesson-teacher.js';

// The room's own elements, drawn when it is first opened.
const MARKUP = `
<p class="hint" data-html="lessonIntro"></p>
<form id="lesson-open" class="command-row lesson-open" novalidate>
  <label for="lesson-code-typed" data-text="lessonCodeTyped"></label>
  <input id="lesson-code-typed" type="text" autocomplete="off" spellcheck="false" autocapitalize="characters"
         maxlength="20" size="16" aria-describedby="lesson-open-hint">
  <button type="submit" id="lesson-open-code" data-text="lessonOpenCode"></button>
  <label for="lesson-set-file" data-text="lessonSetFileOpen"></label>
  <input id="lesson-set-file" type="file" accept=".txt,text/plain">
  <span class="hint" id="lesson-open-hint" data-text="lessonOpenHint"></span>
</form>
<p id="lesson-open-message" class="notice" role="status" hidden></p>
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
    <label for="lesson-code" data-text="lessonCode"></label>
    <input id="lesson-code" type="text" readonly spellcheck="false" size="16">
    <button type="button" id="lesson-copy-code" data-text="lessonCopyCode"></button>
    <button type="button" id="lesson-set-file-save" data-text="lessonSetFile"></button>
  </div>
  <p id="lesson-code-note" class="hint"></p>
  <div class="command-row" id="lesson-link-row">
    <label for="lesson-link" data-text="lessonLink"></label>
    <input id="lesson-link" type="text" readonly spellcheck="false">
    <button type="button" id="lesson-copy-link" data-text="lessonCopyLink"></button>
  </div>
  <p id="lesson-link-note" class="hint" data-text="lessonLinkFromDisk"></p>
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
// The largest set file read.
const FILE_LIMIT = 1 << 20;

// elements: where the room is drawn (body), its problem's paragraph and the
// page's worksheet (see main.js). catalog: the selections; language: the
// page's; glyphs: the home console's; busy(): whether a program runs;
// store: { get(key), set(key, value) }, values kept between visits;
// answerOf(e): Mostrabyte run aside on exercise e's file, unseen, resolving
// its standard output's bytes; randomSeed(): a new seed; writerRows(): the
// writer's rows as kept ([{ type, text }]). Its events: onCheck(e) runs
// Mostrabyte on exercise e's file in the console, resolving { status,
// stdout } or { error } or { stopped }, null where it could not start;
// onExplain({ selection, data, section, index }) explains that item,
// false where the console no longer shows that file's dump.
export function createLessonPanel({ body: room, problem, worksheet }, { catalog, language, glyphs, busy, store,
  answerOf, randomSeed, writerRows }) {
  const say = (key, params) => language.say(key, params);
  drawMarkup(room, MARKUP, say);
  const $ = (id) => room.querySelector(`#${id}`);
  const listeners = { check: null, explain: null };
  // The set shown: { set, seed, linked (the seed its link gives, or null),
  // made (its exercises), progress: n -> entry (lesson-progress.js) }.
  let shown = null;
  let checking = false;

  // --- The set ---

  function ownSeed(set) {
    const kept = store.get(seedKey(set));
    if (Number.isInteger(kept) && kept >= 0 && kept < 2 ** 32) return kept;
    const seed = randomSeed();
    store.set(seedKey(set), seed);
    return seed;
  }
  const storedProgress = () => progressFrom(store.get(progressKey(shown.set, shown.seed)));

  function show(set, linked) {
    const seed = linked ?? ownSeed(set);
    shown = { set, seed, linked, made: makeSet(set, seed, catalog), progress: null };
    shown.progress = storedProgress();
    teacherView.fill(shown);
    exercises.draw(shown.made, shown.progress, seedText(seed));
    room.dataset.drawn = seedText(seed);
  }

  // A set opened by its code, its file or the teacher's form: shown, and
  // named by the page's address, so that a reload keeps it.
  function open(set, seed) {
    history.replaceState(null, '', setFragment(set, seed));
    announce(problem, '');
    show(set, seed);
  }

  // The set that the page's address names; false where it names none, or
  // names one wrongly (which is said).
  function follow() {
    const read = readFragment(location.hash);
    if (!read) return false;
    if (read.error) {
      announce(problem, say(read.error.key, read.error.params));
      return false;
    }
    announce(problem, '');
    if (shown && setFragment(shown.set, shown.linked) === setFragment(read.set, read.seed)) return true;
    show(read.set, read.seed);
    return true;
  }

  // Another tab of this page kept progress: this set's, merged in.
  addEventListener('storage', (event) => {
    if (!shown || (event.key !== null && event.key !== progressKey(shown.set, shown.seed))) return;
    shown.progress = merged(storedProgress(), shown.progress);
    exercises.progressed(shown.progress);
  });

  // --- A set opened by its code or its file ---

  const openMessage = $('lesson-open-message');
  const codeTyped = $('lesson-code-typed');
  $('lesson-open').addEventListener('submit', (event) => {
    event.preventDefault();
    const read = readCode(codeTyped.value);
    if (read.error) {
      announce(openMessage, say(read.error.key, read.error.params));
      codeTyped.focus();
      return;
    }
    announce(openMessage, say('lessonOpened', { seed: read.seed === null ? '' : seedText(read.seed) }));
    open(read.set, read.seed);
  });

  async function openFile(file) {
    if (!file) return;
    let read;
    try {
      read = file.size > FILE_LIMIT ? { error: { key: 'lessonFileWrong', params: {} } } : readSetFile(await file.text());
    } catch (error) {
      read = { error: { key: 'lessonFileUnread', params: { reason: String(error?.message ?? error) } } };
    }
    if (read.error) {
      announce(openMessage, say(read.error.key, read.error.params));
      return;
    }
    announce(openMessage, say('lessonFileOpened', { name: file.name }));
    open(read.set, read.seed);
  }
  const fileInput = $('lesson-set-file');
  fileInput.addEventListener('change', () => {
    openFile(fileInput.files[0]);
    fileInput.value = '';
  });
  room.addEventListener('dragover', (event) => {
    if (event.dataTransfer?.types.includes('Files')) event.preventDefault();
  });
  room.addEventListener('drop', (event) => {
    if (!event.dataTransfer?.files.length) return;
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });

  // --- The views ---

  const teacherView = createTeacherView({
    make: $('lesson-make'), kinds: $('lesson-kinds'), steps: $('lesson-steps'), count: $('lesson-count'),
    seed: $('lesson-seed'), own: $('lesson-own'), fromWriter: $('lesson-from-writer'), code: $('lesson-code'),
    copyCode: $('lesson-copy-code'), setFile: $('lesson-set-file-save'), codeNote: $('lesson-code-note'),
    link: $('lesson-link'), linkRow: $('lesson-link-row'), linkNote: $('lesson-link-note'),
    copyLink: $('lesson-copy-link'), worksheetButton: $('lesson-worksheet'), moodle: $('lesson-moodle'),
    message: $('lesson-teacher-message'), printSummary: $('lesson-print-summary'), worksheet,
  }, {
    language, glyphs, writerRows, make: open,
    answerOf: async (e) => printedText(await answerOf(e)),
  });

  // An answer checked: the exercise's file run through Mostrabyte, its
  // section's items compared with those typed, the progress kept.
  async function check(e, typed) {
    if (busy()) return { message: say('lessonBusy') };
    if (checking || teacherView.busyWorking()) return { message: say('lessonWorking') };
    checking = true;
    const made = shown.made;
    let answer;
    try {
      answer = await listeners.check(e);
    } catch (error) {
      answer = { error: String(error?.message ?? error) };
    } finally {
      checking = false;
    }
    if (made !== shown.made) return { message: '' };
    if (!answer) return { message: say(busy() ? 'lessonBusy' : 'lessonCannotRun') };
    if (answer.stopped) return { message: say('lessonStopped', { n: e.selection }) };
    if (answer.error) return { message: say('lessonNotRun', { n: e.selection, reason: answer.error }) };
    const places = sectionPlaces(printedText(answer.stdout), e.section);
    if (!places) return { message: say('lessonNoSection', { n: e.selection, section: e.section }) };
    const result = checkAnswer(e.section, typed, places.map((place) => place.text), glyphs);
    // (kept merged with what another tab kept meanwhile)
    shown.progress = afterCheck(merged(storedProgress(), shown.progress), e.n, result.ok, typed);
    store.set(progressKey(shown.set, shown.seed), keptProgress(shown.progress));
    const point = { typed: typed.trim(), point: typed.trim().replace(/,(?=\d)/g, '.') };
    return { result, point, progress: shown.progress };
  }

  const exercises = createExercises({ list: $('lesson-exercises'), summary: $('lesson-summary'),
    title: $('lesson-set-title') }, {
    language, busy, check,
    explain: (e, index) => listeners.explain?.({ selection: e.selection, data: e.bytes, section: e.section, index }) ?? false,
  });

  language.onChange(() => {
    if (!shown) return;
    teacherView.handOut();
    exercises.draw(shown.made, shown.progress, seedText(shown.seed));
  });

  // The set of the address, or else the practice set.
  if (!follow()) show(PRACTICE, null);
  room.hidden = false;

  return {
    follow,
    markBusy: (on) => exercises.markBusy(on),
    onCheck: (listener) => { listeners.check = listener; },
    onExplain: (listener) => { listeners.explain = listener; },
  };
}
