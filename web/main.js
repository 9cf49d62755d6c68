// The page: a console over one current folder. It wires the controls to the
// programs (which run in a worker), shows what they wrote through a view
// that draws only the lines on screen, and lists, keeps and changes the
// folder's files.
//
// Its test contract, set here alone: body[data-ready] once the programs can
// run; body[data-ran] the command line of the last run shown, and
// body[data-shown-at] when it was shown (ms from the page's opening), and
// body[data-first-shown-at] when a long run's first screens were;
// body[data-running] while a program runs; body[data-writing] while
// changes of the folder are on their way to storage; body[data-folder-ready]
// once the folder's kept files are there; body[data-state] what the
// status line says (none, running, ended, stopped, failed);
// body[data-taught], the command line of the output whose items can be
// chosen; body[data-settled], the command line of the run shown once
// everything of it is drawn (its output, jumps, summary and explanation); window.mostrabyteOutput(), the bytes of the standard output
// shown; window.mostrabyteChoose(line, column),
// an item chosen as by a click. A test may set
// window.mostrabyteOutputLimit before the page's script runs.
import { catalog, SELECTIONS, TABLE } from './catalog.js';
import { commandLine as commandLineOf } from './command-line.js';
import { sectionName, shownSections } from './dump-layout.js';
import { createFolder } from './folder.js';
import { bytesOf, indexOutput, lineBytes } from './output-index.js';
import { createOutputView, shownText } from './output-view.js';
import { carriedPrograms, createPrograms, missingFeature } from './programs.js';
import { createRuns, statusOf } from './runs.js';
import { createTeacher } from './teach.js';
import { applyTexts, chooseLanguage, PROGRAM_LOCALES, t } from './texts.js';
import { createWriterPanel } from './writer-panel.js';

performance.mark('mostrabyte:script');
const $ = (id) => document.getElementById(id);

// The page keeps this much of a program's standard output, the dump of a
// 5 MiB file as any selection among it (a test may set a smaller limit
// before the page starts); a file larger than the largest upload is
// refused.
const OUTPUT_LIMIT = globalThis.mostrabyteOutputLimit ?? 384 << 20;
const UPLOAD_LIMIT = 64 << 20;
// What the page keeps of a program's standard error.
const ERROR_LIMIT = 1 << 20;
// The most lines printed, and the largest output copied as text.
const PRINT_LINES = 50000;
const COPY_LIMIT = 32 << 20;

const LANGUAGE_KEY = 'mostrabyte-language';
function savedLanguage() {
  try {
    return localStorage.getItem(LANGUAGE_KEY);
  } catch {
    return null; // storage refused: the browser's choice stands
  }
}
let language = chooseLanguage(navigator.languages || [navigator.language], savedLanguage());
const say = (key, params) => t(language, key, params);

