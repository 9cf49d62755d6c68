// The dump of a file as Mostrabyte lays it out, made from the catalog and
// the file's bytes alone, never read back from the program's output: every
// line of it, and the place of every item (its section, its index there,
// the offset and bytes of the file it reads, its line and column). A line
// feed byte in the ASCII section breaks a line inside its item, and "[" or
// "]" may be an item's character, so only this can place items safely.
//
// Texts are binary strings: one character per byte of output, code 0-255.
import { fixedSix } from './ieee754.js';

export { fixedSix };

// Each reading takes the item's value from the bytes, little-endian as the
// sample files are; f32 keeps the bits, which "%lf" needs (a NaN's sign).
const READINGS = {
  u8: (view, at) => view.getUint8(at),
  i8: (view, at) => view.getInt8(at),
  char: (view, at) => view.getUint8(at),
  i16: (view, at) => view.getInt16(at, true),
  i32: (view, at) => view.getInt32(at, true),
  f32: (view, at) => view.getUint32(at, true),
};

// A section's printf template, taken apart once: what stands before and
// after the one conversion, its flags, its width and its letter.
function parseTemplate(template) {
  const match = /^([^%]*)%(0?)(\d*)(?:h|l)?([dXcf])([^%]*)$/.exec(template);
  if (!match) throw new Error(`a template the layout does not know: ${template}`);
  const [, before, zero, width, letter, after] = match;
  return { before, pad: zero ? '0' : ' ', width: Number(width || 0), letter, after };
}

function convert({ pad, width, letter }, value) {
  let text;
  if (letter === 'c') return String.fromCharCode(value & 0xff);
  if (letter === 'f') text = fixedSix(value);
  else if (letter === 'X') text = (value >>> 0).toString(16).toUpperCase();
  else text = String(value);
  if (text.length >= width) return text;
  if (pad === '0' && text.startsWith('-')) return `-${text.slice(1).padStart(width - 1, '0')}`;
  return text.padStart(width, pad);
}

// A section's name as its label gives it: "HEX" of "- HEX dump     :".
export function sectionName(label) {
  return label.replace(/^- /, '').replace(/\s*dump\s*:$/, '');
}

// The sections that the selection shows, each with what its items need.
export function shownSections(catalog, selection) {
  const chosen = catalog.selections.find((s) => s.number === selection);
  if (!chosen) throw new Error(`no file for the selection ${selection}`);
  return catalog.sections
    .filter((s) => s.shownFor === 'all' || s.shownFor === chosen.writtenBy)
    .map((s) => ({ ...s, read: READINGS[s.reading], form: parseTemplate(s.template) }));
}

// The text of item k of a section: the item of width bytes at k·width.
export function itemText(section, view, k) {
  const { before, after } = section.form;
  return before + convert(section.form, section.read(view, k * section.width)) + after;
}

// Every piece of the dump in order: { text } for the fixed texts, and
// { text, item } for the items, where item is the item's place. line and
// column count from 0, in lines of the output and bytes of the line, and
// tell where the item's first character stands.
export function* pieces(catalog, selection, bytes) {
  const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  const sections = shownSections(catalog, selection);
  const chosen = catalog.selections.find((s) => s.number === selection);
  let line = 0;
  let column = 0;
  const advance = (text) => {
    const last = text.lastIndexOf('\n');
    if (last < 0) {
      column += text.length;
      return;
    }
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) line++;
    column = text.length - last - 1;
  };
  const fixed = function* (text) {
    yield { text };
    advance(text);
  };
  yield* fixed(catalog.headerRule + catalog.filePrefix + catalog.pathPrefix + chosen.file +
               '\n' + catalog.headerRule);
  for (let s = 0; s < sections.length; s++) {
    const section = sections[s];
    yield* fixed(section.label);
    const count = Math.floor(data.byteLength / section.width);
    for (let k = 0; k < count; k++) {
      if (k > 0 && k % section.perLine === 0) yield* fixed(catalog.continuation);
      const offset = k * section.width;
      const text = itemText(section, view, k);
      yield {
        text,
        item: {
          section: s,
          label: section.label,
          index: k,
          offset,
          bytes: data.subarray(offset, offset + section.width),
          line,
          column,
        },
      };
      advance(text);
    }
    yield* fixed(catalog.sectionEnd);
  }
}

// The whole dump as a binary string.
export function dumpText(catalog, selection, bytes) {
  const parts = [];
  for (const { text } of pieces(catalog, selection, bytes)) parts.push(text);
  return parts.join('');
}

// The whole dump as the bytes that the program writes.
export function dumpBytes(catalog, selection, bytes) {
  const text = dumpText(catalog, selection, bytes);
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i);
  return out;
}

// The dump's lines, each without its line feed.
export function dumpLines(catalog, selection, bytes) {
  const lines = dumpText(catalog, selection, bytes).split('\n');
  lines.pop(); // the dump ends with a line feed
  return lines;
}

// Every item's place, in output order.
export function* items(catalog, selection, bytes) {
  for (const piece of pieces(catalog, selection, bytes)) {
    if (piece.item) yield piece.item;
  }
}
