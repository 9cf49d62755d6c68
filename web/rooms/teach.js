// The page's teacher: beside a dump, what the file holds as its writer
// meant it, what each section reads, and for the item chosen (by a click,
// or the arrow keys and Enter) how its bytes make it, with the items of
// every section that read the same bytes marked. For the character table,
// what each cell is. Every value comes from the file's bytes (explain.js),
// and is held to the program's own item; a mismatch shows as a warning.
import { catalog } from '../model/catalog.js';
import { itemText, sectionName } from '../model/dump-layout.js';
import { controlName, explainItem, fileHolds, restOf } from '../model/explain.js';
import { hex2, hexBytes, powerOfTen, sameBytes, signed, superscript } from '../model/format.js';
import { itemAt, itemsOverBytes, mapDump, placeOf, stepCell, stepItem } from '../model/item-map.js';
import { bitsPicture, keepBitFocus, readingsTable } from './bits-view.js';
import { button, paragraph } from './dom.js';

// The table's cells: rows of columns, from firstCode on, the first on line
// firstLine, each at firstColumn + cellWidth times its column.
const TABLE = catalog.tableLayout;
const cellCode = (cell) => TABLE.firstCode + TABLE.columns * cell.row + cell.column;
const cellMark = (cell, kind) =>
  ({ line: TABLE.firstLine + cell.row, column: TABLE.firstColumn + TABLE.cellWidth * cell.column, length: 1, kind });
// Which selections show a section, in words.
const SHOWN_FOR = { all: 'sShownAll', Preparadati: 'sShownPreparadati', user: 'sShownUser' };
// The selection numbers of each writer's files, from the catalog.
const numbersOf = (writer) => catalog.selections.filter((s) => s.writtenBy === writer).map((s) => s.number);

// The C type that each section's reading is.
const READING_TYPES = { u8: 'unsigned char', i8: 'signed char', char: 'char', i16: 'short', i32: 'int', f32: 'float' };

