// C's constants as the course's machines read and write them: the C types
// that the writer and the records write, and their bytes (little-endian;
// char signed and 8 bits, short 16, int 32; float and double IEEE 754
// binary32 and binary64); C's literals read (integers, characters, strings,
// reals, with their suffixes), a real rounded to its format from the
// decimal itself by exact integer arithmetic, the shortest text that reads
// back as a value; and a value written back as a constant of C. Pure.

import { exactDecimal } from './format.js';
import { fields } from './ieee754.js';

export const big = BigInt;


// The C types that the writer writes. A string is an array of char,
// written with its terminating zero or without it.
export const TYPES = [
  { name: 'char', size: 1, kind: 'integer', min: -128n, max: 127n },
  { name: 'signed char', size: 1, kind: 'integer', min: -128n, max: 127n },
  { name: 'unsigned char', size: 1, kind: 'integer', min: 0n, max: 255n },
  { name: 'short', size: 2, kind: 'integer', min: -32768n, max: 32767n },
  { name: 'unsigned short', size: 2, kind: 'integer', min: 0n, max: 65535n },
  { name: 'int', size: 4, kind: 'integer', min: -2147483648n, max: 2147483647n },
  { name: 'unsigned int', size: 4, kind: 'integer', min: 0n, max: 4294967295n },
  { name: 'float', size: 4, kind: 'real', precision: 24, exponentBits: 8 },
  { name: 'double', size: 8, kind: 'real', precision: 53, exponentBits: 11 },
  { name: 'string', size: 1, kind: 'string', zero: true },
  { name: 'string without zero', size: 1, kind: 'string', zero: false },
];
for (const type of TYPES) {
  if (type.kind === 'integer') Object.assign(type, { minimum: Number(type.min), maximum: Number(type.max) });
}
export const TYPE = new Map(TYPES.map((type) => [type.name, type]));
export const typeOf = (name) => TYPE.get(name);
export const isChar = (type) => type.kind === 'integer' && type.size === 1;

// --- Bytes as the course's machines lay them out -------------------------

// value (a BigInt of the type's range) as size bytes, least significant
// first, into out at offset (or a new array); negative values in two's
// complement.
export function integerBytes(value, size, out = new Uint8Array(size), offset = 0) {
  let bits = BigInt.asUintN(size * 8, value);
  for (let i = 0; i < size; i++) {
    out[offset + i] = Number(bits & 0xffn);
    bits >>= 8n;
  }
  return out;
}

// The bytes' unsigned value, least significant byte first.
export function bytesValue(bytes) {
  let value = 0n;
  for (let i = bytes.length - 1; i >= 0; i--) value = (value << 8n) | big(bytes[i]);
  return value;
}

// --- The quick ways, for the values of long rows -------------------------

// Most values typed or opened are short decimals: these read them with
// JavaScript's own numbers where those give what C gives, and leave the
// rest to the exact readers below.
export const scratch = new DataView(new ArrayBuffer(8));

// A number's bits in a format of size 4 or 8 (a BigInt).
export function numberBits(number, size) {
  if (size === 4) {
    scratch.setFloat32(0, number, true);
    return big(scratch.getUint32(0, true));
  }
  scratch.setFloat64(0, number, true);
  return scratch.getBigUint64(0, true);
}

// The float nearest a decimal whose nearest double is x; null where x lies
// halfway between two floats, where only the decimal itself can tell
// which is nearer. (A double lies on the same side of a float's midpoint
// as the decimal it rounds, since every such midpoint is a double.)
function nearestFloat(x) {
  const f = Math.fround(x);
  if (f === x || Number.isNaN(x)) return f;
  if (!Number.isFinite(f)) return Math.abs(x) === 2 ** 128 - 2 ** 103 ? null : f;
  scratch.setFloat32(0, f, true);
  const u = scratch.getUint32(0, true);
  // (the float on x's other side: one unit of f's magnitude away)
  scratch.setUint32(0, Math.abs(x) > Math.abs(f) ? u + 1 : u - 1, true);
  const g = scratch.getFloat32(0, true);
  return (f + g) / 2 === x ? null : f;
}

// A decimal real without a suffix, or with f; of at most 20 significant
// digits, which ECMAScript's Number reads correctly rounded, as strtod.
const QUICK_REAL = /^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]{1,6})?[fF]?$/;