// The page's own measure of a size, in the page's language (a decimal
// comma in Italian).
function sizeText(bytes) {
  if (bytes < 1000) return `${bytes} B`;
  const [value, unit] = bytes < 1e6 ? [bytes / 1e3, 'kB'] : bytes < 1e9 ? [bytes / 1e6, 'MB'] : [bytes / 1e9, 'GB'];
  const number = new Intl.NumberFormat(language, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  return `${number.format(value)} ${unit}`;
}

// The most that a dump of a file of size bytes can take, from the layout
// of its sections and the widest text of each item, so that the page can
// say before a run how much of it it will keep.
function dumpBound(selection, size) {
  const widest = { u8: 5, i8: 7, char: 6, i16: 9, i32: 14, f32: 50 };
  let bound = 3 * catalog.headerRule.length + 64;
  for (const section of shownSections(catalog, selection)) {
    const items = Math.floor(size / section.width);
    bound += section.label.length + catalog.sectionEnd.length + items * widest[section.reading] +
      Math.ceil(items / section.perLine) * catalog.continuation.length;
  }
  return bound;
}

const folder = createFolder();
const view = createOutputView($('stdout'));
const teacher = createTeacher(
  { body: $('explain-body'), holds: $('holds'), sections: $('sections-list'), panel: $('explain'),
    told: $('cursor-told') },
  view, say, catalog.homeGlyphs,
  (line) => {
    const output = runs.shown()?.output;
    return output ? shownText(lineBytes(output.stdout, output.index, line)) : '';
  },
  // An item's bits changed in the explanation: into the file, and run again.
  (selection, offset, bytes) => {
    const file = SELECTIONS.find((s) => s.number === selection)?.file;
    const data = file && folder.get(file);
    if (!data || running()) return;
    const changed = data.slice();
    changed.set(bytes, offset);
    folder.put(file, changed);
    runProgram('Mostrabyte', [String(selection)]);
  },
);
let programs = null;

// --- The folder's table ---

function announce(element, text) {
  element.textContent = text;
  element.hidden = !text;
}

// A file name may break after _ and . alone, never inside a word.
function breakableName(name) {
  const cell = document.createDocumentFragment();
  for (const part of name.split(/(?<=[_.])/)) {
    cell.append(part, document.createElement('wbr'));
  }
  return cell;
}

// A download is made when it is asked for: a link to url, clicked.
function offer(name, url) {
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
}

// A file of the folder, from its bytes as they are.
function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  offer(name, url);
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function renderFiles() {
  const body = $('files').tBodies[0];
  body.replaceChildren();
  const files = folder.list();
  for (const { name, bytes } of files) {
    const row = body.insertRow();
    row.insertCell().append(breakableName(name));
    const size = row.insertCell();
    size.textContent = String(bytes.byteLength);
    size.className = 'size';
    const actions = row.insertCell();
    actions.className = 'actions';
    const get = document.createElement('button');
    get.type = 'button';
    get.textContent = say('download');
    get.setAttribute('aria-label', say('downloadLabel', { name }));
    get.addEventListener('click', () => download(name, folder.get(name)));
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = say('remove');
    remove.setAttribute('aria-label', say('removeLabel', { name }));
    remove.addEventListener('click', () => {
      if (running()) return;
      const bytes = folder.get(name);
      $('upload-file').focus();
      tellFolder(say('removed', { name }), () => folder.put(name, bytes));
      folder.remove(name);
    });
    // (the cell stays a table's cell: the buttons are laid out inside it)
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    buttons.append(get, remove);
    actions.append(buttons);
  }
  writer.refreshFiles();
  $('files').hidden = files.length === 0;
  $('no-files').hidden = files.length > 0;
  const unkept = folder.unkept();
  $('kept-note').textContent = !folder.kept() ? say('notKept')
    : unkept.length ? say('partlyKept', { names: unkept.join(', ') }) : say('kept');
}

// What was done to the folder, said under it; undo, if given, puts back
// what was taken away, for as long as the message stands.
function tellFolder(text, undo = null) {
  const message = $('folder-message');
  message.replaceChildren(text);
  message.hidden = false;
  if (!undo) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = say('undo');
  button.addEventListener('click', () => {
    if (running()) return;
    undo();
    message.replaceChildren(say('undone'));
    $('upload-file').focus();
  });
  message.append(' ', button);
}

// --- Running a program ---

const runs = createRuns();

// The writer: a file made in the page, value by value.
const writer = createWriterPanel({
  name: $('writer-name'), reader: $('writer-reader'), source: $('writer-source'), sourceType: $('writer-source-type'),
  open: $('writer-open'), openButton: $('writer-open-button'), list: $('writer-rows'), add: $('writer-add'),
  bytesView: $('writer-bytes'), bits: $('writer-bits'), put: $('writer-put'), run: $('writer-run'),
  message: $('writer-message'), program: $('writer-program'), copy: $('writer-copy'),
}, {
  catalog, folder, say, busy: () => running(), copyText,
  runViewer: (selection) => {
    $('selection').value = String(selection);
    runProgram('Mostrabyte', [String(selection)]);
  },
});
// What the console shows: the output of runs.shown(), or nothing.
const NOTHING = { blocks: [], blockSize: 1, size: 0 };
const shownOutput = () => runs.shown()?.output ?? null;
const running = () => runs.running() !== null;

// While a program runs, the controls that would start another, or change
// the folder, say they are unavailable (and do nothing); they keep the
// focus, so that the keyboard stays where it was.
function showRunning() {
  const run = runs.running();
  for (const button of document.querySelectorAll('.run, #upload, #empty-folder, .actions button')) {
    if (run) button.setAttribute('aria-disabled', 'true');
    else button.removeAttribute('aria-disabled');
  }
  $('stop').disabled = !run;
  $('running').hidden = !run;
  if (run) {
    $('running').textContent = say('running', { command: run.commandLine });
    document.body.dataset.running = run.commandLine;
  } else {
    delete document.body.dataset.running;
  }
  showStatus();
}

// The status line: "running" while a program runs, else the shown run's
// exit status, or that it was stopped or failed.
function showStatus() {
  const status = statusOf(runs);
  const words = { none: 'noStatusYet', running: 'statusRunning', stopped: 'statusStopped', failed: 'statusFailed' };
  if (status.state === 'ended') {
    delete $('status').dataset.text; // a number now, in no language
    $('status').textContent = status.status === null ? '–' : String(status.status);
  } else {
    $('status').dataset.text = words[status.state];
    $('status').textContent = say(words[status.state]);
  }
  document.body.dataset.state = status.state;
}

// A jump: the view to line, and the keyboard's cursor (and the focus) on
// the first item there (where: 'top', 'end' or a section).
function jumpButton(text, label, line, where) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = text;
  button.setAttribute('aria-label', label);
  button.addEventListener('click', () => {
    view.scrollToLine(line);
    teacher.jumpTo(line, where);
    $('stdout').focus({ preventScroll: true });
  });
  return button;
}

