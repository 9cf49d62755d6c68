// A file read back as records: the fields that an item's bytes are (whole
// or in part) and what each holds as the target chosen reads it, the
// padding, the bytes past the last whole record; and a record's fields
// whole, as C would initialize it.
import { BINARY32, BINARY64, exactText } from './ieee754.js';
import { layout, scalar, TARGET } from './records.js';
import { valueText } from './writer.js';

// Each scalar of a record, and each run of padding, in offset order:
// [{ start, size, place, type } or { start, size, padding: true }].
function leaves(laid) {
  const out = [];
  const walk = (placed, base, prefix) => {
    for (const gap of placed.padding) out.push({ start: base + gap.offset, size: gap.size, padding: true });
    for (const field of placed.fields) {
      const one = field.size / field.count;
      for (let k = 0; k < field.count; k++) {
        const place = `${prefix}.${field.name}${field.array ? `[${k}]` : ''}`;
        if (field.layout) walk(field.layout, base + field.offset + k * one, place);
        else out.push({ start: base + field.offset + k * one, size: one, place, type: field.type });
      }
    }
  };
  walk(laid, 0, '');
  return out.sort((a, b) => a.start - b.start);
}

// A struct's layout on a target, and its leaves, an array's elements
// placed by their index.
function leavesOf(fields, targetName) {
  const laid = layout(fields, targetName);
  const marked = (struct, declared) => ({ ...struct, fields: struct.fields.map((field, i) => ({ ...field,
    array: declared[i].count !== undefined,
    ...(field.layout ? { layout: marked(field.layout, declared[i].type.fields) } : {}) })) });
  return { laid, all: leaves(marked(laid, fields)) };
}

// A char array's bytes as a C string constant: up to its first zero, as
// printf's %s would print them, each byte that is not printable ASCII (and
// the quote and the backslash) escaped.
function stringConstant(bytes) {
  const end = bytes.indexOf(0);
  let text = '';
  for (const byte of end < 0 ? bytes : bytes.subarray(0, end)) {
    if (byte === 0x22 || byte === 0x5c) text += `\\${String.fromCharCode(byte)}`;
    else if (byte >= 0x20 && byte < 0x7f) text += String.fromCharCode(byte);
    else text += `\\${byte.toString(8).padStart(3, '0')}`;
  }
  return `"${text}"`;
}

// Record number record of the file's data, its fields one by one as
// target reads them: [{ place, type, value }], place from the record (such
// as '.point.x'), a char array as one field whose value is its string.
export function recordValues(fields, targetName, data, record) {
  const target = TARGET.get(targetName);
  const { laid, all } = leavesOf(fields, targetName);
  const base = record * laid.size;
  const out = [];
  for (const leaf of all) {
    if (leaf.padding) continue;
    const bytes = data.subarray(base + leaf.start, base + leaf.start + leaf.size);
    const element = leaf.type === 'char' && /^(.*)\[(\d+)\]$/.exec(leaf.place);
    if (element) {
      const array = out.at(-1);
      if (array?.place === element[1] && array.chars) {
        array.chars.push(bytes[0]);
      } else {
        out.push({ place: element[1], type: 'char[]', chars: [bytes[0]] });
      }
      continue;
    }
    out.push({ place: leaf.place, type: leaf.type, value: scalarValue(leaf.type, bytes, target) });
  }
  return out.map(({ place, type, value, chars }) => ({ place, type: chars ? `char[${chars.length}]` : type,
    value: chars ? stringConstant(Uint8Array.from(chars)) : value }));
}

// A scalar's value from its bytes as target lays them: a C constant's text.
// A real is its exact value where that has at most 17 significant digits
// (3242803968, 9.5), else the fewest digits that read back as it.
const EXACT_DIGITS = 17;
function scalarValue(type, bytes, target) {
  const ordered = target.endian === 'big' ? bytes.slice().reverse() : bytes;
  if (type === 'float' || type === 'double') {
    const { text, bits } = valueText(ordered, type);
    const exact = exactText(bits, type === 'float' ? BINARY32 : BINARY64);
    const digits = exact?.replace(/[-.]/g, '').replace(/^0+/, '').replace(/0+$/, '') ?? '';
    return exact !== null && digits.length <= EXACT_DIGITS ? exact : text;
  }
  const bits = ordered.reduceRight((value, byte) => (value << 8n) | BigInt(byte), 0n);
  const unsigned = type.startsWith('unsigned') || type === '_Bool' || (type === 'char' && !target.charSigned);
  const value = unsigned ? bits : BigInt.asIntN(bytes.length * 8, bits);
  return String(value);
}

// What the bytes from offset, width of them, are as records of fields laid
// out for target: { record, size, parts: [{ from, to, record, place, type,
// value, whole, first, last } or { from, to, record, padding: true } or {
// from, to, past: true }] }, from and to the bytes' offsets in the file;
// whole where the part is its scalar's every byte (value then what it holds),
// else first and last its scalar's own offsets in the file.
export function readAsRecords(fields, targetName, offset, width, data) {
  const target = TARGET.get(targetName);
  const { laid, all } = leavesOf(fields, targetName);
  const whole = Math.floor(data.length / laid.size);
  const parts = [];
  for (let at = offset; at < offset + width;) {
    const record = Math.floor(at / laid.size);
    if (record >= whole) {
      parts.push({ from: at, to: offset + width - 1, past: true });
      break;
    }
    const base = record * laid.size;
    const leaf = all.find((l) => at - base >= l.start && at - base < l.start + l.size);
    const end = Math.min(offset + width, base + leaf.start + leaf.size);
    const part = { from: at, to: end - 1, record };
    if (leaf.padding) {
      parts.push({ ...part, padding: true });
    } else {
      const first = base + leaf.start;
      const isWhole = at === first && end === first + leaf.size;
      parts.push({ ...part, place: `r[${record}]${leaf.place}`, type: leaf.type, whole: isWhole, first,
        last: first + leaf.size - 1, value: scalarValue(leaf.type, data.subarray(first, first + leaf.size), target) });
    }
    at = end;
  }
  return { size: laid.size, parts };
}