// The bits of a real constant read the quick way, or undefined.
export function quickRealBits(type, text) {
  if (!QUICK_REAL.test(text)) return undefined;
  const suffix = /[fF]$/.test(text);
  const body = suffix ? text.slice(0, -1) : text;
  const mantissa = body.replace(/[eE].*/, '').replace(/[^0-9]/g, '').replace(/^0+/, '');
  if (mantissa.length > 20) return undefined;
  let x = Number(body);
  if (suffix || type.size === 4) x = nearestFloat(x);
  return x === null ? undefined : numberBits(x, type.size);
}

// A decimal or hex integer without a suffix, small enough to be a Number
// exactly.
const QUICK_INTEGER = /^[+-]?(?:[1-9][0-9]{0,14}|0[xX][0-9A-Fa-f]{1,12}|0)$/;

// A value of an integer type read the quick way ({ value, char }, its
// bytes written into out at offset), or undefined: the exact reader reads
// it, or says what is wrong.
export function quickInteger(type, text, out, offset) {
  // (its bytes are those of 32 bits: a record's long long is read exactly)
  if (type.size > 4) return undefined;
  let number;
  let char = false;
  if (text.length === 3 && text[0] === "'" && text[2] === "'" && text[1] !== '\\' && text[1] !== "'") {
    number = text.charCodeAt(1);
    if (number < 0x20 || number > 0x7e) return undefined;
    char = true;
  } else if (QUICK_INTEGER.test(text)) {
    const negative = text[0] === '-';
    number = Number(negative || text[0] === '+' ? text.slice(1) : text);
    // (a hex constant past int's range may be unsigned, its minus then
    // another value: read the exact way)
    if (negative && number > 0x7fffffff && /0[xX]/.test(text)) return undefined;
    if (negative) number = -number;
  } else {
    return undefined;
  }
  if (number < type.minimum || number > type.maximum) return undefined;
  // (>>> takes a negative number as its 32 bits of two's complement)
  for (let i = 0; i < type.size; i++) out[offset + i] = (number >>> (8 * i)) & 0xff;
  return { value: big(number), char };
}

// --- Reading C's literals ------------------------------------------------

// The fault of a quote never closed, by the quote.
export const unclosed = (quote) => (quote === '"' ? 'writerUnclosedString' : 'writerUnclosedChar');

const ESCAPES = { n: 10, t: 9, r: 13, a: 7, b: 8, f: 12, v: 11, '\\': 92, "'": 39, '"': 34, '?': 63 };

// The characters of a character or string literal, from the text at start
// (just past its opening quote) to the closing quote: { bytes, end } where
// end is past the closing quote, or an error.
export function literalBytes(text, start, quote) {
  const bytes = [];
  let i = start;
  while (i < text.length && text[i] !== quote) {
    const at = i;
    const c = text[i];
    if (c === '\n') break;
    if (c !== '\\') {
      const code = c.codePointAt(0);
      if (code < 0x20 || code > 0x7e) return { error: { at, key: 'writerNotAscii', params: { character: c } } };
      bytes.push(code);
      i += 1;
      continue;
    }
    const e = text[i + 1];
    if (e === undefined) break;
    if (e in ESCAPES) {
      bytes.push(ESCAPES[e]);
      i += 2;
    } else if (/[0-7]/.test(e)) {
      const digits = text.slice(i + 1).match(/^[0-7]{1,3}/)[0];
      const value = Number.parseInt(digits, 8);
      if (value > 255) return { error: { at, key: 'writerEscapeTooLarge', params: { escape: `\\${digits}` } } };
      bytes.push(value);
      i += 1 + digits.length;
    } else if (e === 'x') {
      const digits = text.slice(i + 2).match(/^[0-9A-Fa-f]*/)[0];
      if (!digits) return { error: { at, key: 'writerBadEscape', params: { escape: '\\x' } } };
      // (C takes every hex digit that follows into the one escape)
      if (big(`0x${digits}`) > 255n) {
        return { error: { at, key: 'writerEscapeTooLarge', params: { escape: `\\x${digits}` } } };
      }
      bytes.push(Number.parseInt(digits, 16));
      i += 2 + digits.length;
    } else {
      return { error: { at, key: 'writerBadEscape', params: { escape: `\\${e}` } } };
    }
  }
  if (text[i] !== quote) return { error: { at: start - 1, key: unclosed(quote) } };
  return { bytes, end: i + 1 };
}

