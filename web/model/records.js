// Records: a struct laid out as each target's C compiler lays it out. A
// field is at the first offset past the one before that is a multiple of
// its alignment; the struct is as aligned as its most aligned field, and
// its size a multiple of that (the padding at its end is what makes an
// array of them). What differs between targets is the size of long and
// the alignment of double and long long inside a struct; and the order of
// a value's bytes.

import { integerLiteral, typeOf } from './c-constants.js';
import { readRow, readScalar } from './writer.js';

// The targets that the project builds for, the course's machine first.
// long double is left out: its size differs even between compilers for one
// target.
// charSigned: whether plain char is signed there (on ARM64 and s390x Linux
// it is unsigned, as their ABIs say); largest: the largest object that its
// compilers take (PTRDIFF_MAX: half of the address space).
const HALF_4G = 2 ** 31 - 1;
const HALF_64 = 2 ** 63 - 1;
export const TARGETS = [
  { name: 'i686-windows', long: 4, wide: 8, endian: 'little', charSigned: true, largest: HALF_4G }, // MinGW and MSVC alike
  { name: 'x86_64-windows', long: 4, wide: 8, endian: 'little', charSigned: true, largest: HALF_64 },
  { name: 'x86_64-linux', long: 8, wide: 8, endian: 'little', charSigned: true, largest: HALF_64 },
  { name: 'aarch64-linux', long: 8, wide: 8, endian: 'little', charSigned: false, largest: HALF_64 },
  { name: 's390x-linux', long: 8, wide: 8, endian: 'big', charSigned: false, largest: HALF_64 },
  { name: 'wasm32-wasi', long: 4, wide: 8, endian: 'little', charSigned: true, largest: HALF_4G },
  // (the System V ABI of i386 aligns double and long long at 4 in a struct)
  { name: 'i686-linux', long: 4, wide: 4, endian: 'little', charSigned: true, largest: HALF_4G },
];
export const TARGET = new Map(TARGETS.map((target) => [target.name, target]));
export const targetOf = (name) => TARGET.get(name);

// A scalar type's { size, align } on a target.
export function scalar(type, target) {
  switch (type) {
    case 'char': case 'signed char': case 'unsigned char': case '_Bool': return { size: 1, align: 1 };
    case 'short': case 'unsigned short': return { size: 2, align: 2 };
    case 'int': case 'unsigned int': case 'float': return { size: 4, align: 4 };
    case 'long': case 'unsigned long': return { size: target.long, align: target.long };
    case 'long long': case 'unsigned long long': case 'double': return { size: 8, align: target.wide };
    default: return null;
  }
}
export const SCALARS = ['char', 'signed char', 'unsigned char', '_Bool', 'short', 'unsigned short', 'int',
  'unsigned int', 'long', 'unsigned long', 'long long', 'unsigned long long', 'float', 'double'];

// The layout of a struct's fields on a target: { size, align, fields:
// [{ name, offset, size, align, count, type, layout? }], padding: [{ offset,
// size }] }. A field: { name, type, count? } where type is a scalar's name
// or { fields } (a nested struct), count an array's length.
export function layout(fields, targetName) {
  const target = TARGET.get(targetName);
  const placed = [];
  const padding = [];
  let offset = 0;
  let align = 1;
  for (const field of fields) {
    const inner = typeof field.type === 'string' ? null : layout(field.type.fields, targetName);
    const one = inner ? { size: inner.size, align: inner.align } : scalar(field.type, target);
    if (!one) throw new Error(`no type ${field.type}`);
    const at = Math.ceil(offset / one.align) * one.align;
    if (at > offset) padding.push({ offset, size: at - offset });
    const count = field.count ?? 1;
    placed.push({ name: field.name, offset: at, size: one.size * count, align: one.align, count, type: field.type,
      ...(inner ? { layout: inner } : {}) });
    offset = at + one.size * count;
    align = Math.max(align, one.align);
  }
  const size = Math.ceil(offset / align) * align;
  if (size > offset) padding.push({ offset, size: size - offset });
  return { size, align, fields: placed, padding };
}

// --- A struct as C declares it ----------------------------------------------