// The jumps: the top, each section by its label, the end.
function renderJumps() {
  const jumps = $('jumps');
  jumps.replaceChildren();
  const output = shownOutput();
  if (!output || output.index.lineCount < 2) return;
  jumps.append(jumpButton(say('top'), say('topLabel'), 0, 'top'));
  for (const { label, line } of output.index.sections) {
    const name = sectionName(label);
    jumps.append(jumpButton(name, say('jumpLabel', { part: name }), line, 'section'));
  }
  jumps.append(jumpButton(say('end'), say('endLabel'), output.index.lineCount - 1, 'end'));
}

// The print copy: the whole output, where it is not too long.
function renderPrint(output) {
  const lines = output.index.lineCount;
  $('print-output').textContent = lines <= PRINT_LINES
    ? shownText(bytesOf(output.stdout, 0, output.stdout.size))
    : say('printTooLong', { lines });
}

// Save takes the shown output from one Blob, made when first asked
// for and let go when another output is shown.
let saved = null; // { output, url }
function savedUrl() {
  const { output } = runs.shown();
  if (saved?.output !== output) {
    letGo();
    const blob = new Blob(output.stdout.blocks, { type: 'text/plain;charset=utf-8' });
    saved = { output, url: URL.createObjectURL(blob) };
  }
  return saved.url;
}
function letGo() {
  if (saved) URL.revokeObjectURL(saved.url);
  saved = null;
}

// What the console says of a run that ended without its output: stopped
// (with the first screens it had shown, if any) or failed.
function endedText(showing) {
  const { run, output } = showing;
  if (run.phase === 'failed') return say('failed', { command: run.commandLine, error: run.error });
  return output ? say('stoppedShown', { command: run.commandLine, size: output.stdout.size })
    : say('stopped', { command: run.commandLine });
}