// The C of the course's machines, as integer constants take it: long of 4
// bytes, plain char signed. (Other targets: the records' machines.)
export const COURSE_C = { long: 4, charSigned: true };

// The type that C gives an integer constant of that magnitude, written
// decimal or not, with that suffix (u, l, ll, in any case and order), on
// machine: { bits, unsigned }, the first of C's list that holds it (C11
// 6.4.4.1); a decimal too large for long long is unsigned long long, as the
// compilers take it.
function constantType(magnitude, decimal, suffix, machine) {
  const int = { bits: 32n, unsigned: false };
  const uint = { bits: 32n, unsigned: true };
  const long = { bits: BigInt(machine.long * 8), unsigned: false };
  const ulong = { bits: BigInt(machine.long * 8), unsigned: true };
  const ll = { bits: 64n, unsigned: false };
  const ull = { bits: 64n, unsigned: true };
  const u = /u/i.test(suffix);
  const l = (suffix.match(/l/gi) ?? []).length;
  const list = u ? [[uint, ulong, ull], [ulong, ull], [ull]][l]
    : decimal ? [[int, long, ll], [long, ll], [ll]][l] : [[int, uint, long, ulong, ll, ull], [long, ulong, ll, ull], [ll, ull]][l];
  const max = (type) => (1n << (type.unsigned ? type.bits : type.bits - 1n)) - 1n;
  return list.find((type) => magnitude <= max(type)) ?? ull;
}

// An integer literal as C reads one: decimal, 0x… hex, 0… octal, with an
// optional u/l suffix, its minus applied in the constant's own type (so
// -1u is 4294967295); or a character literal, whose value is its char's
// (signed where plain char is, as on the course's machines). Returns {
// value, char } or an error. machine: COURSE_C, or a target's.
export function integerLiteral(text, at, machine = COURSE_C) {
  const sign = text.match(/^[+-]?/)[0];
  const body = text.slice(sign.length);
  if (body.startsWith("'")) {
    const literal = literalBytes(body, 1, "'");
    if (literal.error) return { error: { ...literal.error, at: at + sign.length + literal.error.at } };
    if (literal.end !== body.length) return { error: { at: at + sign.length + literal.end, key: 'writerMalformed' } };
    if (literal.bytes.length !== 1) return { error: { at: at + sign.length, key: 'writerOneCharacter' } };
    const byte = literal.bytes[0];
    const value = big(byte > 127 && machine.charSigned ? byte - 256 : byte);
    return { value: sign === '-' ? -value : value, char: !sign, byte };
  }
  const match = body.match(/^(0[xX][0-9A-Fa-f]+|0[0-7]*|[1-9][0-9]*)([uU](?:ll|LL|l|L)?|(?:ll|LL|l|L)[uU]?)?$/);
  if (!match) return { error: { at: at + sign.length + malformedAt(body), key: 'writerMalformedInteger' } };
  const digits = match[1];
  const magnitude = /^0[xX]/.test(digits) ? big(digits) : digits.length > 1 && digits[0] === '0'
    ? big(`0o${digits.slice(1)}`) : big(digits);
  if (sign !== '-') return { value: magnitude };
  const decimal = /^[1-9]/.test(digits);
  // (long long's least, written as a learner writes it: its magnitude is no
  // signed constant, but the page takes it, and its program writes it as
  // (-9223372036854775807 - 1))
  if (decimal && !/u/i.test(match[2] ?? '') && magnitude === 1n << 63n) return { value: -magnitude };
  const type = constantType(magnitude, decimal, match[2] ?? '', machine);
  return { value: type.unsigned ? BigInt.asUintN(Number(type.bits), -magnitude) : -magnitude };
}

// Where a number's text stops being one: the first character that no
// literal of C could have there.
function malformedAt(body) {
  const ok = body.match(/^(0[xX][0-9A-Fa-f]*|[0-9]*)/)[0].length;
  return Math.min(ok, Math.max(0, body.length - 1));
}

