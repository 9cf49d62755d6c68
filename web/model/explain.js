// The facts about one item of a dump, computed from the file's bytes on
// their own (DataView for the numbers, BigInt for exact decimals), never
// from the program's text: the page then holds the item text computed here
// to the program's own. Pure, in no language: texts.js words the facts.
import { sectionName } from './dump-layout.js';
import { hex2, hexBytes } from './format.js';
import { BINARY32, exactText, fields, fixedSix, unbiased } from './ieee754.js';

const CONTROL_NAMES = [
  'NUL', 'SOH', 'STX', 'ETX', 'EOT', 'ENQ', 'ACK', 'BEL', 'BS', 'HT', 'LF', 'VT', 'FF', 'CR',
  'SO', 'SI', 'DLE', 'DC1', 'DC2', 'DC3', 'DC4', 'NAK', 'SYN', 'ETB', 'CAN', 'EM', 'SUB', 'ESC',
  'FS', 'GS', 'RS', 'US',
];

// The name of a control byte (0x00-0x1F and 0x7F), or null.
export function controlName(code) {
  if (code < 0x20) return CONTROL_NAMES[code];
  return code === 0x7f ? 'DEL' : null;
}

// A binary32 taken apart: sign, exponent field, fraction field, its class,
// the exponent less its bias, its exact value and its "%lf" text (the
// layout's own).
export function explainFloat(bits) {
  const f = fields(BigInt(bits), BINARY32);
  const { sign, exponent, kind } = f;
  return { sign, exponent, fraction: Number(f.fraction), kind, unbiased: unbiased(f),
    exact: exactText(BigInt(bits), BINARY32), printed: fixedSix(bits) };
}

// The facts of item k of the section (from item-map's map), and the text
// that the program must show for it (printed), made here on its own.
export function explainItem(map, s, k, glyphs) {
  const section = map.sections[s];
  const { width, reading } = section;
  const offset = k * width;
  const bytes = [...map.data.subarray(offset, offset + width)];
  const view = map.view;
  const facts = { section: sectionName(section.label), reading, index: k,
    count: section.count, offset, width, bytes, hex: hexBytes(bytes) };
  let text;
  if (width > 1) {
    const reversed = [...bytes].reverse();
    facts.reversed = reversed.map(hex2).join(' ');
    facts.number = `0x${reversed.map(hex2).join('')}`;
    facts.terms = reversed.map((b, i) => ({ hex: `0x${hex2(b)}`, power: 8 * (width - 1 - i) }));
    facts.unsigned = width === 2 ? view.getUint16(offset, true) : view.getUint32(offset, true);
    facts.bigEndian = `0x${bytes.map(hex2).join('')}`;
  }
  if (reading === 'u8') {
    facts.unsigned = bytes[0];
    text = section.template.includes('X') ? hex2(bytes[0]) : String(bytes[0]).padStart(3, ' ');
  } else if (reading === 'i8') {
    facts.unsigned = bytes[0];
    facts.value = view.getInt8(offset);
    facts.topBit = bytes[0] >= 0x80;
    facts.modulus = 256;
    text = String(facts.value).padStart(3, ' ');
  } else if (reading === 'char') {
    facts.code = bytes[0];
    facts.glyph = glyphs[bytes[0]];
    facts.control = controlName(bytes[0]);
    facts.ascii = bytes[0] >= 0x20 && bytes[0] < 0x7f;
    text = facts.glyph;
  } else if (reading === 'i16' || reading === 'i32') {
    facts.value = width === 2 ? view.getInt16(offset, true) : view.getInt32(offset, true);
    facts.topBit = facts.value < 0;
    facts.modulus = width === 2 ? 65536 : 4294967296;
    facts.otherOrder = width === 2 ? view.getInt16(offset, false) : view.getInt32(offset, false);
    text = String(facts.value);
  } else if (reading === 'f32') {
    facts.float = explainFloat(view.getUint32(offset, true));
    facts.otherFloat = explainFloat(view.getUint32(offset, false));
    text = facts.float.printed;
  }
  facts.printed = `[${text}] `;
  return facts;
}

// The rest of a file that no whole item of a section holds: the bytes past
// the last whole item of width.
export function restOf(size, width) {
  const whole = Math.floor(size / width) * width;
  return { from: whole, size: size - whole };
}

// What Preparadati wrote into each of its files, read from the bytes as
// that type: the selection's file, as its writer meant it (catalog: each
// sample's size and what it holds).
export function fileHolds(catalog, selection, data) {
  const sample = catalog.selections.find((s) => s.number === selection && s.holds);
  if (!sample) return { kind: 'own' };
  if (data.byteLength !== sample.size) return { kind: 'changed', size: data.byteLength, need: sample.size };
  // (of Preparadati's size, but not its bytes: the writer's own, say)
  if (hexBytes(data) !== sample.bytes) return { kind: 'other', size: data.byteLength };
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  const read = (width, get) => Array.from({ length: data.byteLength / width }, (_, i) => get(width * i));
  const chars = [...data].map((b) => String.fromCharCode(b));
  const values = {
    chars: () => chars,
    string: () => [chars.join('')],
    bools: () => [...data].map((b) => b !== 0),
    shorts: () => read(2, (at) => view.getInt16(at, true)),
    ints: () => read(4, (at) => view.getInt32(at, true)),
    float: () => read(4, (at) => view.getFloat32(at, true)),
    double: () => read(8, (at) => view.getFloat64(at, true)),
    floatComplex: () => read(4, (at) => view.getFloat32(at, true)),
    doubleComplex: () => read(8, (at) => view.getFloat64(at, true)),
  }[sample.holds];
  return { kind: sample.holds, values: values() };
}