// Shows a run's output as runs gave it: first screens, the whole output,
// or a run that was stopped or failed. Work put off for later (a long
// output is drawn with the next frame; the jumps, the print copy, the
// summary and the teacher's map take tasks of their own, so that none
// keeps the page busy long) is dropped if another showing came meanwhile.
function present(showing, taught = { kind: null }) {
  delete document.body.dataset.settled;
  if (saved && saved.output !== showing.output) letGo();
  const { run, output, complete } = showing;
  const result = complete ? run.result : null;
  const stdout = output?.stdout ?? NOTHING;
  const index = output?.index ?? indexOutput(NOTHING);
  $('command-line').textContent = `$ ${run.commandLine}`;
  $('stderr').textContent = result ? new TextDecoder().decode(bytesOf(result.stderr, 0, result.stderr.size)) : '';
  announce($('cut-note'), result?.cut ? say('cutNote', { limit: sizeText(OUTPUT_LIMIT) })
    : result?.errorCut ? say('errorCutNote', { limit: sizeText(ERROR_LIMIT) }) : '');
  $('copy').disabled = !output;
  $('save').disabled = !output;
  showStatus();
  const final = run.phase !== 'running';
  if (final && !complete) announce($('notice'), endedText(showing));
  if (!complete) teacher.show(null);
  const later = (fn) => () => runs.current(showing) && fn();
  const draw = later(() => {
    view.show(stdout, index);
    $('command-line').scrollIntoView({ block: 'start' });
    performance.mark(`mostrabyte:${final ? 'shown' : 'first screens of'} ${run.commandLine}`);
    if (final) {
      document.body.dataset.ran = run.commandLine;
      document.body.dataset.shownAt = performance.now().toFixed(1);
      // (the frame that draws it, for the timeline)
      requestAnimationFrame(() => performance.mark(`mostrabyte:frame of ${run.commandLine}`));
    } else {
      document.body.dataset.firstShownAt = performance.now().toFixed(1);
    }
    setTimeout(rest, 0);
  });
  const rest = later(() => {
    renderJumps();
    if (output) renderPrint(output);
    else $('print-output').textContent = '';
    if (!final) return;
    const lines = index.lineCount;
    $('summary').textContent = !complete ? endedText(showing) : [
      result.cut ? say('summaryCut', { command: run.commandLine, count: lines })
        : say('summary', { command: run.commandLine, count: lines, status: result.status }),
      $('stderr').textContent.trim(),
    ].filter(Boolean).join(' ');
    const settled = () => {
      document.body.dataset.settled = run.commandLine;
    };
    if (!complete) {
      settled();
      return;
    }
    setTimeout(later(() => {
      teacher.show(taught.kind, taught.selection, taught.data, taught.feeds);
      document.body.dataset.taught = run.commandLine;
      settled();
    }), 0);
  });
  // (A short output at once, with no frame to wait for.)
  if (index.lineCount > 10000 || !final) requestAnimationFrame(draw);
  else draw();
}

// The first screens of a long run, while the program still writes.
function showFirst(run, bytes) {
  const stdout = { blocks: [bytes], blockSize: bytes.byteLength, size: bytes.byteLength };
  const showing = runs.first(run.id, { stdout, index: indexOutput(stdout) });
  if (showing) present(showing);
}

