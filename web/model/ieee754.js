// IEEE 754 binary32 and binary64 taken apart, once for the whole page: the
// fields of a value's bits and what it is, the exact value it holds, and
// "%lf" of it as printf writes it. The dump's FLOAT items, the explanation
// of one and the writer's reals all read them from here. Bits are a
// BigInt; a format is { size, precision, exponentBits } (as the writer's
// float and double are).
import { exactDecimal } from './format.js';

const big = BigInt;
export const BINARY32 = { size: 4, precision: 24, exponentBits: 8 };
export const BINARY64 = { size: 8, precision: 53, exponentBits: 11 };

// The fields: { sign, exponent, fraction } (the exponent's field as
// stored), the bias, and what the value is (kind): 'zero', 'subnormal',
// 'normal', 'infinity' or 'nan'.
export function fields(bits, format) {
  const fractionBits = big(format.precision - 1);
  const fraction = bits & ((1n << fractionBits) - 1n);
  const exponent = Number((bits >> fractionBits) & ((1n << big(format.exponentBits)) - 1n));
  const sign = Number(bits >> big(format.size * 8 - 1));
  const top = 2 ** format.exponentBits - 1;
  const kind = exponent === top ? (fraction ? 'nan' : 'infinity')
    : exponent === 0 ? (fraction ? 'subnormal' : 'zero') : 'normal';
  return { sign, exponent, fraction, kind, bias: 2 ** (format.exponentBits - 1) - 1 };
}

// The power of two that the exponent field stands for (a subnormal's is
// the least normal one's): 2^(exponent − bias), 2^(1 − bias); null for an
// infinity or a NaN.
export function unbiased({ exponent, kind, bias }) {
  if (kind === 'infinity' || kind === 'nan') return null;
  return (kind === 'normal' ? exponent : 1) - bias;
}

// The exact value that bits hold, as { negative, mantissa, power }
// (mantissa × 2^power, mantissa a BigInt), or null for infinity and NaN.
export function exactValue(bits, format) {
  const f = fields(bits, format);
  const power = unbiased(f);
  if (power === null) return null;
  const mantissa = f.kind === 'normal' ? f.fraction | (1n << big(format.precision - 1)) : f.fraction;
  return { negative: f.sign === 1, mantissa, power: power - (format.precision - 1) };
}

// The exact decimal of what bits hold ("-0" for a negative zero), or null
// for infinity and NaN.
export function exactText(bits, format) {
  const value = exactValue(bits, format);
  return value && `${value.negative ? '-' : ''}${exactDecimal(value.mantissa, value.power)}`;
}

// "%lf" of the value of bits (a number or a BigInt; binary32 unless format
// says): its exact value rounded to six decimals, ties to even, as printf
// rounds; infinities and NaNs as the C library writes them.
export function fixedSix(bits, format = BINARY32) {
  const value = big(bits);
  const f = fields(value, format);
  const sign = f.sign ? '-' : '';
  if (f.kind === 'nan' || f.kind === 'infinity') return sign + (f.kind === 'nan' ? 'nan' : 'inf');
  const { mantissa, power } = exactValue(value, format);
  const scaled = mantissa * 1000000n;
  let units;
  if (power >= 0) {
    units = scaled << big(power);
  } else {
    const divisor = 1n << big(-power);
    units = scaled / divisor;
    const twice = 2n * (scaled % divisor);
    if (twice > divisor || (twice === divisor && units % 2n === 1n)) units += 1n;
  }
  const digits = units.toString().padStart(7, '0');
  return `${sign}${digits.slice(0, -6)}.${digits.slice(-6)}`;
}