// elements: { body, holds, sections, panel, told, output } (told: where
// the cursor's item is said to a screen reader, as it moves; output: the
// console's output, whose keys move the cursor); view: the output view;
// language: the page's; glyphs: the home console's, by code.
// Its event: onRewrite({ selection, offset, bytes, explained }), bits of
// an item flipped and to be written into the file (explained: the file's
// bytes as they were explained).
export function createTeacher({ body, holds, sections, panel, told, output }, { view, language, glyphs }) {
  const { say } = language;
  let map = null;
  let table = false;
  let lineText = () => '';
  let cursor = null; // { section, index } or a table cell { row, column }
  let chosen = null;
  let changed = null; // the chosen item's bytes with bits flipped: { section, index, bytes }
  const rewrites = [];
  // What another room says of an item's bytes (the records: the fields
  // they belong to), under its explanation: { offset, width, data,
  // selection, bits } to a paragraph, or null; it may mark the item's bits.
  let readAs = () => null;

  let running = false; // a program runs: the rewrite waits
  // A warning under the rewrite's buttons, in place of the one before.
  function warn(text) {
    body.querySelector('.stale')?.remove();
    const warning = paragraph(text, 'warning stale');
    warning.setAttribute('role', 'alert');
    body.querySelector('.bits .command-row')?.after(warning);
  }

  function reset() {
    cursor = null;
    chosen = null;
    changed = null;
    tellText('');
    body.replaceChildren(paragraph(say('explainHint')));
    view.setMarks([]);
  }

  // A new output: a dump of data as selection, the table, or neither
  // (null); lineText(line) gives a line of the output as shown.
  function show(taught) {
    const { kind = null, selection, data, feeds } = taught ?? {};
    lineText = taught?.lineText ?? (() => '');
    map = kind === 'dump' ? mapDump(catalog, selection, data, feeds) : null;
    table = kind === 'table';
    panel.hidden = !map && !table;
    holds.hidden = !map;
    shownFile = { selection, data };
    words();
    sections.parentElement.hidden = !map;
    reset();
  }

  // The texts of the file's line and of the sections' list, in the page's
  // language.
  let shownFile = null;
  function words() {
    if (map) {
      holds.textContent = holdsText(shownFile.selection, shownFile.data);
      sections.replaceChildren(...map.sections.flatMap((s) => {
        const term = document.createElement('dt');
        term.textContent = s.label;
        const meaning = document.createElement('dd');
        meaning.textContent = `${say(readingKey(s))}; ${say('sLayout', { count: s.width, perLine: s.perLine,
          shown: say(SHOWN_FOR[s.shownFor], selectionWords()) })}`;
        return [term, meaning];
      }));
    }
  }

  function holdsText(selection, data) {
    const facts = fileHolds(catalog, selection, data);
    const list = (values) => values.join(', ');
    switch (facts.kind) {
      case 'own': return say('hOwn', selectionWords());
      case 'changed': return say('hChanged', { count: facts.size, need: facts.need });
      case 'other': return say('hOther', { count: facts.size });
      case 'floatComplex':
        return say('hFloatComplex', { re: facts.values[0], im: facts.values[1] });
      case 'doubleComplex':
        return say('hDoubleComplex', { re: roughly(facts.values[0]), im: roughly(facts.values[1]) });
      case 'bools':
        return say('hBools', { values: list(facts.values.map((value) => say(value ? 'true' : 'false'))) });
      case 'double':
        return say('hDouble', { values: list(facts.values.map(roughly)) });
      default: {
        const key = { chars: 'hChars', string: 'hString', shorts: 'hShorts', ints: 'hInts', float: 'hFloat' }[facts.kind];
        return say(key, { values: list(facts.values) });
      }
    }
  }

  // The numbers of Preparadati's files (first to last) and of the user's
  // own (a list), in words.
  function selectionWords() {
    const samples = numbersOf('Preparadati');
    const mine = numbersOf('user').map(String);
    return { first: samples[0], last: samples.at(-1),
      mine: mine.length > 1 ? say('and', { some: mine.slice(0, -1).join(', '), last: mine.at(-1) }) : mine[0] };
  }

  // A double that JavaScript would write with an exponent, about as the
  // panel writes powers of ten; any other as it is.
  function roughly(x) {
    return String(x).includes('e') ? say('about', { value: powerOfTen(x) }) : String(x);
  }

  function readingKey(section) {
    if (section.reading === 'u8') return section.template.includes('X') ? 'sHex' : 'sUnsigned';
    return { i8: 'sSigned', char: 'sChar', i16: 'sShort', i32: 'sInt', f32: 'sFloat' }[section.reading];
  }

  // The marks: the chosen item, the items of the other sections over its
  // bytes, and the keyboard's cursor.
  function mark() {
    const marks = [];
    const box = (place, kind) => {
      const feed = place.text.indexOf('\n');
      marks.push({ line: place.line, column: place.column, length: (feed < 0 ? place.text.length : feed + 1) - 1, kind });
    };
    if (map && chosen) {
      const section = map.sections[chosen.section];
      for (const over of itemsOverBytes(map, chosen.index * section.width, section.width)) {
        for (let k = over.first; k <= over.last && over.last >= 0; k++) {
          if (over.section !== chosen.section || k !== chosen.index) box(placeOf(map, over.section, k), 'part');
        }
      }
      box(placeOf(map, chosen.section, chosen.index), 'chosen');
    }
    if (map && cursor) box(placeOf(map, cursor.section, cursor.index), 'cursor');
    if (table && chosen) marks.push(cellMark(chosen, 'chosen'));
    if (table && cursor) marks.push(cellMark(cursor, 'cursor'));
    view.setMarks(marks);
  }

  function sum(facts) {
    const p = document.createElement('p');
    facts.terms.forEach((term, i) => {
      if (i) p.append(' + ');
      p.append(term.power ? `${term.hex}·2${superscript(term.power)}` : term.hex);
    });
    p.append(` = ${facts.unsigned}`);
    return p;
  }

  function explainChosen() {
    const facts = explainItem(map, chosen.section, chosen.index, glyphs);
    const place = placeOf(map, chosen.section, chosen.index);
    const number = chosen.index + 1;
    const parts = [];
    const base = { section: facts.section, number, count: facts.count, offset: facts.offset, hex: facts.hex };
    parts.push(paragraph(say(facts.width > 1 ? 'xItem' : 'xByte', base)));
    if (facts.width > 1) {
      parts.push(paragraph(say('xLittle', facts)), sum(facts));
    }
    const hexNumber = `0x${hex2(facts.bytes[0])}`;
    if (facts.reading === 'u8') {
      parts.push(paragraph(say('xUnsigned', { unsigned: facts.unsigned })));
    } else if (facts.reading === 'i8' || facts.reading === 'i16' || facts.reading === 'i32') {
      const n = facts.reading === 'i8' ? hexNumber : facts.number;
      parts.push(paragraph(facts.topBit ? say('xTopSet', { ...facts, number: n, value: signed(facts.value) })
        : say('xTopClear', facts)));
      if (facts.width > 1) parts.push(paragraph(say('xBigEndian', { bigEndian: facts.bigEndian, other: facts.otherOrder })));
    } else if (facts.reading === 'char') {
      const code = facts.code;
      const key = code === 0x0a ? 'xCharFeed' : code === 0 ? 'xCharNul' : facts.control ? 'xCharControl'
        : facts.ascii ? 'xCharAscii' : 'xCharHigh';
      parts.push(paragraph(say(key, { hex: hexNumber, code, glyph: shownGlyph(facts.glyph), name: facts.control })));
    } else if (facts.reading === 'f32') {
      const f = facts.float;
      const bits = (value, width) => value.toString(2).padStart(width, '0');
      parts.push(paragraph(say('xFloatBits', { number: facts.number, sign: f.sign,
        exponentBits: bits(f.exponent, 8), exponent: f.exponent, fractionBits: bits(f.fraction, 23) })));
      const key = { normal: 'xFloatNormal', subnormal: 'xFloatSubnormal', zero: 'xFloatZero',
        infinity: 'xFloatInfinity', nan: 'xFloatNan' }[f.kind];
      const approx = f.exact && f.exact !== '0' && f.exact !== '-0' ? powerOfTen(Number(f.exact)) : f.exact;
      parts.push(paragraph(say(key, { ...f, unbiased: signed(f.unbiased), approx, signPower: superscript(f.sign),
        power: f.unbiased === null || f.unbiased === undefined ? '' : superscript(f.unbiased) })));
      const printedKey = { nan: 'xPrintedNan', infinity: 'xPrintedInfinity' }[f.kind] ?? 'xPrinted';
      parts.push(paragraph(say(printedKey, { printed: f.printed })));
      parts.push(paragraph(say('xOtherFloat', { printed: facts.otherFloat.printed })));
    }
    // A rest of the file that a wider section leaves out.
    if (facts.width === 1) {
      for (const other of map.sections) {
        const rest = restOf(map.data.byteLength, other.width);
        if (other.width > 1 && rest.size && facts.offset >= rest.from) {
          parts.push(paragraph(say('xRest', { from: rest.from, count: rest.size,
            section: sectionName(other.label) })));
        }
      }
    }
    // Held to the program's own item, as the output shows it.
    const feed = facts.printed.indexOf('\n');
    const shown = feed < 0 ? lineText(place.line).substr(place.column, facts.printed.length)
      : `${lineText(place.line).substr(place.column)}\n${lineText(place.line + 1).slice(0, facts.printed.length - feed - 1)}`;
    const same = shown === facts.printed.replaceAll('\u00ad', '\u2010');
    parts.push(paragraph(say(same ? 'xProgram' : 'xMismatch', { shown: shown.trimEnd(), printed: facts.printed.trimEnd() }),
      same ? '' : 'warning'));
    const bits = itemBits(facts);
    const read = readAs({ offset: facts.offset, width: facts.width, data: map.data, selection: map.selection, bits });
    if (read) parts.push(read);
    parts.push(bits);
    const restore = keepBitFocus(body);
    body.replaceChildren(...parts);
    body.dataset.matches = String(same);
    restore();
  }

  // The item's bits, each a button that flips it: every section's reading
  // of the changed bytes and every C type's, at once; then one press writes
  // them into the file and runs the program again.
  function itemBits(facts) {
    const mine = changed && changed.section === chosen.section && changed.index === chosen.index;
    const bytes = mine ? changed.bytes : facts.bytes;
    const box = document.createElement('div');
    box.className = 'bits';
    const heading = document.createElement('h4');
    heading.textContent = say('xBitsTitle', { type: READING_TYPES[facts.reading] });
    box.append(heading);
    box.append(bitsPicture(bytes, READING_TYPES[facts.reading], say, (i, flipped) => {
      changed = { section: chosen.section, index: chosen.index, bytes: flipped };
      explainChosen();
    }));
    if (!mine || hexBytes(bytes) === hexBytes(facts.bytes)) {
      box.append(paragraph(say('xBitsHint')));
      return box;
    }
    box.append(paragraph(say('xChanged', { bytes: hexBytes(bytes), was: hexBytes(facts.bytes), offset: facts.offset })));
    // (each section over the item's bytes, as the program would print them)
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const rows = map.sections.filter((s) => s.width <= bytes.length).map((s) => {
      const texts = [];
      // (as the program writes them: each byte of its text the home console's glyph)
      for (let k = 0; k < bytes.length / s.width; k++) {
        texts.push(itemText(s, view, k).replace(/[\s\S]/g, (c) => glyphs[c.charCodeAt(0)]).trimEnd().replace('\n', '\\n'));
      }
      return [sectionName(s.label), texts.join(' ')];
    });
    box.append(readingsTable(bytes, say, rows, 'xReadings'));
    const again = document.createElement('div');
    again.className = 'command-row';
    const write = button(say('xRewrite', { n: map.selection }), null, () => {
      body.querySelector('.stale')?.remove();
      if (running) {
        warn(say('xBusy'));
        return;
      }
      const change = { selection: map.selection, offset: facts.offset, bytes, explained: map.data };
      for (const rewrite of rewrites) rewrite(change);
    });
    write.classList.add('rewrite');
    if (running) write.setAttribute('aria-disabled', 'true');
    const back = button(say('xFlipsUndone'), null, () => {
      changed = null;
      explainChosen();
      body.querySelector('.bit')?.focus();
    });
    again.append(write, back);
    box.append(again);
    return box;
  }

  function explainCell() {
    const code = cellCode(chosen);
    const hex = `0x${hex2(code)}`;
    const key = code < 0x7f ? 'tCellAscii' : code === 0x7f ? 'tCellDelete' : 'tCellHigh';
    body.replaceChildren(paragraph(say(key, { code, hex, glyph: shownGlyph(glyphs[code]) })), paragraph(say('tTitle')));
  }

  function choose(target) {
    chosen = target;
    cursor = target;
    if (map) explainChosen();
    else if (table) explainCell();
    mark();
  }

  // A click on the output: the item or the cell there.
  view.onPoint((line, column) => {
    if (map) {
      const place = itemAt(map, line, column);
      if (place) choose({ section: place.section, index: place.index });
    } else if (table) {
      const row = line - TABLE.firstLine;
      const cell = Math.round((column - TABLE.firstColumn) / TABLE.cellWidth);
      if (row >= 0 && row < TABLE.rows && cell >= 0 && cell < TABLE.columns) choose({ row, column: cell });
    }
  });

  // A glyph in words: quoted, or named where it shows nothing.
  function shownGlyph(glyph) {
    const named = { ' ': 'space', '\u00a0': 'noBreakSpace', '\u00ad': 'softHyphen' }[glyph];
    return named ? say(named) : say('quoted', { glyph });
  }

  // (its name too, so that every engine's tree shows it)
  function tellText(text) {
    told.textContent = text;
    if (text) told.setAttribute('aria-label', text);
    else told.removeAttribute('aria-label');
  }

  // The item or cell under the cursor, said as it moves.
  function tell() {
    if (map && cursor) {
      const facts = explainItem(map, cursor.section, cursor.index, glyphs);
      const control = facts.reading === 'char' && facts.code !== 0x7f && controlName(facts.code);
      const value = facts.reading !== 'char' ? facts.printed.slice(1, -2).trim() : control || shownGlyph(facts.glyph);
      tellText(say('xCursor', { section: facts.section, number: cursor.index + 1, count: facts.count,
        offset: facts.offset, value }));
    } else if (table && cursor) {
      const code = cellCode(cursor);
      tellText(say('tCursor', { code, hex: `0x${hex2(code)}`, glyph: shownGlyph(glyphs[code]) }));
    }
  }

  // The cursor on an item, in view, marked and said.
  function place(target) {
    cursor = target;
    if (map && cursor) {
      const line = placeOf(map, cursor.section, cursor.index).line;
      const [top, bottom] = view.visibleLines();
      if (line < top || line > bottom) view.scrollToLine(Math.max(0, line - 2));
    }
    mark();
    tell();
  }

  // The keys move the cursor: the arrows from item to item (within a
  // section, across its lines, and on into the next section), Home and End
  // to the dump's first and last item, Page Up and Page Down by a screen;
  // Enter or Space chooses.
  const MOVES = { ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Home: 'home',
    End: 'end', PageUp: 'pageUp', PageDown: 'pageDown' };
  function key(event) {
    if (!map && !table) return false;
    if (event.key === 'Enter' || event.key === ' ') {
      if (!cursor) return false;
      choose(cursor);
      return true;
    }
    const move = MOVES[event.key];
    if (!move || event.ctrlKey || event.metaKey || event.altKey) return false;
    if (map) {
      const [top, bottom] = view.visibleLines();
      const next = stepItem(map, cursor, move, Math.max(1, bottom - top));
      if (!next) return false;
      place(next);
    } else {
      place(stepCell(cursor, move, TABLE.rows, TABLE.columns));
    }
    return true;
  }

  output.addEventListener('keydown', (event) => {
    if (key(event)) event.preventDefault();
  });

  // The page's language changed: the explanation anew.
  language.onChange(() => {
    words();
    if (chosen) choose(chosen);
    else if (map || table) body.replaceChildren(paragraph(say('explainHint')));
  });

  return {
    show,
    onRewrite: (listener) => rewrites.push(listener),
    // A rewrite refused: the file is not the one explained any more.
    stale(name) {
      warn(say('xStale', { name, n: map?.selection ?? '' }));
    },
    // While a program runs, the rewrite is unavailable (and says so).
    markBusy(on) {
      running = on;
      for (const write of body.querySelectorAll('.rewrite')) {
        if (on) write.setAttribute('aria-disabled', 'true');
        else write.removeAttribute('aria-disabled');
      }
    },
    // A jump: the cursor on the first item of the section that starts at
    // line (the dump's first item for the top, its last for the end).
    jumpTo(line, where) {
      if (!map) return;
      if (where === 'top' || where === 'end') {
        place(stepItem(map, null, where === 'top' ? 'home' : 'end'));
        return;
      }
      const section = map.sections.find((s) => s.firstLine === line);
      if (section?.count) place({ section: section.index, index: 0 });
    },
    // The reader of an item's bytes, and the item chosen explained anew with it.
    readAs(reader) {
      readAs = reader;
      if (chosen && map) explainChosen();
    },
    // Explains item index of a section (by its name) of the dump of data as
    // selection, where that is the dump shown; false where it is not.
    explainItem({ selection, data, section, index }) {
      if (!map || map.selection !== selection || !sameBytes(map.data, data)) return false;
      const at = map.sections.find((s) => sectionName(s.label) === section);
      if (!at || index >= at.count) return false;
      choose({ section: at.index, index });
      return true;
    },
    chooseAt(line, column) {
      const place = map && itemAt(map, line, column);
      if (place) choose({ section: place.section, index: place.index });
      return place;
    },
  };
}