async function runProgram(name, args) {
  if (!programs) return;
  const commandLine = commandLineOf(name, args);
  const selection = name === 'Mostrabyte' && args.length ? Number.parseInt(args[0], 10) : NaN;
  const file = catalog.selections.find((s) => s.number === selection)?.file;
  // Mostrabyte reads the file of its selection and nothing else; Preparadati
  // reads none. Only that file goes to the programs.
  const data = file && folder.get(file);
  const run = runs.start(commandLine);
  if (!run) return; // one runs already: a second press is never a second run
  announce($('notice'), '');
  if (data) {
    const bound = dumpBound(selection, data.byteLength);
    if (bound > OUTPUT_LIMIT) {
      announce($('notice'), say('tooLarge', { file, size: sizeText(bound), limit: sizeText(OUTPUT_LIMIT) }));
    }
  }
  showRunning();
  let answer;
  try {
    answer = await programs.run({
      name,
      args,
      files: data ? new Map([[file, data]]) : new Map(),
      environment: [`LANG=${PROGRAM_LOCALES[language]}`],
      limit: OUTPUT_LIMIT,
      errorLimit: ERROR_LIMIT,
      labels: catalog.sections.map((s) => s.label),
      explained: file,
      onFirst: (bytes) => showFirst(run, bytes),
    });
  } catch (error) {
    answer = { error: String(error?.message ?? error) };
  }
  if (answer.stopped) return; // (Stop has shown it)
  if (answer.error && !answer.stdout) {
    const showing = runs.fail(run.id, answer.error);
    if (showing) {
      showRunning();
      present(showing);
    }
    return;
  }
  const showing = runs.result(run.id, answer, { stdout: answer.stdout, index: answer.index });
  if (!showing) return;
  // The run is over before it is shown: the next may start the moment it
  // is there, on the folder as this run left it.
  showRunning();
  folder.apply(new Map(answer.written), answer.removed);
  // A whole dump, or the table, is explained item by item.
  let taught = { kind: null };
  if (data && answer.status === 0 && !answer.cut) {
    taught = { kind: 'dump', selection, data, feeds: answer.feeds };
  } else if (name === 'Mostrabyte' && selection === TABLE && answer.status === 0) {
    taught = { kind: 'table' };
  }
  present(showing, taught);
}

// --- Language ---

function fillSelections() {
  const option = (value, text) => Object.assign(document.createElement('option'), { value, text });
  $('selection').replaceChildren(
    ...SELECTIONS.map(({ number, file }) => option(String(number), `${number} – ${file}`)),
    option(String(TABLE), `${TABLE} – ${catalog.tableName}`),
  );
  $('selection').value = '5';
  const mineFirst = [...SELECTIONS].sort((a, b) => (b.writtenBy === 'user') - (a.writtenBy === 'user'));
  $('upload-name').replaceChildren(...mineFirst.map(({ file }) => option(file, file)));
}

// Standard error speaks the page's language, standard output the programs'.
function showLanguage() {
  applyTexts(document, language);
  $('language').value = language;
  $('stderr').lang = language;
  writer.showLanguage();
  renderFiles();
  renderJumps();
  teacher.redo();
}

$('language').addEventListener('change', () => {
  language = $('language').value;
  try {
    localStorage.setItem(LANGUAGE_KEY, language);
  } catch {
    // not remembered where storage is refused
  }
  showLanguage();
});

// --- The controls ---

$('run-generator').addEventListener('click', () => runProgram('Preparadati', []));

$('viewer-form').addEventListener('submit', (event) => {
  event.preventDefault();
  runProgram('Mostrabyte', [$('selection').value]);
});

// The argument as typed; an empty field is no argument at all.
$('other-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const argument = $('argument').value;
  if (!/^[\x20-\x7e]*$/.test(argument)) {
    const reason = say('refused', { reason: say('asciiOnly') });
    announce($('notice'), reason);
    $('summary').textContent = reason;
    return;
  }
  runProgram('Mostrabyte', argument === '' ? [] : [argument]);
});

// Stop ends the run that runs, whatever it is doing: waiting for the
// programs to start, or running; what it had shown stays, as its own.
$('stop').addEventListener('click', () => {
  const showing = runs.stop();
  if (!showing) return;
  programs.stop();
  showRunning();
  present(showing);
});

$('stdout').addEventListener('keydown', (event) => {
  if (teacher.key(event)) event.preventDefault();
});

// Puts text on the clipboard; false where the browser would not.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the Clipboard API: a selection of a hidden copy, copied.
    const area = document.createElement('textarea');
    area.value = text;
    area.className = 'visually-hidden';
    document.body.append(area);
    area.select();
    const done = document.execCommand('copy');
    area.remove();
    return done;
  }
}