// A real literal as strtod reads one (and C's constants, with an optional
// f or l suffix): decimal with an optional exponent, hex with a binary
// exponent, inf, infinity or nan, in any case. Returns an exact value,
// { negative, numerator, denominator } (BigInts), or { negative, special:
// 'inf' | 'nan' }, with its suffix ('f', 'l' or ''), or an error.
export function realLiteral(text, at) {
  const sign = text.match(/^[+-]?/)[0];
  const negative = sign === '-';
  const rest = text.slice(sign.length);
  if (/^inf(inity)?$/i.test(rest)) return { negative, special: 'inf', suffix: '' };
  if (/^nan$/i.test(rest)) return { negative, special: 'nan', suffix: '' };
  // (a suffix f or l ends a decimal constant, and a hex one after its
  // binary exponent: before it, F is a digit)
  let match = rest.match(/^0[xX]([0-9A-Fa-f]*)(?:\.([0-9A-Fa-f]*))?(?:[pP]([+-]?[0-9]+)([fFlL]?))?$/);
  if (match && (match[1] || match[2])) {
    const [, whole, fraction = '', exponent = '0', suffix = ''] = match;
    const mantissa = big(`0x0${whole}${fraction}`);
    const power = Number(exponent) - 4 * fraction.length;
    return { ...exact(negative, mantissa, 2n, power), suffix: suffix.toLowerCase() };
  }
  match = rest.match(/^([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?([fFlL]?)$/);
  if (match && (match[1] || match[2])) {
    const [, whole, fraction = '', exponent = '0', suffix] = match;
    const mantissa = big(`${whole}${fraction}` || '0');
    const power = Number(exponent) - fraction.length;
    return { ...exact(negative, mantissa, 10n, power), suffix: suffix.toLowerCase() };
  }
  return { error: { at: at + sign.length + realMalformedAt(rest), key: 'writerMalformedReal' } };
}

function realMalformedAt(body) {
  const ok = body.match(/^(0[xX][0-9A-Fa-f]*\.?[0-9A-Fa-f]*|[0-9]*\.?[0-9]*)/)[0].length;
  return Math.min(ok, Math.max(0, body.length - 1));
}

// mantissa × base^power as a fraction; a power past any that a double
// could tell apart from 0 or infinity is kept as that.
export function exact(negative, mantissa, base, power) {
  if (mantissa === 0n) return { negative, numerator: 0n, denominator: 1n };
  const digits = mantissa.toString(base === 10n ? 10 : 2).length;
  const log2 = (digits + power) * (base === 10n ? Math.log2(10) : 1);
  if (log2 > 1100) return { negative, numerator: 1n, denominator: 1n, huge: true };
  if (log2 < -1200) return { negative, numerator: 1n, denominator: 1n, tiny: true };
  return power >= 0 ? { negative, numerator: mantissa * base ** big(power), denominator: 1n }
    : { negative, numerator: mantissa, denominator: base ** big(-power) };
}

// --- Rounding to a binary format -----------------------------------------

const bitLength = (n) => (n === 0n ? 0 : n.toString(2).length);

// The exact value, rounded to nearest (ties to even) in the type's format:
// { bits } (a BigInt of size*8 bits), as strtof and strtod round.
export function roundReal(real, type) {
  const p = type.precision;
  const bias = 2 ** (type.exponentBits - 1) - 1;
  const fractionBits = big(p - 1);
  const signBit = real.negative ? 1n << big(type.size * 8 - 1) : 0n;
  const exponentField = (1n << big(type.exponentBits)) - 1n;
  const infinity = signBit | (exponentField << fractionBits);
  if (real.special === 'nan') return { bits: infinity | (1n << (fractionBits - 1n)) };
  if (real.special === 'inf' || real.huge) return { bits: infinity };
  if (real.numerator === 0n || real.tiny) return { bits: signBit };
  const { numerator: n, denominator: d } = real;
  const least = 1 - bias - (p - 1); // the exponent of the smallest subnormal
  let k = Math.max(bitLength(n) - bitLength(d) - p, least);
  const divide = (e) => (e >= 0 ? [n, d << big(e)] : [n << big(-e), d]);
  let [num, den] = divide(k);
  if (num / den >= 1n << big(p)) [num, den] = divide(++k);
  let q = num / den;
  const twice = 2n * (num % den);
  if (twice > den || (twice === den && (q & 1n))) q += 1n;
  if (q === 1n << big(p)) {
    q >>= 1n;
    k += 1;
  }
  if (q >= 1n << fractionBits) {
    const biased = k + (p - 1) + bias;
    if (biased >= 2 ** type.exponentBits - 1) return { bits: infinity };
    return { bits: signBit | (big(biased) << fractionBits) | (q - (1n << fractionBits)) };
  }
  return { bits: signBit | q }; // subnormal: k is the least exponent
}

// (a negative zero keeps its minus: its sign bit is what it is)
export const heldDecimal = ({ negative, mantissa, power }) => `${negative ? '-' : ''}${exactDecimal(mantissa, power)}`;
export const heldFraction = ({ negative, mantissa, power }) => (power >= 0
  ? { negative, numerator: mantissa << big(power), denominator: 1n }
  : { negative, numerator: mantissa, denominator: 1n << big(-power) });

// |a − b| of two exact values, as [significand (3 digits, text), exponent]
// of its decimal form, or null where they are equal.
export function difference(a, b) {
  const sa = a.negative ? -1n : 1n;
  const sb = b.negative ? -1n : 1n;
  let num = sa * a.numerator * b.denominator - sb * b.numerator * a.denominator;
  if (num < 0n) num = -num;
  if (num === 0n) return null;
  const den = a.denominator * b.denominator;
  // e with 100 <= num / den / 10^e < 1000, for three digits
  let e = num.toString().length - den.toString().length - 3;
  const scaled = (x) => (x >= 0 ? [num, den * 10n ** big(x)] : [num * 10n ** big(-x), den]);
  let [n, d] = scaled(e);
  while (n / d >= 1000n) [n, d] = scaled(++e);
  while (n / d < 100n) [n, d] = scaled(--e);
  let q = n / d;
  if (2n * (n % d) >= d) q += 1n;
  if (q === 1000n) {
    q = 100n;
    e += 1;
  }
  const digits = q.toString();
  return [`${digits[0]}.${digits.slice(1)}`, e + 2];
}

// The bits of a float or double as the number that they are.
function realNumber(bits, type) {
  const view = new DataView(integerBytes(bits, type.size).buffer);
  return type.size === 4 ? view.getFloat32(0, true) : view.getFloat64(0, true);
}

// A number's significant digits (the fewest that toExponential gives for
// digits, or for any number of them where digits is undefined) in the
// shorter of C's two notations: fixed (0.000066, 600) or with an exponent
// of at least two digits, as %g writes it (6.6e-05, 6e+17); fixed where
// both are as long.
function shorterForm(number, digits, exponential = number.toExponential(digits === undefined ? undefined : digits - 1)) {
  const at = exponential.indexOf('e');
  const minus = exponential[0] === '-' ? '-' : '';
  const mantissa = exponential.slice(minus.length, at);
  const figures = mantissa.length > 1 ? mantissa[0] + mantissa.slice(2) : mantissa;
  const e = Number(exponential.slice(at + 1));
  const n = figures.length;
  // (the two lengths first: only the shorter is written)
  const power = `e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  const scientificLength = n + (n > 1 ? 1 : 0) + power.length;
  const fixedLength = e < 0 ? n + 1 - e : e >= n - 1 ? e + 1 : n + 1;
  if (scientificLength < fixedLength) return `${minus}${n > 1 ? `${figures[0]}.${figures.slice(1)}` : figures}${power}`;
  if (e < 0) return `${minus}0.${'0'.repeat(-e - 1)}${figures}`;
  if (e >= n - 1) return minus + figures + '0'.repeat(e - n + 1);
  return `${minus}${figures.slice(0, e + 1)}.${figures.slice(e + 1)}`;
}

// The shortest decimal text that reads back as the same bits: a value to
// type again.
export function shortestText(bits, type) {
  const { kind, sign } = fields(bits, type);
  if (kind === 'nan') return sign ? '-nan' : 'nan';
  return shortestOf(realNumber(bits, type), type);
}

// The same, of a number that a float or a double holds (not a NaN).
export function shortestOf(number, type) {
  if (!Number.isFinite(number)) return number < 0 ? '-inf' : 'inf';
  if (number === 0) return Object.is(number, -0) ? '-0' : '0';
  // (a double's shortest digits are JavaScript's own)
  if (type.size === 8) return shorterForm(number);
  const texts = [];
  const readsBack = (digits) => {
    const text = number.toExponential(digits - 1);
    texts[digits] = text;
    const back = nearestFloat(Number(text));
    return back === null ? roundReal(realLiteral(text, 0), type).bits === numberBits(number, 4) : back === number;
  };
  // Nine digits always read back. Where the float's neighbours are as far
  // below as above (all but the powers of two), the nearest decimal of d
  // digits reads back if one of fewer digits does, which is nearer still:
  // the fewest digits can be sought by halves. (At a power of two, the
  // neighbour below is half as near: one by one.)
  let [low, high] = [1, 9];
  scratch.setFloat32(0, number, true);
  if (scratch.getUint32(0, true) & 0x7fffff) {
    // (most floats of a file need eight or nine: those first)
    if (!readsBack(8)) low = 9;
    else if (!readsBack(7)) low = 8;
    else high = 7;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (readsBack(middle)) high = middle;
      else low = middle + 1;
    }
  } else {
    while (low < high && !readsBack(low)) low += 1;
  }
  return shorterForm(number, low, texts[low]);
}

// The neighbours of bits in their format, one unit in the last place
// down and up (toward −∞ and +∞): { down, up }, each bits or null.
export function neighbours(bits, type) {
  const { kind, sign } = fields(bits, type);
  if (kind === 'nan') return { down: null, up: null };
  const signBit = 1n << big(type.size * 8 - 1);
  const magnitude = bits & (signBit - 1n);
  const infinity = ((1n << big(type.exponentBits)) - 1n) << big(type.precision - 1);
  // (from a zero, the smallest subnormal of the other sign or its own)
  if (!sign) return { down: magnitude === 0n ? signBit | 1n : bits - 1n, up: magnitude === infinity ? null : bits + 1n };
  return { down: magnitude === infinity ? null : bits + 1n, up: magnitude === 0n ? 1n : bits - 1n };
}

// --- A value as C writes it -------------------------------------------------


// A byte in a C literal: itself where it is printable (but the quote and
// the backslash), \t, \n or \r, or else an octal escape of three digits,
// which no following digit can lengthen.
const CONTROLS = { 9: '\\t', 10: '\\n', 13: '\\r' };
export function cCharacter(byte, quote) {
  if (byte === quote.charCodeAt(0) || byte === 92) return `\\${String.fromCharCode(byte)}`;
  if (byte >= 0x20 && byte <= 0x7e) return String.fromCharCode(byte);
  return CONTROLS[byte] ?? `\\${byte.toString(8).padStart(3, '0')}`;
}

// Bytes as the text of a C string literal. A question mark beside another
// is escaped: C would read ??= and its kin as trigraphs.
export function cString(bytes) {
  return [...bytes].map((b, i) => (b === 63 && (bytes[i - 1] === 63 || bytes[i + 1] === 63) ? '\\?'
    : cCharacter(b, '"'))).join('');
}

// A value as a constant of its type in C.
export function cConstant(type, value) {
  if (type.kind === 'integer') {
    if (value.char) return `'${cCharacter(Number(BigInt.asUintN(8, value.value)), "'")}'`;
    // (as typed: every integer the writer takes is a constant of C, or a
    // character constant with a sign, whose value fits the type)
    return value.text;
  }
  const { kind, sign } = fields(value.bits, type);
  const minus = sign ? '-' : '';
  const own = type.size === 4 ? 'f' : '';
  if (kind === 'nan') return `${minus}NAN`;
  if (kind === 'infinity') return `${minus}INFINITY`;
  // (a constant that rounds to zero is one that C warns of)
  if (kind === 'zero') return `${minus}0.0${own}`;
  // What was typed, as a constant: with its own suffix, or else with the
  // row's type's (f: rounded to float at once, as strtof rounds; through a
  // double it would be rounded twice).
  let text = value.text.replace(/^\+/, '');
  const hex = /^-?0[xX]/.test(text);
  const suffix = (hex ? text.match(/[pP][+-]?[0-9]+([fFlL]?)$/)?.[1] : text.match(/[fFlL]$/)?.[0]) ?? '';
  if (suffix) text = text.slice(0, -1);
  if (hex) {
    if (!/[pP]/.test(text)) text += 'p0';
  } else if (!/[.eE]/.test(text)) {
    text += '.0';
  }
  return `${text}${suffix || own}`;
}
