// The writer's panel: the page's side of writer.js. Rows of values, each
// of one C type; the file's bytes as they are typed; the C program that
// writes the same file; the bits of the value chosen, each a button that
// flips it. "Put it in the folder" writes the file, and the next button
// runs Mostrabyte on it.
import { hex2, hexBytes, powerOfTen, sameBytes, signed, superscript } from '../model/format.js';
import { fields as realFields, unbiased } from '../model/ieee754.js';
import { neighbours, shortestText, TYPES, typeOf } from '../model/c-constants.js';
import { cProgram } from '../model/c-program.js';
import { readingFileAs, readRow, realFacts, ROWS_LIMIT, valueBytes, valueText, writeFile } from '../model/writer.js';
import { bitsPicture, keepBitFocus, readingsTable } from './bits-view.js';
import { button, copyText, drawMarkup } from './dom.js';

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
const LONG = 32; // rows from which those out of sight are not laid out
const ROWS_AT_ONCE = 32; // rows drawn in one go
const SLICE_MS = 25; // of reading a file opened, between two frames
const OPEN_LIMIT = 64 << 10; // the largest file opened as values
const FAULT_CONTEXT = 20; // characters shown on each side of a fault
const KIND_TEXTS = { zero: 'writerKindZero', subnormal: 'writerKindSubnormal', normal: 'writerKindNormal',
  infinity: 'writerKindInfinity', nan: 'writerKindNan' };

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
  let rows = [];
  let nextId = 1;
  let chosen = { id: null, value: 0 };
  let shownBits = null; // the bits drawn: { id, value, bytes, type }
  let pending = 0;
  const views = new Map(); // row id → its elements
  // Each row as last read, so that a keystroke reads its row once: id →
  // { type, text, read }.
  const reads = new Map();
  const readOf = (row) => {
    const kept = reads.get(row.id);
    if (kept && kept.type === row.type && kept.text === row.text) return kept.read;
    const read = readRow(row);
    reads.set(row.id, { type: row.type, text: row.text, read });
    return read;
  };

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

  function errorText(error) {
    const params = { ...error.params };
    for (const key of ['value', 'min', 'max', 'stored']) if (key in params) params[key] = signed(params[key]);
    if ('bits' in params) params.power = superscript(params.bits);
    if (error.key === 'writerNotAscii') {
      // (its code on the home console, where the console had it)
      const code = catalog.homeGlyphs.indexOf(params.character);
      params.character = say('quoted', { glyph: params.character });
      if (code >= 0x80) return say('writerNotAsciiHome', { ...params, code: hex2(code) });
    }
    return say(error.key, params);
  }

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


  function addRow(type, text, at = rows.length) {
    const row = { id: nextId++, type, text };
    rows.splice(at, 0, row);
    return row;
  }

  function typeSelect(row, n) {
    const select = document.createElement('select');
    for (const type of TYPES) {
      select.append(new Option(typeLabel(type), type.name));
    }
    select.value = row.type;
    select.setAttribute('aria-label', say('writerTypeLabel', { n }));
    select.addEventListener('change', () => {
      row.type = select.value;
      chosen = { id: row.id, value: 0 };
      changed();
      update();
    });
    return select;
  }

  // Moves the row by step (−1 up, +1 down), keeping the focus on the
  // button pressed, or on the row's field where that button is gone.
  function move(row, step, which) {
    const at = rows.indexOf(row);
    const to = at + step;
    if (to < 0 || to >= rows.length) return;
    rows.splice(at, 1);
    rows.splice(to, 0, row);
    changed();
    render(to);
    drawNow();
    const view = views.get(row.id);
    (view[which].disabled ? view.input : view[which]).focus();
  }

  function remove(row) {
    const at = rows.indexOf(row);
    rows.splice(at, 1);
    reads.delete(row.id);
    if (chosen.id === row.id) chosen = { id: null, value: 0 };
    changed();
    render(at);
    drawNow();
    const next = rows[Math.min(at, rows.length - 1)];
    (next ? views.get(next.id).input : add).focus();
    tell(say('writerRemoved', { n: at + 1 }));
  }

  // Draws every row anew: after a row is added, removed, moved or read
  // from a file. Typing changes only what the row shows (update()). The
  // rows up to row upTo at once, and of a file of many rows the rest a
  // batch a frame, so that opening one holds the page up for no long.
  let rendering = 0; // the drawing under way: a later one ends it
  function render(upTo = 0) {
    views.clear();
    const drawing = ++rendering;
    let done = Math.min(rows.length, Math.max(ROWS_AT_ONCE, upTo + 1));
    list.replaceChildren(...rows.slice(0, done).map((row, i) => rowItem(row, i)));
    list.classList.toggle('long', rows.length > LONG);
    const more = () => {
      if (drawing !== rendering) return;
      const next = rows.slice(done, done + ROWS_AT_ONCE).map((row, k) => rowItem(row, done + k));
      list.append(...next);
      done += next.length;
      if (done < rows.length) requestAnimationFrame(more);
      else delete list.dataset.drawing;
      update();
    };
    if (done < rows.length) {
      list.dataset.drawing = 'true';
      requestAnimationFrame(more);
    } else {
      delete list.dataset.drawing;
    }
    update();
  }

  // Row i's item, and its view.
  function rowItem(row, i) {
    const n = i + 1;
    const item = document.createElement('li');
    item.className = 'writer-row';
    const input = document.createElement('input');
    input.type = 'text';
    input.value = row.text;
    input.spellcheck = false;
    input.autocomplete = 'off';
    input.id = `writer-value-${row.id}`;
    input.setAttribute('aria-label', say('writerValuesLabel', { n }));
    const told = document.createElement('p');
    told.className = 'row-bytes';
    told.id = `writer-told-${row.id}`;
    told.setAttribute('aria-live', 'polite');
    const problem = document.createElement('p');
    problem.className = 'problem';
    problem.id = `writer-problem-${row.id}`;
    input.setAttribute('aria-describedby', `${told.id} ${problem.id}`);
    // The value under the caret is the one chosen.
    const choose = () => {
      const { values } = readOf(row);
      const caret = input.selectionStart ?? 0;
      const index = values ? Math.max(0, values.findLastIndex((v) => v.at <= caret)) : 0;
      if (chosen.id !== row.id || chosen.value !== index) {
        chosen = { id: row.id, value: index };
        update();
      }
    };
    input.addEventListener('input', () => {
      row.text = input.value;
      changed();
      choose();
      update();
    });
    input.addEventListener('click', choose);
    input.addEventListener('keyup', (event) => {
      if (event.key.startsWith('Arrow') || event.key === 'Home' || event.key === 'End') choose();
    });
    input.addEventListener('focus', choose);
    const up = button(say('writerUp'), say('writerUpLabel', { n }), () => move(row, -1, 'up'));
    const down = button(say('writerDown'), say('writerDownLabel', { n }), () => move(row, 1, 'down'));
    const gone = button(say('writerRemove'), say('writerRemoveLabel', { n }), () => remove(row));
    up.disabled = i === 0;
    down.disabled = i === rows.length - 1;
    const buttons = document.createElement('span');
    buttons.className = 'buttons';
    buttons.append(up, down, gone);
    const fields = document.createElement('div');
    fields.className = 'row-fields';
    // (its number drawn here: WebKit draws no marker beside a row of flex boxes)
    const number = document.createElement('span');
    number.className = 'row-number';
    number.textContent = `${n}.`;
    number.setAttribute('aria-hidden', 'true');
    fields.append(number, typeSelect(row, n), input, buttons);
    item.append(fields, told, problem);
    views.set(row.id, { input, told, problem, up, down });
    return item;
  }

  // --- What the rows make ---

  // The text around offset at, its character there marked.
  function excerpt(text, at) {
    const from = Math.max(0, at - FAULT_CONTEXT);
    const to = Math.min(text.length, at + 1 + FAULT_CONTEXT);
    const fault = document.createElement('mark');
    fault.textContent = text.slice(at, at + 1) || ' ';
    const code = document.createElement('code');
    code.className = 'fault';
    code.append(`${from > 0 ? '…' : ''}${text.slice(from, at)}`, fault,
      `${text.slice(at + 1, to)}${to < text.length ? '…' : ''}`);
    return code;
  }

  // What a row's values are, told under it: each value's bytes (a button
  // that shows its bits), or the row's error.
  // (drawn anew only where its values, its number or its chosen value
  // changed: a keystroke redraws the row typed in, and a screen reader
  // hears that row's line alone)
  function showRow(row, read, n, chips) {
    const view = views.get(row.id);
    const mark = chosen.id === row.id ? chosen.value : -1;
    const { shown } = view;
    if (shown && shown.read === read && shown.mark === mark && shown.n === n && shown.chips === chips) return;
    view.shown = { read, mark, n, chips };
    const { told, problem, input } = view;
    problem.replaceChildren();
    // an error, or a hint, with a few characters around its place
    const note = read.error ?? read.hint;
    problem.classList.toggle('note', !read.error && !!read.hint);
    if (note) problem.append(read.error ? errorText(note) : say(note.key, note.params), document.createElement('br'),
      excerpt(row.text, note.at));
    input.setAttribute('aria-invalid', read.error ? 'true' : 'false');
    if (read.error) {
      told.replaceChildren();
      return;
    }
    // (a long row shows its first values' bytes; the file's bytes show all)
    const many = read.values.length > chips;
    told.replaceChildren(...read.values.slice(0, chips).map((value, i) => {
      const bytes = hexBytes(valueBytes(read, i));
      const chip = button(bytes, say('writerValueLabel', { row: n, n: i + 1, text: value.text, count: read.size,
        bytes }), () => {
        chosen = { id: row.id, value: i };
        update();
        bits.querySelector('.bit')?.focus();
      });
      chip.className = `value-bytes${chosen.id === row.id && chosen.value === i ? ' chosen' : ''}`;
      return chip;
    }), ...(!many ? [] : chips ? [say('writerMoreValues', { count: read.values.length - chips })]
      : [say('writerValuesBelow', { count: read.values.length })]));
  }

  // The file's bytes, a line for each row (longer rows over more lines),
  // with the offset of its first byte; each row's lines kept while its
  // bytes, offset and type stay.
  const lineCache = new Map(); // row id → { read, offset, type, lines }
  function fileLines(written) {
    const lines = [];
    for (const { row, offset, size } of written.groups) {
      const { id } = rows[row];
      const read = written.read[row];
      const type = typeLabel(typeOf(rows[row].type));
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
      : cProgram(file, rows, written, say);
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
    const written = writeFile(rows, rows.map(readOf));
    let chips = CHIPS_IN_ALL;
    rows.forEach((row, i) => {
      const read = written.read[i];
      const shown = Math.min(CHIPS, chips, read.values?.length ?? 0);
      chips -= shown;
      // (a row not drawn yet is drawn with its batch)
      if (views.has(row.id)) showRow(row, read, i + 1, shown);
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
    drawBits(written);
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
  let drawnBits = ''; // what the bits drawn show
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

  // --- The bits of the value chosen ---

  function drawBits(written) {
    const row = rows.find((r) => r.id === chosen.id);
    const read = row && written.read[rows.indexOf(row)];
    const value = read?.values?.[chosen.value];
    const type = row && typeOf(row.type);
    if (!value || type.kind === 'string') {
      bits.hidden = true;
      shownBits = null;
      drawnBits = '';
      return;
    }
    const bytes = valueBytes(read, chosen.value);
    shownBits = { id: row.id, value: chosen.value, bytes, type: row.type };
    const n = rows.indexOf(row) + 1;
    // (where a row before has an error, the offset is not known)
    const before = written.read.slice(0, n - 1);
    const offset = before.some((r) => r.error) ? null
      : before.reduce((sum, r) => sum + r.bytes.length, 0) + chosen.value * type.size;
    // (drawn anew only where what it shows changed: its buttons stay put
    // under a press, and keep the focus)
    const key = [n, value.text, hexBytes(bytes), row.type, offset, language.code].join('\u0000');
    if (key === drawnBits) return;
    drawnBits = key;
    const parts = [];
    const heading = document.createElement('h3');
    heading.textContent = say('writerBitsTitle', { text: value.text, type: type.name, n });
    parts.push(heading);
    const facts = document.createElement('p');
    facts.textContent = [
      offset === null ? say('writerInFileSomewhere', { bytes: hexBytes(bytes), count: bytes.length })
        : say('writerInFile', { bytes: hexBytes(bytes), offset, count: bytes.length }),
      type.kind === 'integer' ? say('writerRange', { type: type.name, min: signed(type.min), max: signed(type.max),
        bits: type.size * 8 }) : '',
      type.kind === 'real' ? realNote(value, type) : '',
    ].filter(Boolean).join(' ');
    parts.push(facts);
    if (type.kind === 'real') parts.push(steps(value, type));
    parts.push(bitsPicture(bytes, row.type, say, flip), fieldsText(value, bytes, type), readingsTable(bytes, say));
    const restore = keepBitFocus(bits);
    bits.replaceChildren(...parts);
    bits.hidden = false;
    restore();
  }

  function realNote(value, type) {
    const facts = realFacts(type.name, value.text);
    if (facts.note === 'infinity') return say('writerInfinity', { type: type.name });
    if (facts.note === 'zero') return say('writerZero', { type: type.name });
    if (facts.note === 'nan') return say('writerNan');
    const { kind } = realFields(value.bits, type);
    if (kind === 'infinity') return say('writerIsInfinity');
    // (an exact value of many digits, with its order of magnitude)
    const digits = facts.held.replace(/[-.]/g, '').replace(/^0+/, '').length;
    const about = digits > 25 ? say('writerHeldAbout', { approx: powerOfTen(Number(facts.held)) }) : '';
    const held = say('writerHolds', { type: type.name, held: signed(facts.held) }) + about;
    const error = facts.error ? say('writerError', { error: errorSize(facts.error) }) : say('writerExact');
    return `${held}${error}${kind === 'subnormal' ? ` ${say('writerSubnormal', { type: type.name })}` : ''}`;
  }

  // A rounding error, [significand, power of ten]: plainly from 0.001 to
  // 1000, else in powers of ten.
  function errorSize([significand, power]) {
    if (power < -3 || power > 2) return `${significand} × 10${superscript(power)}`;
    return String(Number(`${significand}e${power}`));
  }

  // One unit in the last place down and up, a press away.
  function steps(value, type) {
    const { down, up } = neighbours(value.bits, type);
    const line = document.createElement('p');
    line.className = 'steps';
    for (const [bitsThere, key, way] of [[down, 'writerStepDown', 'down'], [up, 'writerStepUp', 'up']]) {
      if (bitsThere === null) continue;
      const text = shortestText(bitsThere, type);
      const step = button(say(key, { value: text, type: type.name }), null, () => stepValue(way));
      step.dataset.step = key;
      line.append(step, ' ');
    }
    return line;
  }

  function fieldsText(value, bytes, type) {
    const p = document.createElement('p');
    if (type.kind === 'real') {
      const fields = realFields(value.bits, type);
      const { sign, exponent, fraction, kind, bias } = fields;
      const power = unbiased(fields);
      // (a zero's and a subnormal's exponent is the least; an infinity's
      // and a NaN's field, all ones, stands for no power at all)
      const key = kind === 'normal' ? 'writerFields' : power === null ? 'writerFieldsSpecial' : 'writerFieldsLeast';
      p.textContent = say(key, {
        sign, exponent, bias, power: power === null ? '' : superscript(power),
        fraction: fraction.toString(2).padStart(type.precision - 1, '0'), kind: say(KIND_TEXTS[kind]),
      });
    } else {
      p.textContent = type.min < 0n ? say('writerSignBit', { sign: bytes[bytes.length - 1] >> 7 })
        : say('writerNoSignBit');
    }
    return p;
  }

  // The chosen value one step down or up, from what its row holds now (a
  // second press may come before the steps are drawn anew).
  function stepValue(way) {
    const row = rows.find((r) => r.id === shownBits?.id);
    const value = row && readOf(row).values?.[shownBits.value];
    if (!value) return;
    const type = typeOf(row.type);
    const next = neighbours(value.bits, type)[way];
    if (next !== null) setValue(shortestText(next, type));
  }

  // The chosen value's text replaced by text, in its row.
  function setValue(text) {
    const row = rows.find((r) => r.id === shownBits?.id);
    if (!row) return;
    const read = readOf(row);
    const value = read.values[shownBits.value];
    row.text = row.text.slice(0, value.at) + text + row.text.slice(value.at + value.text.length);
    views.get(row.id).input.value = row.text;
    changed();
    update();
  }

  function flip(i, flipped) {
    if (!shownBits) return;
    const { text } = valueText(flipped, shownBits.type);
    // (a NaN of its own has no constant in C that gives it)
    const again = readRow({ type: shownBits.type, text });
    if (again.error || hexBytes(again.bytes) !== hexBytes(flipped)) {
      tell(say('writerNoConstant', { bytes: hexBytes(flipped) }));
      return;
    }
    tell('');
    setValue(text);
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
    const written = writeFile(rows, rows.map(readOf));
    if (written.error) {
      tell(say('writerNotWritten', { n: written.row + 1, error: errorText(written.error) }));
      const { input } = views.get(rows[written.row].id);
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
    if (rows.length >= ROWS_LIMIT) {
      tell(say('writerTooManyRows', { limit: ROWS_LIMIT }));
      return;
    }
    const last = rows[rows.length - 1];
    const row = addRow(last?.type ?? 'short', '');
    chosen = { id: row.id, value: 0 };
    changed();
    render(rows.length - 1);
    drawNow();
    views.get(row.id).input.focus();
  });

  // The rows as they are, to keep or to put back.
  const rowsNow = () => ({ name: name.value, rows: rows.map(({ type, text }) => ({ type, text })) });
  function putRows(kept) {
    rows = [];
    reads.clear();
    for (const { type, text, read } of kept.rows) {
      const row = addRow(type, text);
      // (a file opened comes read)
      if (read) reads.set(row.id, { type, text, read });
    }
    if (selectionOf(kept.name)) name.value = kept.name;
    chosen = { id: rows[0]?.id ?? null, value: 0 };
    run.disabled = true;
    showReader();
    render();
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
    render();
  }

  // Printed, where it was used: its file's bytes and its program (its
  // panels opened for the printing, and closed again after).
  let printing = null;
  addEventListener('beforeprint', () => {
    if (!started) return;
    printing = { writer: elements.details.open, program: elements.programPanel.open };
    elements.details.open = true;
    elements.programPanel.open = true;
    programOf ??= { file: name.value, written: writeFile(rows, rows.map(readOf)) };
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