// The words of the scalar types, and each spelling that C takes for one
// of them.
const TYPE_WORDS = new Set(['signed', 'unsigned', 'char', 'short', 'int', 'long', 'float', 'double', '_Bool']);
function scalarNamed(words) {
  let name = words.join(' ').replace(/^signed (short|long long|long|int)/, '$1').replace(/^(unsigned |)(short|long long|long) int$/, '$1$2');
  if (name === 'signed') name = 'int';
  if (name === 'unsigned') name = 'unsigned int';
  return SCALARS.includes(name) ? name : null;
}
// C's keywords (C11), and the macros of the headers that the page's
// program includes that a name would stand for: none of them can be a
// field's or a struct's name.
const KEYWORDS = new Set(['auto', 'break', 'case', 'char', 'const', 'continue', 'default', 'do', 'double', 'else',
  'enum', 'extern', 'float', 'for', 'goto', 'if', 'inline', 'int', 'long', 'register', 'restrict', 'return', 'short',
  'signed', 'sizeof', 'static', 'struct', 'switch', 'typedef', 'union', 'unsigned', 'void', 'volatile', 'while',
  '_Alignas', '_Alignof', '_Atomic', '_Bool', '_Complex', '_Generic', '_Imaginary', '_Noreturn', '_Static_assert',
  '_Thread_local']);
const MACROS = new Set(['NULL', 'EOF', 'stdin', 'stdout', 'stderr', 'BUFSIZ', 'FILENAME_MAX', 'FOPEN_MAX', 'L_tmpnam',
  'SEEK_SET', 'SEEK_CUR', 'SEEK_END', 'TMP_MAX', '_IOFBF', '_IOLBF', '_IONBF', 'INFINITY', 'NAN', 'HUGE_VAL',
  'HUGE_VALF', 'HUGE_VALL', 'FP_NAN', 'FP_INFINITE', 'FP_ZERO', 'FP_SUBNORMAL', 'FP_NORMAL', 'FP_ILOGB0',
  'FP_ILOGBNAN', 'MATH_ERRNO', 'MATH_ERREXCEPT', 'math_errhandling']);
// The longest name taken (C asks compilers for 63 significant characters).
export const NAME_LIMIT = 63;

// The most fields, elements of an array, structs within structs.
export const FIELDS_LIMIT = 64;
export const COUNT_LIMIT = 1024;
const DEPTH_LIMIT = 4;

