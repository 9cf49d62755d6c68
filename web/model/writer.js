// The writer: values typed as a C program would have them, turned into the
// bytes that fwrite(&v, sizeof v, 1, f) writes on the course's machines
// (little-endian; char signed and 8 bits, short 16, int 32; float and
// double IEEE 754 binary32 and binary64), and the C program that writes
// the same file. Pure: no page here. A real number becomes the float or
// double that strtof or strtod gives, correctly rounded from the decimal
// itself (never through a double first), by exact integer arithmetic.
//
// A value's text, and every error, is in the page's words: an error is
// { at, key, params }, at the offset in the typed text where it lies and
// key a text of texts.js.

import { exactDecimal, hex2 } from './format.js';
import { exactValue, fields } from './ieee754.js';

const big = BigInt;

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
const TYPE = new Map(TYPES.map((type) => [type.name, type]));
export const typeOf = (name) => TYPE.get(name);
const isChar = (type) => type.kind === 'integer' && type.size === 1;

// --- Bytes as the course's machines lay them out -------------------------

// value (a BigInt of the type's range) as size bytes, least significant
// first, into out at offset (or a new array); negative values in two's
// complement.
function integerBytes(value, size, out = new Uint8Array(size), offset = 0) {
  let bits = BigInt.asUintN(size * 8, value);
  for (let i = 0; i < size; i++) {
    out[offset + i] = Number(bits & 0xffn);
    bits >>= 8n;
  }
  return out;
}

// The bytes' unsigned value, least significant byte first.
function bytesValue(bytes) {
  let value = 0n;
  for (let i = bytes.length - 1; i >= 0; i--) value = (value << 8n) | big(bytes[i]);
  return value;
}

// --- The quick ways, for the values of long rows -------------------------

// Most values typed or opened are short decimals: these read them with
// JavaScript's own numbers where those give what C gives, and leave the
// rest to the exact readers below.
const scratch = new DataView(new ArrayBuffer(8));

