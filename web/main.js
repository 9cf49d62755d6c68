// The page: a console over one current folder, the teacher that explains
// what the console shows, and the writer that makes a file value by value.
// This file makes each room with its elements and joins them by their
// events; the rooms know nothing of each other. The writer, the records
// and the lesson are loaded when first opened (rooms/on-demand.js).
//
//   console.onRunning → the folder's and the later rooms' controls unavailable
//   console.onShown   → teacher.show
//   console.onJump    → teacher.jumpTo
//   teacher.onRewrite → folderPanel.patch, then console.runSelection
//   writer.onRun, records.onRun → console.runSelection
//   records.onReading → teacher.readAs (the items as its records)
//   lesson.onCheck    → console.runOn (its own file, the folder left alone)
//   lesson.onExplain  → teacher.explainItem
//   folder.onChange   → the folder's table, the writer's files (each its own)
//   language.onChange → the page's texts, then each room's
//
// Its test contract, the page's and its rooms' (each set once what it
// tells of is drawn): on body, data-ready (the programs can run),
// data-ran (the command line of the last run shown), data-shown-at and
// data-first-shown-at (when it, and a long run's first screens, were shown:
// ms from the opening), data-running, data-state (what the status line
// says: none, running, ended, trapped, stopped, failed), data-taught (the
// command line whose items can be chosen), data-settled (the run shown,
// once its output, jumps, summary and explanation are drawn), data-writing
// (changes on their way to storage), data-folder-ready; #explain-body
// [data-matches] (the item explained reads as the console shows it),
// .bit[data-bit], [data-step]; #writer-rows[data-opened] (files opened),
// [data-drawing] (rows still to draw); #records-body[data-drawn] (the
// machine laid out, or fault); #lesson-body[data-drawn] (the seed shown),
// #lesson-exercises li[data-n][data-state][data-tries]. window.
// mostrabyteOutput() gives the standard output shown, mostrabyteChoose(line,
// column) chooses an item as a click; mostrabyteOutputLimit may be set
// before the page's script runs.
import { catalog } from './model/catalog.js';
import { createFolder } from './model/folder.js';
import { chooseLanguage, createLanguage, PROGRAM_LOCALES } from './model/texts.js';
import { createConsole } from './rooms/console-panel.js';
import { announce, applyTexts } from './rooms/dom.js';
import { createFolderPanel } from './rooms/folder-panel.js';
import { kept, keptLanguage, keptUnder } from './rooms/kept.js';
import { loadLesson, loadRecords, loadWriter } from './rooms/on-demand.js';
import { createOutputView } from './rooms/output-view.js';
import { createRooms } from './rooms/rooms.js';
import { createTeacher } from './rooms/teach.js';
import { createAside } from './worker/aside.js';
import { carriedPrograms, createPrograms, missingFeature } from './worker/programs.js';

performance.mark('mostrabyte:script');
const $ = (id) => document.getElementById(id);

// The language: the one chosen on an earlier visit, else the browser's.
const language = createLanguage(chooseLanguage(navigator.languages || [navigator.language], keptLanguage.get()),
  keptLanguage.set);
const showTexts = () => {
  applyTexts(document, language.code);
  $('language').value = language.code;
};
language.onChange(showTexts);
showTexts();
$('language').addEventListener('change', () => language.set($('language').value));

// The worker first, since it takes longest to be ready.
const missing = missingFeature();
const carried = missing ? null : carriedPrograms();
const programs = carried && createPrograms(carried.script, carried.modules);
const folder = createFolder();
const view = createOutputView($('stdout'));

const consolePanel = createConsole({
  runGenerator: $('run-generator'), viewerForm: $('viewer-form'), selection: $('selection'),
  otherForm: $('other-form'), argument: $('argument'), stop: $('stop'), running: $('running'),
  runs: [...document.querySelectorAll('.commands .run')], commandLine: $('command-line'), notice: $('notice'),
  jumps: $('jumps'), copy: $('copy'), save: $('save'), stdout: $('stdout'), cutNote: $('cut-note'),
  status: $('status'), stderr: $('stderr'), summary: $('summary'), print: $('print-output'),
}, { view, folder, language, programs });
const busy = () => consolePanel.running();

const teacher = createTeacher({
  body: $('explain-body'), holds: $('holds'), sections: $('sections-list'), panel: $('explain'),
  told: $('cursor-told'), output: $('stdout'),
}, { view, language, glyphs: catalog.homeGlyphs });

const folderPanel = createFolderPanel({
  files: $('files'), noFiles: $('no-files'), uploadForm: $('upload-form'), uploadFile: $('upload-file'),
  uploadName: $('upload-name'), upload: $('upload'), message: $('folder-message'), keptNote: $('kept-note'),
  empty: $('empty-folder'),
}, { folder, language, busy });

