// The writer: values typed as a C program would have them, turned into the
// bytes that fwrite(&v, sizeof v, 1, f) writes on the course's machines
// (little-endian; char signed and 8 bits, short 16, int 32; float and
// double IEEE 754 binary32 and binary64): rows of values read whole, a
// file made of them, a file read back as rows, a value's bits. C's
// constants themselves are c-constants.js's; the C program that writes the
// same file is c-program.js's. Pure: no page here.
//
// A value's text, and every error, is in the page's words: an error is
// { at, key, params }, at the offset in the typed text where it lies and
// key a text of texts.js.

import { big, bytesValue, cCharacter, cConstant, cString, difference, exact, heldDecimal, heldFraction, integerBytes,
  integerLiteral, isChar, literalBytes, numberBits, quickInteger, quickRealBits, realLiteral, roundReal, scratch,
  shortestOf, shortestText, TYPE, typeOf, TYPES, unclosed } from './c-constants.js';
import { hex2 } from './format.js';
import { exactValue, fields } from './ieee754.js';

// --- One row: a type and its values ----------------------------------------

// Splits a row's text into its values, at the commas outside quotes:
// [{ text, at }] with the spaces around each value trimmed.
function splitValues(text) {
  const parts = [];
  let start = 0;
  let quote = 0;
  let opened = 0;
  for (let i = 0; i <= text.length; i++) {
    const c = i < text.length ? text.charCodeAt(i) : -1;
    if (quote) {
      // (a backslash, and what it escapes: nothing, where it is last)
      if (c === 92 && i + 1 < text.length) i += 1;
      else if (c === quote) quote = 0;
      // (a quote never closed takes the rest of the row: the fault is its own)
      else if (c === -1) return { error: { at: opened, key: unclosed(String.fromCharCode(quote)) } };
    } else if (c === 34 || c === 39) {
      quote = c;
      opened = i;
    } else if (c === 44 || c === -1) {
      const raw = text.slice(start, i);
      parts.push({ text: raw.trim(), at: start + raw.length - raw.trimStart().length });
      start = i + 1;
    }
  }
  return { parts };
}

// One value of an integer type: { value, char } (its bytes written into
// out at offset) or an error; an integer outside the type's range is
// refused, with what C would store.
function integerValue(type, text, at, out, offset, machine) {
  const quick = quickInteger(type, text, out, offset);
  if (quick) return quick;
  const literal = integerLiteral(text, at, machine);
  if (literal.error) return literal;
  // (a character literal is its char's byte in any of the char types)
  if (literal.char && isChar(type)) {
    const byte = big(literal.byte);
    out[offset] = literal.byte;
    return { value: type.min < 0n ? BigInt.asIntN(8, byte) : byte, char: true };
  }
  const { value } = literal;
  if (value < type.min || value > type.max) {
    const bits = type.size * 8;
    const stored = type.min < 0n ? BigInt.asIntN(bits, value) : BigInt.asUintN(bits, value);
    return {
      error: {
        at,
        key: 'writerOutOfRange',
        params: { value: String(value), type: type.name, min: String(type.min), max: String(type.max),
          stored: String(stored), bits },
      },
    };
  }
  integerBytes(value, type.size, out, offset);
  return { value, char: !!literal.char };
}

// The format that a constant of a suffix is of, before it is given to a
// row's type: f, a float; l, a long double as the course's compilers for
// x86 (MinGW, gcc) have it, x87's extended format with 64 bits of
// precision. (Its layout here is the writer's own: only its value counts.)
const SUFFIXED = { f: TYPE.get('float'), l: { size: 10, precision: 64, exponentBits: 15 } };

// The exact value that bits of a format hold, as a fraction.
function heldReal(bits, format) {
  const { kind, sign } = fields(bits, format);
  if (kind === 'infinity') return { negative: sign === 1, special: 'inf' };
  if (kind === 'nan') return { negative: sign === 1, special: 'nan' };
  return heldFraction(exactValue(bits, format));
}

// The bits of a real constant in type, and what that constant is: the
// exact value read, and the value given to the type (a constant with a
// suffix is of the suffix's type first, as in C: 3.14f in a double is the
// float 3.14 widened). Or an error.
function realBits(type, text, at) {
  const real = realLiteral(text, at);
  if (real.error) return real;
  const suffixed = SUFFIXED[real.suffix];
  const given = suffixed && suffixed !== type && !real.special ? heldReal(roundReal(real, suffixed).bits, suffixed) : real;
  return { real, bits: roundReal(given, type).bits };
}

