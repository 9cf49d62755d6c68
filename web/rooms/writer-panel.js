// The writer's room: the page's side of writer.js. Rows of values, each
// of one C type (writer-rows.js); the file's bytes as they are typed; the C
// program that writes the same file; the bits of the value chosen, each a
// button that flips it (writer-bits.js). "Put it in the folder" writes the
// file, and the next button runs Mostrabyte on it; a file of the folder
// opened here becomes rows.
import { TYPES, typeOf } from '../model/c-constants.js';
import { cProgram } from '../model/c-program.js';
import { hexBytes, sameBytes } from '../model/format.js';
import { readingFileAs, ROWS_LIMIT, writeFile } from '../model/writer.js';
import { button, copyText, drawMarkup } from './dom.js';
import { faultText } from './fault-text.js';
import { createWriterBits } from './writer-bits.js';
import { createWriterRows } from './writer-rows.js';

// The room's own elements, drawn when it is first opened.
const MARKUP = `
<p class="hint" data-text="writerIntro"></p>
<div class="hint writer-how" data-html="writerHowTo"></div>
<div class="command-row">
  <label for="writer-name" data-text="writerFile"></label>
  <select id="writer-name"></select>
  <span class="hint" id="writer-reader"></span>
</div>
<form class="command-row" id="writer-open">
  <label for="writer-source" data-text="writerSource"></label>
  <select id="writer-source"></select>
  <label for="writer-source-type" data-text="writerAs"></label>
  <select id="writer-source-type"></select>
  <button type="submit" id="writer-open-button" data-text="writerOpen"></button>
</form>
<ol id="writer-rows" class="writer-rows"></ol>
<div class="command-row">
  <button type="button" id="writer-add" data-text="writerAdd"></button>
</div>
<h3 id="writer-bytes-title" data-text="writerBytes"></h3>
<pre id="writer-bytes" class="writer-bytes" role="region" aria-labelledby="writer-bytes-title" tabindex="0"></pre>
<div id="writer-bits" class="bits" hidden></div>
<div class="command-row">
  <button type="button" id="writer-put" class="run" data-text="writerPut" data-label="writerPutLabel"></button>
  <button type="button" id="writer-run" class="run" disabled></button>
</div>
<p id="writer-message" class="notice" role="status" hidden></p>
<details class="writer-program" id="writer-program-panel">
  <summary data-text="writerProgram"></summary>
  <pre id="writer-program" class="program"></pre>
  <button type="button" id="writer-copy" data-text="writerCopy"></button>
</details>
`;

const LINE = 16; // bytes to a line of the file's bytes
const BLOCK = 64; // lines to a block of them
const CHIPS = 64; // values of a row whose bytes show under it
const CHIPS_IN_ALL = 1024; // and of all the rows (a file opened makes hundreds)
const SLICE_MS = 25; // of reading a file opened, between two frames
const OPEN_LIMIT = 64 << 10; // the largest file opened as values