// A struct declared in C ("struct student { char name[10]; short age; };"):
// { name, fields } as layout takes them (a nested struct's own tag is left
// out: only its fields count), or { error: { at, key, params } }. Comments
// are spaces, as in C.
export function parseStruct(text) {
  let at = 0;
  const fault = (key, params = {}) => ({ fault: { at, key, params } });
  function skip() {
    for (;;) {
      while (at < text.length && /\s/.test(text[at])) at++;
      if (text.startsWith('/*', at)) {
        const end = text.indexOf('*/', at + 2);
        if (end < 0) throw fault('recordUnclosedComment');
        at = end + 2;
      } else if (text.startsWith('//', at)) {
        const end = text.indexOf('\n', at);
        at = end < 0 ? text.length : end;
      } else {
        return;
      }
    }
  }
  function word() {
    skip();
    const found = /[A-Za-z_]\w*/y;
    found.lastIndex = at;
    const match = found.exec(text);
    return match ? match[0] : null;
  }
  // A name for a struct or a field: none of C's keywords, nor a macro that
  // the program's headers define, and not too long.
  function named(name) {
    if (name.length > NAME_LIMIT) throw fault('recordNameTooLong', { limit: NAME_LIMIT });
    if (KEYWORDS.has(name)) throw fault('recordKeyword', { name });
    if (MACROS.has(name)) throw fault('recordMacro', { name });
    return name;
  }
  function expect(what) {
    skip();
    if (!text.startsWith(what, at)) throw fault('recordExpected', { what });
    at += what.length;
  }
  function body(depth) {
    if (depth > DEPTH_LIMIT) throw fault('recordTooDeep', { limit: DEPTH_LIMIT });
    expect('{');
    const fields = [];
    for (;;) {
      skip();
      if (text[at] === '}') break;
      member(depth, fields);
    }
    if (!fields.length) throw fault('recordNoFields');
    at += 1;
    return fields;
  }
  // One member's declaration: its type, then one or more names (double
  // re, im;), each one's field.
  function member(depth, fields) {
    const start = at;
    let type;
    const first = word();
    if (first === 'struct') {
      at += 'struct'.length;
      const tag = word();
      if (tag) {
        named(tag);
        at += tag.length;
      }
      type = { fields: body(depth + 1) };
    } else if (['union', 'enum', 'typedef'].includes(first)) {
      throw fault(first === 'union' ? 'recordUnion' : first === 'enum' ? 'recordEnum' : 'recordTypedef');
    } else {
      const words = [];
      for (let next = word(); next && TYPE_WORDS.has(next); next = word()) {
        words.push(next);
        at += next.length;
      }
      type = scalarNamed(words);
      if (!type) {
        const named = words.length ? words.join(' ') : word();
        // (its size is not the machine's alone: said so)
        if (named === 'long double') {
          at = start;
          skip();
          throw fault('recordLongDouble');
        }
        at = start;
        skip();
        throw named ? fault('recordNoType', { type: named }) : fault('recordExpected', { what: 'type' });
      }
    }
    for (;;) {
      skip();
      // (a pointer's bytes are an address, which means nothing in a file)
      if (text[at] === '*') throw fault('recordPointer');
      const name = word();
      if (!name) throw fault('recordExpected', { what: 'name' });
      named(name);
      if (fields.some((field) => field.name === name)) throw fault('recordSameName', { name });
      if (fields.length === FIELDS_LIMIT) throw fault('recordTooManyFields', { limit: FIELDS_LIMIT });
      at += name.length;
      skip();
      if (text[at] === ':') throw fault('recordBitfield');
      let count;
      if (text[at] === '[') {
        at += 1;
        skip();
        // (a length as C writes an integer constant: decimal, octal after a
        // 0, hexadecimal after 0x; 010 is 8)
        const digits = /^(?:0[xX][0-9A-Fa-f]+|[0-9]+)[uUlL]*/.exec(text.slice(at, at + 24))?.[0];
        const body = digits?.replace(/[uUlL]+$/, '');
        count = !body ? NaN : /^0[xX]/.test(body) ? Number.parseInt(body.slice(2), 16)
          : /^0[0-7]*$/.test(body) ? Number.parseInt(body, 8) : /^0/.test(body) ? NaN : Number(body);
        if (!(count >= 1 && count <= COUNT_LIMIT)) throw fault('recordCount', { limit: COUNT_LIMIT });
        at += digits.length;
        expect(']');
      }
      fields.push({ name, type, ...(count ? { count } : {}) });
      skip();
      if (text[at] !== ',') break;
      at += 1;
    }
    expect(';');
  }
  try {
    const first = word();
    if (first === 'typedef') throw fault('recordTypedef');
    if (first === 'union') throw fault('recordUnion');
    if (first === 'enum') throw fault('recordEnum');
    if (first !== 'struct') throw fault('recordExpected', { what: 'struct' });
    at += 'struct'.length;
    const name = word();
    if (name) {
      named(name);
      at += name.length;
    }
    const fields = body(0);
    skip();
    if (text[at] === ';') at += 1;
    skip();
    if (at < text.length) throw fault('recordAfter');
    return { name: name ?? null, fields };
  } catch (thrown) {
    if (thrown.fault) return { error: thrown.fault };
    throw thrown;
  }
}

// --- Records of values ------------------------------------------------------

// The most records of a row, and the most bytes that they take (a struct
// alone among them), as the writer opens 64 KiB; braces within braces.
export const RECORDS_LIMIT = 256;
export const BYTES_LIMIT = 64 << 10;
const BRACES_LIMIT = DEPTH_LIMIT + 3; // (the records, each record, its structs, an array, a scalar's own)