// The writer, the records and the lesson: each loaded when it is first
// opened (the lesson also where the page is opened at a link to a set),
// made once it has loaded; what each keeps between visits is under its key.
const storedRows = keptUnder('mostrabyte-writer');
const rooms = createRooms(language.say);
const room = (name, load, make, problem) => rooms.open(name, load, make, problem);
const whenOpened = (details, open) => details.addEventListener('toggle', () => details.open && open());

const openWriter = () => room('writer', loadWriter, ({ createWriterPanel }) => {
  const writer = createWriterPanel({
    section: document.querySelector('.writer'), details: $('writer-open-panel'), body: $('writer-body'),
  }, { catalog, folder, language, busy, store: storedRows });
  writer.onRun((selection) => consolePanel.runSelection(selection));
  writer.markBusy(busy());
  return writer;
}, $('writer-problem'));
whenOpened($('writer-open-panel'), openWriter);

const openRecords = () => room('records', loadRecords, ({ createRecordsPanel }) => {
  const records = createRecordsPanel({ body: $('records-body') }, { catalog, folder, language, busy,
    store: keptUnder('mostrabyte-records') });
  records.onRun((selection) => consolePanel.runSelection(selection));
  // (a dump's items explained as its records too, where they are read so)
  const reading = () => teacher.readAs((item) => records.noteFor(item));
  records.onReading(reading);
  reading();
  records.markBusy(busy());
  return records;
}, $('records-load-problem'));
whenOpened($('records-open-panel'), openRecords);

// The lesson: an exercise is checked in the console, on its own file (the
// folder left as it is), and its items explained there; the answers for
// the teacher come from the programs run aside.
const aside = carried && createAside(carried, () => PROGRAM_LOCALES[language.code]);
const openLesson = () => room('lesson', loadLesson, ({ createLessonPanel }) => {
  const lesson = createLessonPanel({ body: $('lesson-body'), problem: $('lesson-problem'), worksheet: $('worksheet') }, {
    catalog, language, glyphs: catalog.homeGlyphs, busy, store: kept,
    answerOf: (e) => aside.answer(e.selection, e.bytes),
    randomSeed: () => crypto.getRandomValues(new Uint32Array(1))[0],
    writerRows: () => (Array.isArray(storedRows.get()?.rows) ? storedRows.get().rows : []),
  });
  lesson.onCheck((e) => consolePanel.runOn(e.selection, e.bytes, language.say('lessonOwnFolder', { n: e.n })));
  lesson.onExplain((item) => {
    const explained = teacher.explainItem(item);
    if (explained) $('explain').scrollIntoView({ block: 'nearest' });
    return explained;
  });
  lesson.markBusy(busy());
  return lesson;
}, $('lesson-problem'));
whenOpened($('lesson-open-panel'), openLesson);
const followLink = () => {
  if (!/^#lesson=/.test(location.hash)) return;
  $('lesson-open-panel').open = true;
  openLesson().then((lesson) => {
    lesson.follow();
    $('lesson-open-panel').scrollIntoView({ block: 'start' });
  }, () => {}); // (a room that failed to load says so itself)
};
addEventListener('hashchange', followLink);
followLink();

consolePanel.onRunning((run) => {
  folderPanel.markBusy(run !== null);
  teacher.markBusy(run !== null);
  for (const opened of rooms.loaded()) opened.markBusy(run !== null);
});
consolePanel.onShown((taught) => teacher.show(taught));
consolePanel.onJump((line, where) => teacher.jumpTo(line, where));
// An item's bits changed in the explanation: into the file, where it is
// still the file explained, and the viewer run again.
teacher.onRewrite(({ selection, offset, bytes, explained }) => {
  const { file } = catalog.selections.find((s) => s.number === selection);
  const done = folderPanel.patch(file, offset, bytes, explained);
  if (done === 'written') consolePanel.runSelection(selection);
  else if (done === 'changed') teacher.stale(file);
});
window.mostrabyteOutput = () => consolePanel.output();
// Chooses the item at a line and column as a click does; returns the
// milliseconds that choosing and explaining took.
window.mostrabyteChoose = (line, column) => {
  const start = performance.now();
  teacher.chooseAt(line, column);
  return performance.now() - start;
};

// --- Start ---

folderPanel.render();
if (missing) {
  announce($('page-problem'), language.say('missingFeature', { feature: missing }));
} else {
  folder.ready.then(() => {
    performance.mark('mostrabyte:folder ready');
    document.body.dataset.folderReady = 'true';
  });
  Promise.all([programs.ready, folder.ready]).then(
    () => {
      performance.mark('mostrabyte:ready');
      document.body.dataset.ready = 'true';
    },
    (error) => announce($('page-problem'), language.say('startFailed', { reason: String(error?.message ?? error) })),
  );
}
performance.mark('mostrabyte:script done');
requestAnimationFrame(() => performance.mark('mostrabyte:first frame'));
