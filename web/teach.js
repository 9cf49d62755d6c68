// The page's teacher: beside a dump, what the file holds as its writer
// meant it, what each section reads, and for the item chosen (by a click,
// or the arrow keys and Enter) how its bytes make it, with the items of
// every section that read the same bytes marked. For the character table,
// what each cell is. Every value comes from the file's bytes (explain.js),
// and is held to the program's own item; a mismatch shows as a warning.
import { catalog } from './catalog.js';
import { sectionName } from './dump-layout.js';
import { explainItem, fileHolds, hex2, restOf } from './explain.js';
import { itemAt, itemsOverBytes, mapDump, placeOf } from './item-map.js';

const TABLE_FIRST_ROW = 5; // the rule, the title, the header block
// Which selections show a section, in words.
const SHOWN_FOR = { all: 'sShownAll', Preparadati: 'sShownPreparadati', user: 'sShownUser' };
const SUPERSCRIPTS = { '-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶', 7: '⁷', 8: '⁸', 9: '⁹' };
const superscript = (n) => String(n).split('').map((c) => SUPERSCRIPTS[c] ?? c).join('');

// elements: { body, holds, sections, panel }; view: the output view; say:
// the page's words; lineText(line): the text of an output line as shown.
export function createTeacher({ body, holds, sections, panel }, view, say, glyphs, lineText) {
  let map = null;
  let table = false;
  let cursor = null; // { section, index } or a table cell { row, column }
  let chosen = null;

  const paragraph = (text, className) => {
    const p = document.createElement('p');
    p.textContent = text;
    if (className) p.className = className;
    return p;
  };

  function reset() {
    cursor = null;
    chosen = null;
    body.replaceChildren(paragraph(say('explainHint')));
    view.setMarks([]);
  }

  // A new output: a dump of data as selection, the table, or neither.
  function show(kind, selection, data, feeds) {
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
        meaning.textContent = `${say(readingKey(s))}; ${say('sLayout', { width: s.width, perLine: s.perLine,
          shown: say(SHOWN_FOR[s.shownFor]) })}`;
        return [term, meaning];
      }));
    }
  }

  function holdsText(selection, data) {
    const facts = fileHolds(selection, data);
    const list = (values) => values.join(', ');
    switch (facts.kind) {
      case 'own': return say('hOwn');
      case 'changed': return say('hChanged', facts);
      case 'floatComplex':
      case 'doubleComplex':
        return say(facts.kind === 'floatComplex' ? 'hFloatComplex' : 'hDoubleComplex',
          { re: facts.values[0], im: facts.values[1] });
      default: {
        const key = { chars: 'hChars', string: 'hString', bools: 'hBools', shorts: 'hShorts', ints: 'hInts',
          float: 'hFloat', double: 'hDouble' }[facts.kind];
        return say(key, { values: list(facts.values) });
      }
    }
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
    if (table && chosen) marks.push({ line: TABLE_FIRST_ROW + chosen.row, column: 4 + 2 * chosen.column, length: 1, kind: 'chosen' });
    if (table && cursor) marks.push({ line: TABLE_FIRST_ROW + cursor.row, column: 4 + 2 * cursor.column, length: 1, kind: 'cursor' });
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
      parts.push(paragraph(facts.topBit ? say('xTopSet', { ...facts, number: n }) : say('xTopClear', facts)));
      if (facts.width > 1) parts.push(paragraph(say('xBigEndian', { bigEndian: facts.bigEndian, other: facts.otherOrder })));
    } else if (facts.reading === 'char') {
      const code = facts.code;
      const key = code === 0x0a ? 'xCharFeed' : code === 0 ? 'xCharNul' : facts.control ? 'xCharControl'
        : facts.ascii ? 'xCharAscii' : 'xCharHigh';
      parts.push(paragraph(say(key, { hex: hexNumber, code, glyph: facts.glyph, name: facts.control })));
    } else if (facts.reading === 'f32') {
      const f = facts.float;
      const bits = (value, width) => value.toString(2).padStart(width, '0');
      parts.push(paragraph(say('xFloatBits', { number: facts.number, sign: f.sign,
        exponentBits: bits(f.exponent, 8), exponent: f.exponent, fractionBits: bits(f.fraction, 23) })));
      const key = { normal: 'xFloatNormal', subnormal: 'xFloatSubnormal', zero: 'xFloatZero',
        infinity: 'xFloatInfinity', nan: 'xFloatNan' }[f.kind];
      const approx = f.exact && f.exact !== '0' && f.exact !== '-0'
        ? Number(f.exact).toExponential(2).replace(/e([+-]?)(\d+)$/, (m, s, d) => ` × 10${superscript((s === '-' ? '-' : '') + d)}`)
        : f.exact;
      parts.push(paragraph(say(key, { ...f, approx })));
      parts.push(paragraph(say('xPrinted', { printed: f.printed })));
      parts.push(paragraph(say('xOtherFloat', { printed: facts.otherFloat.printed })));
    }
    // A rest of the file that a wider section leaves out.
    if (facts.width === 1) {
      for (const other of map.sections) {
        const rest = restOf(map.data.byteLength, other.width);
        if (other.width > 1 && rest.size && facts.offset >= rest.from) {
          parts.push(paragraph(say('xRest', { from: rest.from, size: rest.size,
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
    body.replaceChildren(...parts);
    body.dataset.matches = String(same);
  }

  function explainCell() {
    const code = 0x20 + 16 * chosen.row + chosen.column;
    const hex = `0x${hex2(code)}`;
    const key = code < 0x7f ? 'tCellAscii' : code === 0x7f ? 'tCellDelete' : 'tCellHigh';
    body.replaceChildren(paragraph(say(key, { code, hex, glyph: glyphs[code] })), paragraph(say('tTitle')));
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
      const row = line - TABLE_FIRST_ROW;
      const cell = Math.round((column - 4) / 2);
      if (row >= 0 && row < 14 && cell >= 0 && cell < 16) choose({ row, column: cell });
    }
  });

  // The arrow keys move the cursor from item to item, within a section and
  // across its lines; Enter or Space chooses.
  function key(event) {
    if (!map && !table) return false;
    const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: 'up', ArrowDown: 'down' };
    if (event.key === 'Enter' || event.key === ' ') {
      if (!cursor) return false;
      choose(cursor);
      return true;
    }
    const move = moves[event.key];
    if (move === undefined) return false;
    if (map) {
      const nonEmpty = map.sections.filter((s) => s.count > 0);
      if (!nonEmpty.length) return false;
      if (!cursor) {
        cursor = { section: nonEmpty[0].index, index: 0 };
      } else {
        const section = map.sections[cursor.section];
        const step = move === 'up' ? -section.perLine : move === 'down' ? section.perLine : move;
        cursor = { section: cursor.section, index: Math.min(section.count - 1, Math.max(0, cursor.index + step)) };
      }
      const line = placeOf(map, cursor.section, cursor.index).line;
      const [top, bottom] = view.visibleLines();
      if (line < top || line > bottom) view.scrollToLine(Math.max(0, line - 2));
    } else {
      if (!cursor) cursor = { row: 0, column: 0 };
      else {
        const row = cursor.row + (move === 'up' ? -1 : move === 'down' ? 1 : 0);
        const column = cursor.column + (typeof move === 'number' ? move : 0);
        cursor = { row: Math.min(13, Math.max(0, row)), column: Math.min(15, Math.max(0, column)) };
      }
    }
    mark();
    return true;
  }

  return {
    show,
    key,
    // The page's language changed: the explanation anew.
    redo() {
      words();
      if (chosen) choose(chosen);
      else if (map || table) body.replaceChildren(paragraph(say('explainHint')));
    },
    // For the test contract: the chosen item's first line and column.
    chosenPlace: () => (map && chosen ? placeOf(map, chosen.section, chosen.index) : null),
    chooseAt(line, column) {
      const place = map && itemAt(map, line, column);
      if (place) choose({ section: place.section, index: place.index });
      return place;
    },
  };
}
