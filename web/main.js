// The page: a console over one current folder. It wires the controls to the
// programs (which run in a worker), shows what they wrote through a view
// that draws only the lines on screen, and lists, keeps and changes the
// folder's files.
//
// Its test contract, set here alone: body[data-ready] once the programs can
// run; body[data-ran] the command line of the last run shown, and
// body[data-shown-at] when it was shown (ms from the page's opening);
// body[data-running] while a program runs; body[data-taught], the command
// line of the output whose items can be chosen; window.mostrabyteOutput(), the
// bytes of the last standard output; window.mostrabyteChoose(line, column),
// an item chosen as by a click. A test may set
// window.mostrabyteOutputLimit before the page's script runs.
import { catalog, SELECTIONS, TABLE } from './catalog.js';
import { commandLine as commandLineOf } from './command-line.js';
import { sectionName, shownSections } from './dump-layout.js';
import { createFolder } from './folder.js';
import { bytesOf, indexOutput, lineBytes } from './output-index.js';
import { createOutputView, shownText } from './output-view.js';
import { createPrograms, missingFeature } from './programs.js';
import { createTeacher } from './teach.js';
import { applyTexts, chooseLanguage, PROGRAM_LOCALES, t } from './texts.js';

const $ = (id) => document.getElementById(id);

// The page keeps this much of a program's standard output, the dump of a
// 5 MiB file as any selection among it (a test may set a smaller limit
// before the page starts); a file larger than the largest upload is
// refused.
const OUTPUT_LIMIT = globalThis.mostrabyteOutputLimit ?? 384 << 20;
const UPLOAD_LIMIT = 64 << 20;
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

function sizeText(bytes) {
  if (bytes < 1000) return `${bytes} B`;
  if (bytes < 1e6) return `${(bytes / 1e3).toFixed(1)} kB`;
  if (bytes < 1e9) return `${(bytes / 1e6).toFixed(1)} MB`;
  return `${(bytes / 1e9).toFixed(1)} GB`;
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
  { body: $('explain-body'), holds: $('holds'), sections: $('sections-list'), panel: $('explain') },
  view, say, catalog.homeGlyphs,
  (line) => (shown ? shownText(lineBytes(shown.output, shown.index, line)) : ''),
);
let shown = null; // { commandLine, output, index, status }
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

// A download is made when it is asked for, from the file's bytes as they
// are.
function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob(Array.isArray(bytes) ? bytes : [bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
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
    remove.addEventListener('click', async () => {
      if (running) return;
      await folder.remove(name);
      announce($('folder-message'), say('removed', { name }));
      $('upload-file').focus();
    });
    // (the cell stays a table's cell: the buttons are laid out inside it)
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    buttons.append(get, remove);
    actions.append(buttons);
  }
  $('files').hidden = files.length === 0;
  $('no-files').hidden = files.length > 0;
  $('kept-note').textContent = folder.kept() ? say('kept') : say('notKept');
}

// --- Running a program ---

// While a program runs, the controls that would start another, or change
// the folder, say they are unavailable (and do nothing); they keep the
// focus, so that the keyboard stays where it was.
function setRunning(commandLine) {
  const running = commandLine !== null;
  for (const button of document.querySelectorAll('.run, #upload, #empty-folder, .actions button')) {
    if (running) button.setAttribute('aria-disabled', 'true');
    else button.removeAttribute('aria-disabled');
  }
  $('stop').disabled = !running;
  $('running').hidden = !running;
  if (running) {
    $('running').textContent = say('running', { command: commandLine });
    document.body.dataset.running = commandLine;
  } else {
    delete document.body.dataset.running;
  }
}

function jumpButton(text, label, line) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = text;
  button.setAttribute('aria-label', say('jumpLabel', { part: label }));
  button.addEventListener('click', () => view.scrollToLine(line));
  return button;
}