// One value of float or double: { bits } (its bytes written into out at
// offset) or an error.
function realValue(type, text, at, out, offset) {
  const quick = quickRealBits(type, text);
  if (quick !== undefined) {
    for (let i = 0; i < type.size; i++) out[offset + i] = scratch.getUint8(i);
    return { bits: quick };
  }
  const read = realBits(type, text, at);
  if (read.error) return read;
  integerBytes(read.bits, type.size, out, offset);
  return { bits: read.bits };
}

// What a real constant, read as a value of the type name, became: { held,
// note, error } where held is the exact decimal of what the type holds,
// and note what it became: 'exact', 'rounded' (error: the difference, as
// [significand, power of ten]), 'infinity' (beyond the type's range),
// 'zero' (below half its smallest subnormal), 'nan'. (Apart from readRow:
// only the value chosen needs it.)
export function realFacts(name, text) {
  const type = TYPE.get(name);
  const { real, bits, error: fault } = realBits(type, text.replace(/^\u2212/, '-'), 0);
  if (fault) return { error: fault };
  const { kind } = fields(bits, type);
  if (real.special) return { held: shortestText(bits, type), note: real.special === 'nan' ? 'nan' : 'exact' };
  if (kind === 'infinity') return { held: shortestText(bits, type), note: 'infinity' };
  const held = exactValue(bits, type);
  if (kind === 'zero' && (real.tiny || real.numerator !== 0n)) return { held: heldDecimal(held), note: 'zero' };
  const error = real.tiny || real.huge ? null : difference(heldFraction(held), real);
  return { held: heldDecimal(held), note: error ? 'rounded' : 'exact', error };
}

// The most values in a row: a file of 64 KiB as chars.
export const VALUES_LIMIT = 65536;
// The longest value's text.
export const VALUE_LIMIT = 1200;

