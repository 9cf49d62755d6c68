// The page: runs the programs on the buttons and forms, shows what they
// wrote as a console would, and lists the current folder's files.
import { catalog, SELECTIONS, TABLE } from './catalog.js';
import { listFiles, makeFolder, OUTPUT_LIMIT, putFile, run } from './console.js';
import { applyTexts, chooseLanguage, PROGRAM_LOCALES, t } from './texts.js';

const $ = (id) => document.getElementById(id);
const utf8 = new TextDecoder('utf-8');

function fromBase64(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The two programs, which the built page carries as base64 text.
async function compileEmbedded(id) {
  return WebAssembly.compile(fromBase64($(id).textContent.trim()));
}

const programs = {
  Mostrabyte: compileEmbedded('Mostrabyte.wasm'),
  Preparadati: compileEmbedded('Preparadati.wasm'),
};
const folder = makeFolder();
let downloads = [];

// The page's language: the one chosen here before, else the browser's.
const LANGUAGE_KEY = 'mostrabyte-language';
function savedLanguage() {
  try {
    return localStorage.getItem(LANGUAGE_KEY);
  } catch {
    return null; // storage refused: the browser's choice stands
  }
}
let language = chooseLanguage(navigator.languages || [navigator.language], savedLanguage());

// Arguments are ASCII, as typed in a console; the rest is refused here.
function isAscii(text) {
  return /^[\x20-\x7e]*$/.test(text);
}

function show(commandLine, result) {
  $('command-line').textContent = `$ ${commandLine}`;
  let stdout = utf8.decode(result.stdout);
  if (result.cut) stdout += `\n${t(language, 'cut', { mib: OUTPUT_LIMIT >> 20 })}\n`;
  $('stdout').textContent = stdout;
  $('stderr').textContent = utf8.decode(result.stderr);
  delete $('status').dataset.text; // a number now, in no language
  $('status').textContent = String(result.status);
  document.body.dataset.ran = commandLine;
  // When the output was there, counted from the opening of the page.
  document.body.dataset.shownAt = performance.now().toFixed(1);
}

async function runProgram(name, args) {
  const module = await programs[name];
  const result = await run(module, name, args, folder, [`LANG=${PROGRAM_LOCALES[language]}`]);
  show([name, ...args.map((a) => (/^[\w.+-]+$/.test(a) ? a : `'${a}'`))].join(' '), result);
  renderFiles();
}

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  downloads.push(url);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.textContent = t(language, 'download');
  link.setAttribute('aria-label', t(language, 'downloadLabel', { name }));
  return link;
}

function renderFiles() {
  for (const url of downloads) URL.revokeObjectURL(url);
  downloads = [];
  const body = $('files').tBodies[0];
  body.replaceChildren();
  const files = listFiles(folder);
  for (const { name, bytes } of files) {
    const row = body.insertRow();
    row.insertCell().textContent = name;
    const size = row.insertCell();
    size.textContent = String(bytes.byteLength);
    size.className = 'size';
    const actions = row.insertCell();
    actions.className = 'actions';
    actions.append(download(name, bytes));
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = t(language, 'remove');
    remove.setAttribute('aria-label', t(language, 'removeLabel', { name }));
    remove.addEventListener('click', () => {
      folder.delete(name);
      renderFiles();
      $('upload-file').focus();
    });
    actions.append(remove);
  }
  $('files').hidden = files.length === 0;
  $('no-files').hidden = files.length > 0;
}

$('run-generator').addEventListener('click', () => runProgram('Preparadati', []));

$('viewer-form').addEventListener('submit', (event) => {
  event.preventDefault();
  runProgram('Mostrabyte', [$('selection').value]);
});

$('other-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const argument = $('argument').value;
  if (!isAscii(argument)) {
    $('argument').setCustomValidity(t(language, 'asciiOnly'));
    $('argument').reportValidity();
    return;
  }
  runProgram('Mostrabyte', [argument]);
});
$('argument').addEventListener('input', () => $('argument').setCustomValidity(''));

$('upload-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  const chosen = $('upload-file').files[0];
  if (!chosen) {
    $('upload-file').focus();
    return;
  }
  putFile(folder, $('upload-name').value, new Uint8Array(await chosen.arrayBuffer()));
  renderFiles();
});

// The selection list: every file, then the table; and the names a file of
// one's own may take, the user's own first.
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

fillSelections();
showLanguage();
Promise.all(Object.values(programs)).then(() => {
  document.body.dataset.ready = 'true';
});