// The jumps: the top, each section by its label, the end.
function renderJumps() {
  const jumps = $('jumps');
  jumps.replaceChildren();
  if (!shown || shown.index.lineCount < 2) return;
  jumps.append(jumpButton(say('top'), say('top'), 0));
  for (const { label, line } of shown.index.sections) {
    jumps.append(jumpButton(sectionName(label), label, line));
  }
  jumps.append(jumpButton(say('end'), say('end'), shown.index.lineCount - 1));
}

function outputText() {
  return shown ? new TextDecoder().decode(bytesOf(shown.output, 0, shown.output.size)) : '';
}

// The print copy: the whole output, where it is not too long.
function renderPrint() {
  const lines = shown.index.lineCount;
  $('print-output').textContent = lines <= PRINT_LINES
    ? shownText(bytesOf(shown.output, 0, shown.output.size))
    : say('printTooLong', { lines });
}

function show(commandLine, result, taught = { kind: null }) {
  $('command-line').textContent = `$ ${commandLine}`;
  const output = result.stdout;
  shown = { commandLine, output, index: result.index, status: result.status };
  const stderr = new TextDecoder().decode(bytesOf(result.stderr, 0, result.stderr.size));
  $('stderr').textContent = stderr;
  delete $('status').dataset.text; // a number now, in no language
  $('status').textContent = result.status === null ? '–' : String(result.status);
  announce($('cut-note'), result.cut ? say('cutNote', { limit: sizeText(OUTPUT_LIMIT) }) : '');
  $('copy').disabled = false;
  $('save').disabled = false;
  // The output is drawn with the next frame, and the run's first line, the
  // command and the header, comes into view; the rest takes tasks of its
  // own, so that none keeps the page busy long: the jumps, the print copy
  // and the summary; then the teacher's map.
  const draw = () => {
    view.show(output, result.index);
    $('command-line').scrollIntoView({ block: 'start' });
    document.body.dataset.ran = commandLine;
    document.body.dataset.shownAt = performance.now().toFixed(1);
    setTimeout(rest, 0);
  };
  // (A short output at once, with no frame to wait for.)
  if (result.index.lineCount > 10000) requestAnimationFrame(draw);
  const rest = () => {
    renderJumps();
    renderPrint();
    const lines = result.index.lineCount;
    $('summary').textContent = [
      result.cut ? say('summaryCut', { command: commandLine, lines })
        : say('summary', { command: commandLine, lines, status: result.status }),
      stderr.trim(),
    ].filter(Boolean).join(' ');
    setTimeout(() => {
      teacher.show(taught.kind, taught.selection, taught.data, taught.feeds);
      document.body.dataset.taught = commandLine;
    }, 0);
  };
  if (result.index.lineCount <= 10000) draw();
}

// The first screens of a long run, while the program still writes.
function showFirst(commandLine, bytes) {
  const output = { blocks: [bytes], blockSize: bytes.byteLength, size: bytes.byteLength };
  $('command-line').textContent = `$ ${commandLine}`;
  requestAnimationFrame(() => {
    view.show(output, indexOutput(output));
    $('command-line').scrollIntoView({ block: 'start' });
    document.body.dataset.firstShownAt = performance.now().toFixed(1);
  });
}

let running = false; // set at once, so that a second press is never a second run

async function runProgram(name, args) {
  if (!programs || running) return;
  running = true;
  try {
    await runOnce(name, args);
  } finally {
    running = false;
  }
}