// A row: { type, text }. Its values: { values: [{ text, at, ... }], bytes,
// size (of a value), hint? } or { error }, the first error of the row; a
// hint is a note on a row that C reads, but not as it was likely meant. A
// string row holds one string literal.
export function readRow({ type: name, text: typed }) {
  // (the page's own minus sign, U+2212, copied from its readings, is a
  // minus; outside a quote only, and one character for one)
  const text = typed.replace(/\u2212(?=(?:[^'"]|'[^']*'|"[^"]*")*$)/g, '-');
  const type = TYPE.get(name);
  if (!type) return { error: { at: 0, key: 'writerNoType', params: { type: name } } };
  if (type.kind === 'string') {
    const lead = text.length - text.trimStart().length;
    const body = text.trim();
    if (!body.startsWith('"')) return { error: { at: lead, key: 'writerStringQuotes' } };
    const literal = literalBytes(body, 1, '"');
    if (literal.error) return { error: { ...literal.error, at: lead + literal.error.at } };
    if (literal.end !== body.length) return { error: { at: lead + literal.end, key: 'writerOneString' } };
    const bytes = Uint8Array.from(type.zero ? [...literal.bytes, 0] : literal.bytes);
    return { values: [{ text: body, at: lead }], bytes, size: bytes.length };
  }
  if (!text.trim()) return { error: { at: 0, key: 'writerEmptyRow' } };
  const split = splitValues(text);
  if (split.error) return split;
  const { parts } = split;
  if (parts.length > VALUES_LIMIT) {
    return { error: { at: parts[VALUES_LIMIT].at, key: 'writerTooManyValues', params: { limit: VALUES_LIMIT } } };
  }
  const readValue = type.kind === 'integer' ? integerValue : realValue;
  const values = new Array(parts.length);
  const bytes = new Uint8Array(parts.length * type.size);
  for (let i = 0; i < parts.length; i++) {
    const { text: part, at } = parts[i];
    if (!part) return { error: { at, key: 'writerEmptyValue' } };
    // (a number of thousands of digits would take a while to read, at
    // every keystroke; the longest that the page itself writes, a
    // double's exact value, is 1,077 characters)
    if (part.length > VALUE_LIMIT) return { error: { at, key: 'writerValueTooLong', params: { limit: VALUE_LIMIT } } };
    const value = readValue(type, part, at, bytes, i * type.size);
    if (value.error) return { error: value.error };
    value.text = part;
    value.at = at;
    values[i] = value;
  }
  const read = { values, bytes, size: type.size };
  // (3,14 in a row of reals is two values, as C reads it: said, as a
  // learner who writes a decimal comma means one)
  if (type.kind === 'real') {
    const comma = /\d,\d/.exec(text);
    const after = comma && values.findIndex((value) => value.at === comma.index + 2);
    if (after > 0) {
      const [first, second] = [values[after - 1].text, values[after].text];
      read.hint = { at: comma.index + 1, key: 'writerDecimalComma',
        params: { pair: `${first},${second}`, first, second, point: `${first}.${second}` } };
    }
  }
  return read;
}

// One value as C reads it into a scalar of a record's: type is one of
// TYPES' integers or reals, or an integer type that rows do not have ({
// name, size, min, max }: a long, a long long); text is the value alone.
// Gives { bytes, constant } (the value as a C constant, for a program) or
// an error, at a place in text.
export function readScalar(type, text, machine = undefined) {
  const integer = type.kind ?? 'integer';
  const as = type.kind ? type : { ...type, kind: integer, minimum: Number(type.min), maximum: Number(type.max) };
  const value = text.replace(/\u2212/g, '-');
  if (!value) return { error: { at: 0, key: 'writerEmptyValue' } };
  if (value.length > VALUE_LIMIT) return { error: { at: 0, key: 'writerValueTooLong', params: { limit: VALUE_LIMIT } } };
  const bytes = new Uint8Array(as.size);
  const read = (as.kind === 'integer' ? integerValue : realValue)(as, value, 0, bytes, 0, machine);
  if (read.error) return read;
  read.text = value;
  return { bytes, constant: cConstant(as, read) };
}

// The bytes of value i of a row read.
export const valueBytes = (read, i) => read.bytes.subarray(i * read.size, (i + 1) * read.size);

// The whole file of rows: { bytes, groups: [{ row, offset, size }], error,
// row } where error is the first row's error (and row its index): nothing
// is to be written then. read: the rows' readRow, where they are read
// already.
export function writeFile(rows, read = rows.map(readRow)) {
  const failed = read.findIndex((r) => r.error);
  if (failed >= 0) return { error: read[failed].error, row: failed, read };
  const size = read.reduce((sum, r) => sum + r.bytes.length, 0);
  const bytes = new Uint8Array(size);
  const groups = [];
  let offset = 0;
  read.forEach((r, row) => {
    bytes.set(r.bytes, offset);
    groups.push({ row, offset, size: r.bytes.length });
    offset += r.bytes.length;
  });
  return { bytes, groups, read };
}

// --- A file read back as values ---------------------------------------------

// The most rows in the writer.
export const ROWS_LIMIT = 256;

// The most values in a row of a file opened (a row's field holds its text
// whole, and is laid out anew at each keystroke).
export const OPENED_ROW = 1024;

// The bytes of a file as rows of one type: its whole values in rows of up
// to OPENED_ROW values (a string type: the bytes as one string), and a
// rest too short for a value, or a value that no literal can give (a NaN
// other than C's own), as unsigned char. Where that would make more than
// ROWS_LIMIT rows, the whole file as rows of unsigned char, each marked
// asBytes. Each row: { type, text, read }, read what readRow reads in it
// (made here at once: a file opened is read but once).
export function readFileAs(bytes, name) {
  const reading = readingFileAs(bytes, name);
  for (;;) {
    const step = reading.next();
    if (step.done) return step.value;
  }
}

// The same, a slice at a time: a generator that yields after every
// SLICE values read, and returns the rows (so that a page can read a
// long file between its frames).
const SLICE = 1024;
export function* readingFileAs(bytes, name) {
  const type = TYPE.get(name);
  if (type.kind === 'string') {
    const zero = type.zero && bytes.length && bytes[bytes.length - 1] === 0;
    const body = zero ? bytes.subarray(0, -1) : bytes;
    const row = { type: zero ? 'string' : 'string without zero', text: `"${cString(body)}"` };
    return [{ ...row, read: readRow(row) }];
  }
  const rows = [];
  let row = null; // the last row: { type, size, from, texts, values, length }
  const end = (to) => {
    if (!row) return;
    const text = row.texts.join(', ');
    rows.push({ type: row.type, text, read: { values: row.values, bytes: bytes.slice(row.from, to), size: row.size } });
  };
  // A value of typeName, whose bytes begin at offset from.
  const push = (typeName, from, text, value) => {
    if (row?.type !== typeName || row.values.length === OPENED_ROW) {
      end(from);
      row = { type: typeName, size: typeOf(typeName).size, from, texts: [], values: [], length: -2 };
    }
    row.texts.push(text);
    value.text = text;
    value.at = row.length + 2; // (past the comma and space before it)
    row.length += text.length + 2;
    row.values.push(value);
  };
  const byte = (at) => push('unsigned char', at, `0x${hex2(bytes[at])}`, { value: big(bytes[at]), char: false });
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const whole = bytes.length - (bytes.length % type.size);
  const signed = type.min < 0n;
  const read = {
    1: (i) => (signed ? view.getInt8(i) : view.getUint8(i)),
    2: (i) => (signed ? view.getInt16(i, true) : view.getUint16(i, true)),
    4: (i) => (type.kind === 'real' ? view.getFloat32(i, true) : signed ? view.getInt32(i, true) : view.getUint32(i, true)),
    8: (i) => view.getFloat64(i, true),
  }[type.size];
  // (C's own NaN, and its negation, are the only NaNs that a literal gives)
  const quiet = type.size === 4 ? 0x7fc00000n : 0x7ff8000000000000n;
  for (let i = 0; i < whole; i += type.size) {
    if (i && i % (SLICE * type.size) === 0) yield;
    const number = read(i);
    if (type.kind === 'integer') {
      const char = isChar(type) && bytes[i] >= 0x20 && bytes[i] <= 0x7e;
      push(name, i, char ? `'${cCharacter(bytes[i], "'")}'` : String(number), { value: big(number), char });
    } else if (!Number.isNaN(number)) {
      push(name, i, shortestOf(number, type), { bits: numberBits(number, type.size) });
    } else {
      const bits = bytesValue(bytes.subarray(i, i + type.size));
      const magnitude = bits & ~(1n << big(type.size * 8 - 1));
      if (magnitude === quiet) push(name, i, bits === magnitude ? 'nan' : '-nan', { bits });
      else for (let b = i; b < i + type.size; b++) byte(b);
    }
  }
  for (let b = whole; b < bytes.length; b++) byte(b);
  end(bytes.length);
  if (rows.length <= ROWS_LIMIT) return rows;
  const asBytes = [];
  row = null;
  rows.length = 0;
  for (let b = 0; b < bytes.length; b++) byte(b);
  end(bytes.length);
  for (const each of rows) asBytes.push({ ...each, asBytes: true });
  return asBytes;
}

// --- The bits of a value ------------------------------------------------------

// The bits of bytes as a value of type: each bit from the most
// significant, with its field: 'sign', 'exponent', 'fraction' (float and
// double), 'sign' and 'value' (the signed integers), 'value' else. Bit i
// of the picture is bit (size*8 - 1 - i) of the value, in byte
// (size - 1 - floor(i / 8)) of the file's order.
export function bitsOf(bytes, name) {
  const type = TYPE.get(name);
  const bits = bytesValue(bytes);
  const count = bytes.length * 8;
  const fields = [];
  for (let i = 0; i < count; i++) {
    const bit = Number((bits >> big(count - 1 - i)) & 1n);
    let field = 'value';
    if (type.kind === 'real') field = i === 0 ? 'sign' : i <= type.exponentBits ? 'exponent' : 'fraction';
    else if (type.kind === 'integer' && type.min < 0n && i === 0) field = 'sign';
    fields.push({ bit, field });
  }
  return fields;
}

// bytes with bit i of the picture (from the most significant) flipped.
export function flipBit(bytes, i) {
  const flipped = Uint8Array.from(bytes);
  const from = bytes.length * 8 - 1 - i;
  flipped[from >> 3] ^= 1 << (from & 7);
  return flipped;
}

// The value that bytes hold as type, as a text to type: { text, bits }.
export function valueText(bytes, name) {
  const type = TYPE.get(name);
  const bits = bytesValue(bytes);
  if (type.kind === 'real') return { text: shortestText(bits, type), bits };
  const value = type.min < 0n ? BigInt.asIntN(type.size * 8, bits) : bits;
  return { text: String(value), bits };
}