// A number's bits in a format of size 4 or 8 (a BigInt).
function numberBits(number, size) {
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
function quickRealBits(type, text) {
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
function quickInteger(type, text, out, offset) {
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
const unclosed = (quote) => (quote === '"' ? 'writerUnclosedString' : 'writerUnclosedChar');

const ESCAPES = { n: 10, t: 9, r: 13, a: 7, b: 8, f: 12, v: 11, '\\': 92, "'": 39, '"': 34, '?': 63 };

// The characters of a character or string literal, from the text at start
// (just past its opening quote) to the closing quote: { bytes, end } where
// end is past the closing quote, or an error.
function literalBytes(text, start, quote) {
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

// An integer literal as C reads one: decimal, 0x… hex, 0… octal, with an
// optional u/l suffix; or a character literal, whose value is its char's
// (signed, as on the course's machines). Returns { value, char } or an error.
function integerLiteral(text, at) {
  const sign = text.match(/^[+-]?/)[0];
  const body = text.slice(sign.length);
  if (body.startsWith("'")) {
    const literal = literalBytes(body, 1, "'");
    if (literal.error) return { error: { ...literal.error, at: at + sign.length + literal.error.at } };
    if (literal.end !== body.length) return { error: { at: at + sign.length + literal.end, key: 'writerMalformed' } };
    if (literal.bytes.length !== 1) return { error: { at: at + sign.length, key: 'writerOneCharacter' } };
    const byte = literal.bytes[0];
    const value = big(byte > 127 ? byte - 256 : byte);
    return { value: sign === '-' ? -value : value, char: !sign, byte };
  }
  const match = body.match(/^(0[xX][0-9A-Fa-f]+|0[0-7]*|[1-9][0-9]*)([uU](?:ll|LL|l|L)?|(?:ll|LL|l|L)[uU]?)?$/);
  if (!match) return { error: { at: at + sign.length + malformedAt(body), key: 'writerMalformedInteger' } };
  const digits = match[1];
  const magnitude = /^0[xX]/.test(digits) ? big(digits) : digits.length > 1 && digits[0] === '0'
    ? big(`0o${digits.slice(1)}`) : big(digits);
  return { value: sign === '-' ? -magnitude : magnitude };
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
function realLiteral(text, at) {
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
function exact(negative, mantissa, base, power) {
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
function roundReal(real, type) {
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
const heldDecimal = ({ negative, mantissa, power }) => `${negative ? '-' : ''}${exactDecimal(mantissa, power)}`;
const heldFraction = ({ negative, mantissa, power }) => (power >= 0
  ? { negative, numerator: mantissa << big(power), denominator: 1n }
  : { negative, numerator: mantissa, denominator: 1n << big(-power) });

// |a − b| of two exact values, as [significand (3 digits, text), exponent]
// of its decimal form, or null where they are equal.
function difference(a, b) {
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
function shortestOf(number, type) {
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
function integerValue(type, text, at, out, offset) {
  const quick = quickInteger(type, text, out, offset);
  if (quick) return quick;
  const literal = integerLiteral(text, at);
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
export function readScalar(type, text) {
  const integer = type.kind ?? 'integer';
  const as = type.kind ? type : { ...type, kind: integer, minimum: Number(type.min), maximum: Number(type.max) };
  const value = text.replace(/\u2212/g, '-');
  if (!value) return { error: { at: 0, key: 'writerEmptyValue' } };
  if (value.length > VALUE_LIMIT) return { error: { at: 0, key: 'writerValueTooLong', params: { limit: VALUE_LIMIT } } };
  const bytes = new Uint8Array(as.size);
  const read = (as.kind === 'integer' ? integerValue : realValue)(as, value, 0, bytes, 0);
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

// --- The C program that writes the same file --------------------------------

// A byte in a C literal: itself where it is printable (but the quote and
// the backslash), \t, \n or \r, or else an octal escape of three digits,
// which no following digit can lengthen.
const CONTROLS = { 9: '\\t', 10: '\\n', 13: '\\r' };
function cCharacter(byte, quote) {
  if (byte === quote.charCodeAt(0) || byte === 92) return `\\${String.fromCharCode(byte)}`;
  if (byte >= 0x20 && byte <= 0x7e) return String.fromCharCode(byte);
  return CONTROLS[byte] ?? `\\${byte.toString(8).padStart(3, '0')}`;
}

// Bytes as the text of a C string literal. A question mark beside another
// is escaped: C would read ??= and its kin as trigraphs.
function cString(bytes) {
  return [...bytes].map((b, i) => (b === 63 && (bytes[i - 1] === 63 || bytes[i + 1] === 63) ? '\\?'
    : cCharacter(b, '"'))).join('');
}

// The longest string literal that C99 asks every compiler to take.
const STRING_LIMIT = 4095;

// Bytes as the lines of a char array's initialiser, sixteen to a line.
function charLines(bytes) {
  const lines = [];
  for (let at = 0; at < bytes.length; at += 16) {
    const chars = [...bytes.subarray(at, at + 16)].map((b) => `'${cCharacter(b, "'")}'`);
    lines.push(`        ${chars.join(', ')}${at + 16 < bytes.length ? ',' : ''}`);
  }
  return lines;
}

// A value as a constant of its type in C.
function cConstant(type, value) {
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

// The C program that writes rows into the file name, as the writer does:
// one declaration and one fwrite per row (an array where the row has
// several values). written: writeFile(rows), where it is made already;
// say: the page's words, for its comments.
export function cProgram(name, rows, written, say) {
  if (written.error) return null;
  const lines = [];
  const writes = [];
  let special = false;
  written.read.forEach((r, i) => {
    const type = TYPE.get(rows[i].type);
    const v = `v${i + 1}`;
    if (type.kind === 'string') {
      const { bytes } = r;
      const body = bytes.subarray(0, type.zero ? -1 : undefined);
      if (body.length <= STRING_LIMIT) {
        lines.push(`    char ${v}[] = "${cString(body)}";`);
        writes.push(type.zero ? `    fwrite(${v}, sizeof ${v}, 1, f); /* ${say('programWithZero')} */`
          : `    fwrite(${v}, sizeof ${v} - 1, 1, f); /* ${say('programWithoutZero')} */`);
        return;
      }
      // (longer than a string literal that every C compiler takes: its chars)
      lines.push(`    char ${v}[] = {`, ...charLines(bytes), '    };');
      writes.push(`    fwrite(${v}, sizeof ${v}, 1, f); /* ${say(type.zero ? 'programWithZero' : 'programWithoutZero')} */`);
      return;
    }
    const constants = r.values.map((value) => cConstant(type, value));
    special ||= constants.some((c) => /NAN|INFINITY/.test(c));
    if (constants.length === 1) {
      lines.push(`    ${type.name} ${v} = ${constants[0]};`);
      writes.push(`    fwrite(&${v}, sizeof ${v}, 1, f);`);
    } else {
      lines.push(`    ${type.name} ${v}[] = { ${constants.join(', ')} };`);
      writes.push(`    fwrite(${v}, sizeof ${v}, 1, f);`);
    }
  });
  const quoted = cString(new TextEncoder().encode(name));
  return [
    `/* ${say('programWrites', { name: name.replace(/\*\//g, '* /').replace(/\/\*/g, '/ *'), count: written.bytes.length })} */`,
    ...(special ? ['#include <math.h>'] : []),
    '#include <stdio.h>',
    '',
    'int main(void)',
    '{',
    ...lines,
    `    FILE *f = fopen("${quoted}", "wb");`,
    '    if (f == NULL) {',
    `        perror("${quoted}");`,
    '        return 1;',
    '    }',
    ...writes,
    '    int failed = ferror(f);',
    '    if (fclose(f) != 0 || failed) {',
    `        perror("${quoted}");`,
    '        return 1;',
    '    }',
    '    return 0;',
    '}',
    '',
  ].join('\n');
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