async function runOnce(name, args) {
  const commandLine = commandLineOf(name, args);
  announce($('notice'), '');
  const files = folder.snapshot();
  const selection = name === 'Mostrabyte' && args.length ? Number.parseInt(args[0], 10) : NaN;
  const file = catalog.selections.find((s) => s.number === selection)?.file;
  if (file && files.has(file)) {
    const bound = dumpBound(selection, files.get(file).byteLength);
    if (bound > OUTPUT_LIMIT) {
      announce($('notice'), say('tooLarge', { file, size: sizeText(bound), limit: sizeText(OUTPUT_LIMIT) }));
    }
  }
  setRunning(commandLine);
  let result;
  try {
    result = await programs.run({
      name,
      args,
      files,
      environment: [`LANG=${PROGRAM_LOCALES[language]}`],
      limit: OUTPUT_LIMIT,
      labels: catalog.sections.map((s) => s.label),
      explained: file,
      onFirst: (bytes) => showFirst(commandLine, bytes),
    });
  } catch (error) {
    result = { error: String(error?.message ?? error) };
  }
  setRunning(null);
  // The run is over before it is shown: the next may start the moment it
  // is there, on the folder as this run left it.
  running = false;
  if (result.stopped || (result.error && !result.stdout)) {
    const text = result.stopped ? say('stopped', { command: commandLine })
      : say('failed', { command: commandLine, error: result.error });
    announce($('notice'), text);
    $('summary').textContent = text;
    document.body.dataset.ran = commandLine;
    return;
  }
  // A whole dump, or the table, is explained item by item.
  let taught = { kind: null };
  if (file && files.has(file) && result.status === 0 && !result.cut) {
    taught = { kind: 'dump', selection, data: files.get(file), feeds: result.feeds };
  } else if (name === 'Mostrabyte' && selection === TABLE && result.status === 0) {
    taught = { kind: 'table' };
  }
  const keeping = folder.apply(new Map(result.written), result.removed);
  show(commandLine, result, taught);
  await keeping;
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

$('stop').addEventListener('click', () => programs?.stop());

$('stdout').addEventListener('keydown', (event) => {
  if (teacher.key(event)) event.preventDefault();
});

$('copy').addEventListener('click', async () => {
  if (!shown) return;
  if (shown.output.size > COPY_LIMIT) {
    announce($('notice'), say('copyTooLarge', { size: sizeText(shown.output.size) }));
    return;
  }
  const text = outputText();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without the Clipboard API: a selection of a hidden copy, copied.
    const area = document.createElement('textarea');
    area.value = text;
    area.className = 'visually-hidden';
    document.body.append(area);
    area.select();
    const done = document.execCommand('copy');
    area.remove();
    if (!done) {
      announce($('notice'), say('copyRefused'));
      return;
    }
  }
  announce($('notice'), say('copied', { size: shown.output.size }));
});

$('save').addEventListener('click', () => {
  if (!shown) return;
  const stem = shown.commandLine.replace(/[^\w.-]+/g, '-');
  download(`${stem}.txt`, shown.output.blocks, 'text/plain;charset=utf-8');
});

$('upload-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  if (running) return;
  const chosen = $('upload-file').files[0];
  if (!chosen) {
    $('upload-file').focus();
    return;
  }
  const name = $('upload-name').value;
  if (chosen.size > UPLOAD_LIMIT) {
    announce($('folder-message'), say('uploadTooLarge', {
      name: chosen.name, size: sizeText(chosen.size), limit: sizeText(UPLOAD_LIMIT),
    }));
    return;
  }
  await folder.put(name, new Uint8Array(await chosen.arrayBuffer()));
  announce($('folder-message'), say('uploaded', { name, size: chosen.size }));
});

$('empty-folder').addEventListener('click', async () => {
  if (running) return;
  await folder.clear();
  announce($('folder-message'), say('emptied'));
});

folder.onChange(({ fromAnotherTab }) => {
  renderFiles();
  if (fromAnotherTab) announce($('folder-message'), say('otherTab'));
});

window.mostrabyteOutput = () => (shown ? bytesOf(shown.output, 0, shown.output.size) : null);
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
  programs = createPrograms($('worker.js').textContent.trim(), {
    Mostrabyte: $('Mostrabyte.wasm').textContent.trim(),
    Preparadati: $('Preparadati.wasm').textContent.trim(),
  });
}
fillSelections();
showLanguage();
setRunning(null);
if (missing) {
  announce($('page-problem'), say('missingFeature', { feature: missing }));
} else {
  Promise.all([programs.ready, folder.ready]).then(
    () => {
      renderFiles();
      document.body.dataset.ready = 'true';
    },
    (error) => announce($('page-problem'), say('startFailed', { reason: String(error?.message ?? error) })),
  );
}