// elements: the writer's section, its details and the body that the room
// is drawn in (see main.js). catalog: the
// selections; folder: the page's folder; language: the page's; busy():
// whether a program runs (nothing is written then); store: where the rows
// are kept between visits ({ get(), set(kept) }, kept a plain object).
// Its event: onRun(selection), Mostrabyte to be run on the file written.
export function createWriterPanel({ section, details, body }, { catalog, folder, language, busy, store }) {
  drawMarkup(body, MARKUP, (key, params) => language.say(key, params));
  const $ = (id) => body.querySelector(`#writer-${id}`);
  const elements = {
    section, details, body, name: $('name'), reader: $('reader'), source: $('source'), sourceType: $('source-type'),
    open: $('open'), openButton: $('open-button'), list: $('rows'), add: $('add'), bytesView: $('bytes'),
    bits: $('bits'), put: $('put'), run: $('run'), message: $('message'), program: $('program'),
    programPanel: $('program-panel'), copy: $('copy'),
  };
  const { name, reader, source, sourceType, open, list, add, bytesView, bits, put, run, message, program, copy } = elements;
  const { say } = language;
  const runners = [];
  // The rows ({ id, type, text }) and the value chosen ({ id, value }),
  // which the rows' and the bits' views share.
  const state = { rows: [], chosen: { id: null, value: 0 } };
  let nextId = 1;
  let pending = 0;

  // The files a learner writes first (14, 15), then Preparadati's.
  const selections = [...catalog.selections].sort((a, b) =>
    (a.writtenBy === 'user' ? 0 : 1) - (b.writtenBy === 'user' ? 0 : 1) || a.number - b.number);
  const selectionOf = (file) => selections.find((s) => s.file === file);

  // Said under the buttons; undo, if given, offered beside it (an Undo
  // button) until the rows change.
  let offered = null;
  function tell(text, undo = null) {
    offered = null;
    message.replaceChildren(text);
    message.hidden = !text;
    if (!undo) return;
    offered = button(say('undo'), null, () => {
      offered = null;
      undo();
      message.replaceChildren(say('undone'));
      elements.openButton.focus();
    });
    message.append(' ', offered);
  }
  function withdrawUndo() {
    if (!offered) return;
    offered.previousSibling?.remove(); // (the space before it)
    offered.remove();
    offered = null;
  }

  const errorText = (error) => faultText(error, say, catalog.homeGlyphs);

  // A type's name as the rows' lists show it.
  const typeLabel = (type) => (type.kind === 'string' ? say(type.zero ? 'writerString' : 'writerStringNoZero') : type.name);

  // --- The rows, kept between visits ---

  // (a while after the last change, and as the page is left)
  let keeping = 0;
  function keep() {
    clearTimeout(keeping);
    keeping = 0;
    store?.set(rowsNow());
  }
  function keepLater() {
    clearTimeout(keeping);
    keeping = setTimeout(keep, 500);
  }
  addEventListener('pagehide', () => {
    if (keeping) keep();
  });
  // The rows changed by a hand: kept, and an Undo of an Open withdrawn.
  function changed() {
    withdrawUndo();
    keepLater();
  }


  function addRow(type, text, at = state.rows.length) {
    const row = { id: nextId++, type, text };
    state.rows.splice(at, 0, row);
    return row;
  }

  const rowsView = createWriterRows({ list, add, bits }, { state, say, typeLabel, errorText, changed, update, drawNow,
    tell });
  const bitsView = createWriterBits(bits, { state, language, readOf: rowsView.readOf, tell,
    setText(row, text) {
      rowsView.setText(row, text);
      changed();
      update();
    } });

  // --- What the rows make ---

  // The file's bytes, a line for each row (longer rows over more lines),
  // with the offset of its first byte; each row's lines kept while its
  // bytes, offset and type stay.
  const lineCache = new Map(); // row id → { read, offset, type, lines }
  function fileLines(written) {
    const lines = [];
    for (const { row, offset, size } of written.groups) {
      const { id, type: typeName } = state.rows[row];
      const read = written.read[row];
      const type = typeLabel(typeOf(typeName));
      let kept = lineCache.get(id);
      if (!kept || kept.read !== read || kept.offset !== offset || kept.type !== type) {
        kept = { read, offset, type, lines: [] };
        for (let at = 0; at < Math.max(size, 1); at += LINE) {
          const part = hexBytes(read.bytes.subarray(at, at + LINE)).padEnd(LINE * 3 - 1);
          const what = at === 0 ? `  ${type}` : '';
          kept.lines.push(`${(offset + at).toString(16).toUpperCase().padStart(4, '0')}  ${part}${what}`);
        }
        lineCache.set(id, kept);
      }
      for (const line of kept.lines) lines.push(line);
    }
    return lines;
  }

  // The file's bytes drawn in blocks of lines, each drawn anew only where
  // it changed (a block out of sight is not laid out: see style.css).
  function showBytes(lines, end) {
    const texts = [];
    for (let at = 0; at < lines.length; at += BLOCK) texts.push(`${lines.slice(at, at + BLOCK).join('\n')}\n`);
    texts.push(end);
    if (bytesView.firstChild && !bytesView.firstElementChild) bytesView.replaceChildren();
    const blocks = bytesView.children;
    texts.forEach((text, i) => {
      const className = i > 0 && i < texts.length - 1 ? 'bytes-block later' : 'bytes-block';
      if (!blocks[i]) {
        const block = document.createElement('span');
        bytesView.append(block);
      }
      if (blocks[i].className !== className) blocks[i].className = className;
      if (blocks[i].textContent !== text) blocks[i].textContent = text;
    });
    while (blocks.length > texts.length) blocks[blocks.length - 1].remove();
  }

  // The program, drawn while its panel is open (a file of 64 KiB makes a
  // program of hundreds of thousands of characters).
  let programOf = null; // what the program is made from: { file, written }
  function showProgram() {
    if (!elements.programPanel.open || !programOf) return;
    const { file, written } = programOf;
    programOf = null;
    program.textContent = written.error ? say('writerFixRow', { n: written.row + 1, error: errorText(written.error) })
      : cProgram(file, state.rows, written, say);
    // (its comments are in the page's language)
    program.lang = language.code;
  }
  elements.programPanel.addEventListener('toggle', showProgram);

  // Everything that the rows make, once a frame however fast one types.
  function update() {
    if (!pending) pending = requestAnimationFrame(draw);
  }
  // A row added, removed or moved by a hand: drawn whole before the press
  // ends, so that the page lies where it will be shown when the next press
  // comes (drawn a frame later, the rows below would move under it).
  function drawNow() {
    if (!pending) return;
    cancelAnimationFrame(pending);
    draw();
  }

  function draw() {
    pending = 0;
    const start = performance.now();
    const { rows } = state;
    const written = writeFile(rows, rows.map(rowsView.readOf));
    let chips = CHIPS_IN_ALL;
    rows.forEach((row, i) => {
      const read = written.read[i];
      const shown = Math.min(CHIPS, chips, read.values?.length ?? 0);
      chips -= shown;
      rowsView.showRow(row, read, i + 1, shown);
    });
    const ids = new Set(rows.map((row) => row.id));
    for (const id of lineCache.keys()) if (!ids.has(id)) lineCache.delete(id);
    if (written.error) {
      bytesView.textContent = say('writerFixRow', { n: written.row + 1, error: errorText(written.error) });
    } else if (!rows.length) {
      bytesView.textContent = say('writerEmpty');
    } else {
      showBytes(fileLines(written), say('writerSize', { count: written.bytes.length }));
    }
    programOf = { file: name.value, written };
    showProgram();
    bitsView.draw(written);
    tellIfPut(written);
    try {
      performance.measure('mostrabyte:writer drawn', { start, end: performance.now() });
    } catch {
      // (an engine without User Timing's options)
    }
  }

  // What was put in the folder last, while Run runs it: { name, bytes,
  // changed } (changed: the rows have made other bytes since, and it was
  // said).
  let lastPut = null;
  // Rows changed after they were put in the folder are not written yet:
  // said, and that Run runs what the folder holds; said again once they
  // make the file put.
  function tellIfPut(written) {
    if (!lastPut || run.disabled) return;
    const same = !written.error && sameBytes(written.bytes, lastPut.bytes);
    if (same === !lastPut.changed) return;
    lastPut.changed = !same;
    const selection = selectionOf(lastPut.name);
    tell(same ? say('writerPutDone', { name: lastPut.name, count: lastPut.bytes.length })
      : say('writerNotPut', { name: lastPut.name, n: selection?.number ?? '' }));
  }

  // --- The file, in the folder and back ---

  function showReader() {
    const selection = selectionOf(name.value);
    reader.textContent = selection ? say('writerReadBy', { n: selection.number }) : '';
    run.textContent = say('writerRun', { n: selection?.number ?? '' });
  }

  name.addEventListener('change', () => {
    run.disabled = true;
    showReader();
    keepLater();
    update();
  });

  put.addEventListener('click', () => {
    if (busy()) return;
    const written = writeFile(state.rows, state.rows.map(rowsView.readOf));
    if (written.error) {
      tell(say('writerNotWritten', { n: written.row + 1, error: errorText(written.error) }));
      const input = rowsView.field(state.rows[written.row]);
      input.focus();
      input.setSelectionRange(written.error.at, written.error.at + 1);
      return;
    }
    folder.put(name.value, written.bytes);
    tell(say('writerPutDone', { name: name.value, count: written.bytes.length }));
    lastPut = { name: name.value, bytes: written.bytes, changed: false };
    run.disabled = false;
  });

  run.addEventListener('click', () => {
    const selection = selectionOf(name.value);
    if (selection) for (const runner of runners) runner(selection.number);
  });

  add.addEventListener('click', () => {
    if (state.rows.length >= ROWS_LIMIT) {
      tell(say('writerTooManyRows', { limit: ROWS_LIMIT }));
      return;
    }
    const last = state.rows.at(-1);
    const row = addRow(last?.type ?? 'short', '');
    state.chosen = { id: row.id, value: 0 };
    changed();
    rowsView.render(state.rows.length - 1);
    drawNow();
    rowsView.field(row).focus();
  });

  // The rows as they are, to keep or to put back.
  const rowsNow = () => ({ name: name.value, rows: state.rows.map(({ type, text }) => ({ type, text })) });
  function putRows(kept) {
    state.rows = [];
    rowsView.forgetAll();
    for (const { type, text, read } of kept.rows) {
      const row = addRow(type, text);
      // (a file opened comes read)
      if (read) rowsView.remember(row, read);
    }
    if (selectionOf(kept.name)) name.value = kept.name;
    state.chosen = { id: state.rows[0]?.id ?? null, value: 0 };
    run.disabled = true;
    showReader();
    rowsView.render();
  }

  // A file opened: read a slice at a time, between the page's frames (a
  // later Open ends an earlier one); its rows then take the place of the
  // rows there, which Undo puts back.
  let opening = null;
  open.addEventListener('submit', (event) => {
    event.preventDefault();
    const file = source.value;
    const bytes = file && folder.get(file);
    if (!bytes) return;
    // (a row of millions of values would hold the page up at each keystroke)
    if (bytes.byteLength > OPEN_LIMIT) {
      tell(say('writerTooLarge', { name: file, count: bytes.byteLength, limit: OPEN_LIMIT }));
      return;
    }
    const as = typeOf(sourceType.value);
    const reading = readingFileAs(bytes, as.name);
    opening = reading;
    list.dataset.drawing = 'true';
    const slice = () => {
      if (opening !== reading) return;
      const start = performance.now();
      let step;
      do step = reading.next(); while (!step.done && performance.now() - start < SLICE_MS);
      if (!step.done) {
        setTimeout(slice);
        return;
      }
      opening = null;
      opened(file, bytes.byteLength, as, step.value);
    };
    slice();
  });

  let openings = 0; // files opened, told in #writer-rows[data-opened]
  function opened(file, count, as, read) {
    const before = rowsNow();
    putRows({ name: selectionOf(file) ? file : name.value, rows: read });
    list.dataset.opened = String(++openings);
    keepLater();
    const type = typeLabel(as);
    const told = read[0]?.asBytes ? say('writerOpenedAsBytes', { name: file, type, count, limit: ROWS_LIMIT })
      : as.kind !== 'string' && count < as.size ? say('writerOpenedShort', { name: file, type, count })
        : say('writerOpened', { name: file, type, count });
    tell(told, () => {
      putRows(before);
      keepLater();
    });
  }

  copy.addEventListener('click', async () => {
    showProgram();
    tell(say(await copyText(program.textContent) ? 'writerCopied' : 'writerCopyRefused'));
  });

  // The folder's files, to start from.
  function refreshFiles() {
    if (!started) return;
    const files = folder.list().map((f) => f.name);
    const was = source.value;
    source.replaceChildren(...files.map((file) => new Option(file, file)));
    if (files.includes(was)) source.value = was;
    elements.openButton.disabled = files.length === 0;
  }

  // The texts of the page's language (the rows' labels among them); the
  // panel is drawn first by start(), when it is first opened.
  let started = false;
  function showLanguage() {
    if (!started) return;
    const was = name.value;
    name.replaceChildren(...selections.map((s) => new Option(`${s.file} (${s.number})`, s.file)));
    name.value = was || keptName || selections[0].file;
    const wasType = sourceType.value;
    sourceType.replaceChildren(...TYPES.map((type) => new Option(typeLabel(type), type.name)));
    sourceType.value = wasType || 'short';
    showReader();
    rowsView.render();
  }

  // Printed, where it was used: its file's bytes and its program (its
  // panels opened for the printing, and closed again after).
  let printing = null;
  addEventListener('beforeprint', () => {
    if (!started) return;
    printing = { writer: elements.details.open, program: elements.programPanel.open };
    elements.details.open = true;
    elements.programPanel.open = true;
    programOf ??= { file: name.value, written: writeFile(state.rows, state.rows.map(rowsView.readOf)) };
    showProgram();
    elements.section.dataset.printed = 'true';
  });
  addEventListener('afterprint', () => {
    if (!printing) return;
    elements.details.open = printing.writer;
    elements.programPanel.open = printing.program;
    delete elements.section.dataset.printed;
    printing = null;
  });

  folder.onChange(refreshFiles);
  language.onChange(showLanguage);
  // Drawn when it is opened, as it is where it was opened to load it.
  const shownOpen = () => {
    if (!elements.details.open) return;
    start();
    elements.body.hidden = false;
  };
  elements.details.addEventListener('toggle', shownOpen);
  queueMicrotask(shownOpen);
  function start() {
    if (started) return;
    started = true;
    showLanguage();
    refreshFiles();
  }

  // The rows of the last visit, where they were kept and are rows still.
  const kept = store?.get();
  const keptRows = Array.isArray(kept?.rows) && kept.rows.length <= ROWS_LIMIT
    && kept.rows.every((row) => typeOf(row?.type) && typeof row.text === 'string') ? kept.rows : null;
  if (keptRows) for (const row of keptRows) addRow(row.type, row.text);
  else addRow('short', '-2, 300');
  const keptName = keptRows && selectionOf(kept.name) ? kept.name : null;
  return {
    onRun: (listener) => runners.push(listener),
    // While a program runs, Put and Run say they are unavailable (and do
    // nothing), keeping the focus.
    markBusy(on) {
      for (const control of [put, run]) {
        if (on) control.setAttribute('aria-disabled', 'true');
        else control.removeAttribute('aria-disabled');
      }
    },
  };
}