// Where a struct is too large on a target: a fault at its declaration's
// start ({ at, key, params }), or null. No compiler of a 32-bit target takes
// an object of 2 GiB; the page takes 64 KiB.
export function sizeFault(fields, targetName) {
  const target = TARGET.get(targetName);
  const { size } = layout(fields, targetName);
  const machine = targetName;
  if (size > target.largest) return { at: 0, key: 'recordBeyondObject', params: { size, machine, limit: target.largest } };
  if (size > BYTES_LIMIT) return { at: 0, key: 'recordTooLarge', params: { size, machine, limit: BYTES_LIMIT } };
  return null;
}

// A text with its comments made spaces (its offsets kept), outside quotes;
// or a fault at a comment never closed.
function blankComments(text) {
  let out = '';
  for (let at = 0; at < text.length;) {
    const c = text[at];
    if (c === '"' || c === "'") {
      let end = at + 1;
      while (end < text.length && text[end] !== c) end += text[end] === '\\' ? 2 : 1;
      out += text.slice(at, end + 1);
      at = end + 1;
    } else if (text.startsWith('/*', at)) {
      const end = text.indexOf('*/', at + 2);
      if (end < 0) return { error: { at, key: 'recordUnclosedComment', params: {} } };
      out += text.slice(at, end + 2).replace(/[^\n]/g, ' ');
      at = end + 2;
    } else if (text.startsWith('//', at)) {
      const end = text.indexOf('\n', at);
      const stop = end < 0 ? text.length : end;
      out += ' '.repeat(stop - at);
      at = stop;
    } else {
      out += c;
      at += 1;
    }
  }
  return { text: out };
}

// An initializer as C writes one: { at, text } for a value, { at, items }
// for a list in braces; either may come after a designator, { at, name }
// (.name =) or { at, index } ([2] =), as designator. The records are a
// list of them, separated by commas (a comma may end each list); comments
// are spaces.
function readInitializers(typed) {
  const blanked = blankComments(typed);
  if (blanked.error) return blanked;
  const { text } = blanked;
  let at = 0;
  const fault = (key, params = {}) => ({ fault: { at, key, params } });
  const skip = () => {
    while (at < text.length && /\s/.test(text[at])) at++;
  };
  function list(close, depth) {
    if (depth > BRACES_LIMIT) throw fault('recordInitDeep', { limit: BRACES_LIMIT });
    const items = [];
    for (;;) {
      skip();
      if (close && text[at] === close) return items;
      if (!close && at === text.length && items.length) return items;
      items.push(item(depth));
      skip();
      if (text[at] === ',') {
        at += 1;
      } else if ((close && text[at] !== close) || (!close && at < text.length)) {
        throw fault('recordExpected', { what: close ? 'comma-or-close' : ',' });
      }
    }
  }
  // A designator before an initializer: .name = or [index] = (one
  // level: .a.b = is written .a = { .b = … } here), or null.
  function designator() {
    skip();
    const start = at;
    let found = null;
    const name = /\.\s*([A-Za-z_]\w*)/y;
    const index = /\[\s*(0[xX][0-9A-Fa-f]+|[0-9]+)\s*\]/y;
    name.lastIndex = at;
    index.lastIndex = at;
    const named = name.exec(text);
    const indexed = !named && index.exec(text);
    if (named) {
      found = { at: start, name: named[1] };
      at = name.lastIndex;
    } else if (indexed) {
      found = { at: start, index: Number(indexed[1]) };
      at = index.lastIndex;
    } else {
      return null;
    }
    skip();
    if (text[at] === '.' || text[at] === '[') throw fault('recordDesignatorChain');
    if (text[at] !== '=') throw fault('recordExpected', { what: '=' });
    at += 1;
    return found;
  }
  function item(depth) {
    const designated = designator();
    const value = bare(depth);
    return designated ? { ...value, designator: designated } : value;
  }
  function bare(depth) {
    skip();
    const start = at;
    if (text[at] === '{') {
      at += 1;
      const items = list('}', depth + 1);
      at += 1;
      return { at: start, items };
    }
    // (a value ends at a comma or a brace outside its quotes)
    while (at < text.length && !',{}'.includes(text[at])) {
      if (text[at] === '"' || text[at] === "'") {
        const quote = text[at];
        const opened = at;
        for (at += 1; at < text.length && text[at] !== quote; at += text[at] === '\\' ? 2 : 1);
        if (at >= text.length) {
          at = opened; // (the fault is the quote never closed)
          throw fault(quote === '"' ? 'writerUnclosedString' : 'writerUnclosedChar');
        }
      }
      at += 1;
    }
    const value = text.slice(start, at).trimEnd();
    if (!value) throw fault('writerEmptyValue');
    return { at: start, text: value };
  }
  try {
    return { items: list(null, 0) };
  } catch (thrown) {
    if (thrown.fault) return { error: thrown.fault };
    throw thrown;
  }
}