$('copy').addEventListener('click', async () => {
  const output = shownOutput();
  if (!output) return;
  const { size } = output.stdout;
  if (size > COPY_LIMIT) {
    announce($('notice'), say('copyTooLarge', { size: sizeText(size) }));
    return;
  }
  if (!(await copyText(new TextDecoder().decode(bytesOf(output.stdout, 0, size))))) {
    announce($('notice'), say('copyRefused'));
    return;
  }
  announce($('notice'), say('copied', { count: size }));
});

// Standard output as the program wrote it, named for the run shown.
$('save').addEventListener('click', () => {
  if (!shownOutput()) return;
  const stem = runs.shown().run.commandLine.replace(/[^\w.-]+/g, '-');
  offer(`${stem}.txt`, savedUrl());
});

$('upload-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  if (running()) return;
  const chosen = $('upload-file').files[0];
  if (!chosen) {
    tellFolder(say('noFile'));
    $('upload-file').focus();
    return;
  }
  const name = $('upload-name').value;
  if (chosen.size > UPLOAD_LIMIT) {
    tellFolder(say('uploadTooLarge', {
      name: chosen.name, size: sizeText(chosen.size), limit: sizeText(UPLOAD_LIMIT),
    }));
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await chosen.arrayBuffer());
  } catch (error) {
    // (a file gone or changed since it was chosen)
    tellFolder(say('unreadable', { name: chosen.name, reason: String(error?.message ?? error) }));
    return;
  }
  tellFolder(say('uploaded', { name, count: chosen.size }));
  folder.put(name, bytes);
});

$('empty-folder').addEventListener('click', async () => {
  if (running()) return;
  const files = folder.list();
  if (!files.length) return;
  tellFolder(say('emptied'), () => {
    for (const { name, bytes } of files) folder.put(name, bytes);
  });
  folder.clear();
});

folder.onChange(({ fromAnotherTab }) => {
  renderFiles();
  if (fromAnotherTab) tellFolder(say('otherTab'));
});
// (for the test contract)
folder.onWriting((count) => {
  if (count) document.body.dataset.writing = String(count);
  else delete document.body.dataset.writing;
});
// A write that storage refused: the file stays here, and the page says so.
folder.onRefused(({ names, reason }) => {
  renderFiles();
  if (names.length) {
    tellFolder(say(names.length === 1 ? 'notKeptFile' : 'notKeptFiles', { names: names.join(', '), reason }));
  }
});

window.mostrabyteOutput = () => {
  const output = shownOutput();
  return output ? bytesOf(output.stdout, 0, output.stdout.size) : null;
};
// Chooses the item at a line and column as a click does; returns the
// milliseconds that choosing and explaining took.
window.mostrabyteChoose = (line, column) => {
  const start = performance.now();
  teacher.chooseAt(line, column);
  return performance.now() - start;
};

// --- Start ---

// The worker first, since it takes longest to be ready.
const missing = missingFeature();
if (!missing) {
  const { script, modules } = carriedPrograms();
  programs = createPrograms(script, modules);
}
fillSelections();
showLanguage();
showRunning();
// The writer is drawn when it is first opened.
$('writer-open-panel').addEventListener('toggle', () => {
  if (!$('writer-open-panel').open) return;
  writer.start();
  $('writer-body').hidden = false;
});
if (missing) {
  announce($('page-problem'), say('missingFeature', { feature: missing }));
} else {
  folder.ready.then(() => {
    performance.mark('mostrabyte:folder ready');
    renderFiles();
    document.body.dataset.folderReady = 'true';
  });
  Promise.all([programs.ready, folder.ready]).then(
    () => {
      performance.mark('mostrabyte:ready');
      renderFiles();
      document.body.dataset.ready = 'true';
    },
    (error) => announce($('page-problem'), say('startFailed', { reason: String(error?.message ?? error) })),
  );
}
performance.mark('mostrabyte:script done');
requestAnimationFrame(() => performance.mark('mostrabyte:first frame'));