// The type that a value of a scalar is read as, on a target.
function readAs(type, target) {
  // (plain char is unsigned where the target says so: 200 fits, -1 does not)
  if (type === 'char' && !target.charSigned) return { ...typeOf('unsigned char'), name: 'char' };
  if (type === 'long' || type === 'long long') {
    const bits = BigInt((type === 'long' ? target.long : 8) * 8);
    return { name: type, size: Number(bits / 8n), min: -(1n << (bits - 1n)), max: (1n << (bits - 1n)) - 1n };
  }
  if (type === 'unsigned long' || type === 'unsigned long long') {
    const bits = BigInt((type === 'unsigned long' ? target.long : 8) * 8);
    return { name: type, size: Number(bits / 8n), min: 0n, max: (1n << bits) - 1n };
  }
  return typeOf(type);
}
const isChar = (type) => type === 'char' || type === 'signed char' || type === 'unsigned char';

// A constant of 64 bits as C takes it without a warning: a decimal past
// long long's range with a u (an unsigned type), long long's least as an
// expression (9223372036854775808 is no signed constant).
function wideConstant(type, read) {
  if (read.bytes.length !== 8 || type === 'double' || !/^[+-]?[0-9]/.test(read.constant) || /^[+-]?0[xX]/.test(read.constant)) {
    return read.constant;
  }
  const bits = read.bytes.reduceRight((value, byte) => (value << 8n) | BigInt(byte), 0n);
  const value = type.startsWith('unsigned') ? bits : BigInt.asIntN(64, bits);
  if (value === -(1n << 63n)) return '(-9223372036854775807 - 1)';
  if (value > (1n << 63n) - 1n && !/[uU]/.test(read.constant)) return `${value}u`;
  return read.constant;
}

// An integer constant in a real field, as C converts it: its value as an
// integer first (-0 is the int 0, so +0.0; -1u is 4294967295), then that
// value rounded to the real; any other text as it is.
function realOfInteger(type, text, target) {
  if (!['float', 'double'].includes(type) || !/^[+-]?(0[xX][0-9A-Fa-f]+|[0-9]+)[uUlL]*$/.test(text)) return text;
  const literal = integerLiteral(text, 0, target);
  return literal.error ? text : String(literal.value);
}

// A _Bool's value: 0 or 1, as C converts a number to it (0 for a zero of
// either sign, 1 for any other).
function boolValue(text) {
  const integer = readScalar(readAs('long long', { long: 8 }), text);
  const read = integer.error ? readScalar(typeOf('double'), text) : integer;
  if (read.error) return read;
  const zero = read.bytes.every((byte, i) => byte === 0 || (!integer.error ? false : i === 7 && byte === 0x80));
  return { bytes: Uint8Array.of(zero ? 0 : 1), constant: read.constant };
}

// Records of a struct's fields, typed as C initializers ("{ "Ada", 20 },
// { "Bob", 19 }"), laid out as target lays them out: { count, size, bytes,
// layout, assignments } where bytes are fwrite's of the array (its padding
// zero, as the program below makes it) and assignments what the program
// sets, [{ place: '[0].name', constant } or { place, string, length }]; or
// { error: { at, key, params } }. Initializers fewer than the fields or
// the elements leave them zero, as in C; more are refused.
export function readRecords(fields, text, targetName) {
  const target = TARGET.get(targetName);
  const laid = layout(fields, targetName);
  const tooLarge = sizeFault(fields, targetName);
  if (tooLarge) return { error: tooLarge, ofStruct: true };
  const initializers = readInitializers(text);
  if (initializers.error) return initializers;
  // (each record at its place: [2] = { … } puts one there, after zero ones)
  const placedRecords = [];
  let next = 0;
  for (const record of initializers.items) {
    const d = record.designator;
    if (d?.name !== undefined) return { error: { at: d.at, key: 'recordDesignatorField', params: { name: d.name, place: 'r' } } };
    if (d) next = d.index;
    if (next >= RECORDS_LIMIT) return { error: { at: record.at, key: 'recordTooMany', params: { limit: RECORDS_LIMIT } } };
    if (placedRecords[next]) return { error: { at: record.at, key: 'recordTwice', params: { place: `r[${next}]` } } };
    placedRecords[next] = record;
    next += 1;
  }
  const records = Array.from({ length: placedRecords.length }, (_, r) => placedRecords[r] ?? { at: 0, items: [] });
  // (64 KiB of records at most, as one struct alone)
  const most = Math.max(1, Math.floor(BYTES_LIMIT / laid.size));
  if (records.length > most) {
    return { error: { at: records[most].at, key: 'recordsTooMuch', params: { count: most, size: laid.size, limit: BYTES_LIMIT } } };
  }
  const bytes = new Uint8Array(laid.size * records.length);
  const assignments = [];
  const fault = (at, key, params = {}) => ({ fault: { at, key, params } });
  function scalarInto(type, item, offset, place) {
    // (a scalar's value may stand in braces of its own)
    const value = item.items?.length === 1 ? item.items[0] : item;
    if (!value.text) throw fault(item.at, 'recordScalarList', { place });
    const typed = realOfInteger(type, bareValue(value.text), target);
    const read = type === '_Bool' ? boolValue(typed) : readScalar(readAs(type, target), typed, target);
    if (read.error) {
      // (a range said of the machine chosen, whose long may be another's)
      const error = read.error.key === 'writerOutOfRange'
        ? { ...read.error, key: 'recordOutOfRange', params: { ...read.error.params, machine: target.name } } : read.error;
      throw { fault: { ...error, at: value.at + error.at } };
    }
    const own = target.endian === 'big' ? read.bytes.slice().reverse() : read.bytes;
    bytes.set(own, offset);
    assignments.push({ place, constant: type === '_Bool' ? (read.bytes[0] ? '1' : '0') : wideConstant(type, read) });
  }
  function oneInto(field, item, offset, place) {
    if (field.layout) structInto(field.layout, item, offset, place);
    else scalarInto(field.type, item, offset, place);
  }
  // A value's string literal, its pieces joined as C joins them ("ab" "cd"
  // is "abcd"): { at, text, length }; null where the value is no string; a
  // fault where a piece ends in an escape that the next would lengthen.
  function stringOf(value) {
    if (!value?.text?.startsWith('"')) return null;
    const pieces = value.text.match(/^("(?:[^"\\]|\\.)*"\s*)+$/) && value.text.match(/"(?:[^"\\]|\\.)*"/g);
    if (!pieces || pieces.length === 1) return { at: value.at, text: value.text, length: value.text.length };
    const inner = pieces.map((piece) => piece.slice(1, -1));
    if (inner.slice(0, -1).some((piece) => /\\(x[0-9A-Fa-f]*|[0-7]{1,2})$/.test(piece))) {
      return fault(value.at, 'recordStringPieces');
    }
    return { at: value.at, text: `"${inner.join('')}"`, length: value.text.length };
  }
  // A scalar's value as C reads it, its parentheses and the spaces after
  // its sign left out: (1), - 1 and -(1) are -1 or 1.
  function bareValue(text) {
    let bare = text;
    for (let before = ''; before !== bare;) {
      before = bare;
      bare = bare.replace(/^\(\s*([\s\S]*?)\s*\)$/, '$1').replace(/^([+-])\s*\(\s*([\s\S]*?)\s*\)$/, '$1$2')
        .replace(/^([+-])\s+/, '$1');
    }
    return bare;
  }
  // A real typed with a decimal comma ("9,5"), which C reads as two values.
  function decimalComma(field, value) {
    if (!['float', 'double'].includes(field.type) || field.array || !/^[+-]?[0-9]+$/.test(value?.text ?? '')) return;
    const second = /^,([0-9]+)/.exec(text.slice(value.at + value.text.length))?.[1];
    if (second === undefined) return;
    throw fault(value.at, 'recordDecimalComma', { typed: `${value.text},${second}`, first: value.text, second,
      point: `${value.text}.${second}` });
  }
  // The items of a list placed as C places them: each at the place its
  // designator names, or else at the one after the last placed, from 0
  // (count places, named the fields' names where there are any); a place
  // given twice is refused (C warns of it), so is one past the end.
  function placed(items, count, names, place, check = () => {}) {
    const at = new Array(count);
    // (a real's decimal comma is said first: it is why there are too many)
    let first = null;
    try {
      placing(items, count, names, place, at);
    } catch (thrown) {
      first = thrown;
    }
    at.forEach((value, i) => check(value, i));
    if (first) throw first;
    return at;
  }
  function placing(items, count, names, place, at) {
    let next = 0;
    for (const value of items) {
      const d = value.designator;
      if (d) {
        next = d.name !== undefined ? names?.indexOf(d.name) ?? -1 : d.index;
        if (d.name !== undefined && !names) throw fault(d.at, 'recordDesignatorField', { name: d.name, place });
        if (next < 0) throw fault(d.at, 'recordNoField', { name: d.name, place });
        if (next >= count) throw fault(d.at, 'recordIndexPast', { index: next, count, place });
        if (names && d.index !== undefined) throw fault(d.at, 'recordDesignatorIndex', { place });
      }
      if (next >= count) throw fault(value.at, 'recordTooManyValues', { place, count });
      if (at[next]) throw fault(value.at, 'recordTwice', { place: names ? `${place}.${names[next]}` : `${place}[${next}]` });
      at[next] = value;
      next += 1;
    }
  }
  function structInto(struct, item, base, place) {
    if (!item.items) throw fault(item.at, 'recordNotList', { place: place || '[ ]' });
    const values = placed(item.items, struct.fields.length, struct.fields.map((field) => field.name), place,
      (value, i) => decimalComma(struct.fields[i], value));
    struct.fields.forEach((field, i) => {
      const value = values[i];
      if (!value) return;
      const offset = base + field.offset;
      const named = `${place}.${field.name}`;
      if (!field.array) {
        oneInto(field, value, offset, named);
        return;
      }
      const one = field.size / field.count;
      // (a string may stand in braces of its own, and be written in pieces:
      // "ab" "cd" is "abcd")
      const string = isChar(field.type) && stringOf(value.items?.length === 1 && !value.items[0].designator
        ? value.items[0] : value);
      if (string?.fault) throw string;
      if (string) {
        const read = readRow({ type: 'string', text: string.text });
        // (the writer's rows hold one string each; here, after a string, the
        // next value or the record's end)
        const error = read.error?.key === 'writerOneString' ? { ...read.error, key: 'recordOneString' } : read.error;
        if (error) throw { fault: { ...error, at: string.at + Math.min(error.at, string.length - 1) } };
        // (the terminating zero where there is room for it, as C puts it)
        if (read.bytes.length - 1 > field.count) throw fault(value.at, 'recordStringTooLong', { place: named, count: field.count });
        const length = Math.min(read.bytes.length, field.count);
        bytes.set(read.bytes.subarray(0, length), offset);
        assignments.push({ place: named, string: string.text, length });
        return;
      }
      if (!value.items) throw fault(value.at, 'recordNotList', { place: named });
      placed(value.items, field.count, null, named).forEach((element, k) => element &&
        oneInto(field, element, offset + k * one, `${named}[${k}]`));
    });
  }
  // (a field is an array where it was declared one, [1] among them)
  const marked = (struct, declared) => ({ ...struct, fields: struct.fields.map((field, i) => ({ ...field,
    array: declared[i].count !== undefined,
    ...(field.layout ? { layout: marked(field.layout, declared[i].type.fields) } : {}) })) });
  const plan = marked(laid, fields);
  try {
    placedRecords.forEach((record, r) => record && structInto(plan, record, r * laid.size, `[${r}]`));
  } catch (thrown) {
    if (thrown.fault) return { error: thrown.fault };
    throw thrown;
  }
  return { count: records.length, size: laid.size, bytes, layout: laid, assignments };
}

// --- The C program that writes them -----------------------------------------

export const cName = (struct) => `struct ${struct.name ?? 'record'}`;

// The declaration of a struct's fields, indented by depth.
export function declaration(fields, depth) {
  const pad = '    '.repeat(depth + 1);
  return fields.flatMap((field) => {
    const array = field.count !== undefined ? `[${field.count}]` : '';
    if (typeof field.type === 'string') return [`${pad}${field.type} ${field.name}${array};`];
    return [`${pad}struct {`, ...declaration(field.type.fields, depth + 1), `${pad}} ${field.name}${array};`];
  });
}

// Each field's place, for offsetof: "name", "point.x" (in an array of
// structs, its first element's: "points[0].x").
export function places(fields, prefix = '') {
  return fields.flatMap((field) => {
    const place = `${prefix}${field.name}`;
    if (typeof field.type === 'string') return [place];
    return [place, ...places(field.type.fields, `${place}${field.count !== undefined ? '[0]' : ''}.`)];
  });
}

// The lines that the program prints: sizeof, then each field's offset, as
// its compiler lays the struct out (for target: as the page lays it out).
export function layoutLines(struct, targetName) {
  const laid = layout(struct.fields, targetName);
  const offsets = [];
  const walk = (fields, base) => {
    for (const field of fields) {
      offsets.push(base + field.offset);
      if (field.layout) walk(field.layout.fields, base + field.offset);
    }
  };
  walk(laid.fields, 0);
  return [`sizeof (${cName(struct)}) = ${laid.size}`,
    ...places(struct.fields).map((place, i) => `offsetof (${cName(struct)}, ${place}) = ${offsets[i]}`)];
}

// What a target's layout of a struct differs in from the course's
// machine's: { size, courseSize, same (every offset and the size alike),
// reasons: [{ key, params }] }, the reasons among 'LongIs' (long's size,
// where the struct has a long), 'WideAlign' (double and long long aligned
// otherwise inside a struct, where it has one) and 'BigEndian' (each
// value's bytes the other way round).
export function differences(fields, targetName) {
  const course = TARGETS[0];
  const target = TARGET.get(targetName);
  const types = new Set();
  const walk = (list) => list.forEach((field) => (typeof field.type === 'string' ? types.add(field.type) : walk(field.type.fields)));
  walk(fields);
  const reasons = [];
  if (target.long !== course.long && (types.has('long') || types.has('unsigned long'))) {
    reasons.push({ key: 'LongIs', params: { size: target.long, course: course.long } });
  }
  if (target.wide !== course.wide && ['double', 'long long', 'unsigned long long'].some((type) => types.has(type))) {
    reasons.push({ key: 'WideAlign', params: { align: target.wide, course: course.wide } });
  }
  // (what a value reads as: said even where the layout is the same; the
  // sign of a plain char that is no string's; the order of bytes only of
  // values of more than one byte)
  const scalarChar = (list) => list.some((field) => (typeof field.type === 'string' ? field.type === 'char' && !field.count
    : scalarChar(field.type.fields)));
  if (target.charSigned !== course.charSigned && scalarChar(fields)) {
    reasons.push({ key: target.charSigned ? 'CharSigned' : 'CharUnsigned', params: {} });
  }
  const wide = [...types].some((type) => scalar(type, target).size > 1);
  if (target.endian !== course.endian && wide) reasons.push({ key: 'BigEndian', params: {} });
  const here = layoutLines({ fields }, targetName);
  const there = layoutLines({ fields }, course.name);
  const same = here.every((line, i) => line === there[i]);
  const ofValues = (reason) => ['BigEndian', 'CharSigned', 'CharUnsigned'].includes(reason.key);
  return { size: layout(fields, targetName).size, courseSize: layout(fields, course.name).size, same,
    reasons: same ? reasons.filter(ofValues) : reasons };
}
