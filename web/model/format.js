// The page's small formats, shared by every room: sizes, signs, powers,
// hexadecimal bytes, exact decimals. Pure: tested under Node.

// A size in bytes as the page says it, in the page's language (a decimal
// comma in Italian): 512 B, 1.5 kB, 402.7 MB.
// (the unit is the one its figure, rounded, stays under 1000 in)
const UNITS = ['kB', 'MB', 'GB'];
export function sizeText(bytes, language) {
  if (bytes < 1000) return `${bytes} B`;
  let value = bytes / 1e3;
  let unit = 0;
  while (unit < UNITS.length - 1 && Math.round(value * 10) >= 10000) {
    value /= 1e3;
    unit++;
  }
  const number = new Intl.NumberFormat(language, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  return `${number.format(value)} ${UNITS[unit]}`;
}

// A number with the minus sign (U+2212) in place of the hyphen.
export const signed = (n) => String(n).replace(/^-/, '\u2212');

const SUPERSCRIPTS = { '-': '\u207b', 0: '\u2070', 1: '\u00b9', 2: '\u00b2', 3: '\u00b3', 4: '\u2074', 5: '\u2075',
  6: '\u2076', 7: '\u2077', 8: '\u2078', 9: '\u2079' };
// An exponent as superscript: the ⁻⁷ of 10⁻⁷.
export const superscript = (n) => String(n).split('').map((c) => SUPERSCRIPTS[c] ?? c).join('');

// A number as a power of ten, to three digits: 1.25 × 10¹.
export const powerOfTen = (x) => x.toExponential(2)
  .replace(/e([+-]?)(\d+)$/, (m, s, d) => ` × 10${superscript((s === '-' ? '-' : '') + d)}`);

// Whether two byte arrays hold the same bytes.
export const sameBytes = (a, b) => a === b || (a.length === b.length && a.every((byte, i) => byte === b[i]));

export const hex2 = (b) => b.toString(16).toUpperCase().padStart(2, '0');
// Bytes as two hexadecimal digits each, a space between: 43 49 41 4F.
const HEX = Array.from({ length: 256 }, (_, b) => b.toString(16).toUpperCase().padStart(2, '0'));
export function hexBytes(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i++) text += i ? ` ${HEX[bytes[i]]}` : HEX[bytes[i]];
  return text;
}

// The exact decimal value of mantissa · 2^power (BigInt mantissa), as text.
export function exactDecimal(mantissa, power) {
  if (power >= 0) return (mantissa << BigInt(power)).toString();
  const places = -power;
  const digits = (mantissa * 5n ** BigInt(places)).toString().padStart(places + 1, '0');
  const whole = digits.slice(0, digits.length - places);
  const fraction = digits.slice(digits.length - places).replace(/0+$/, '');
  return fraction ? `${whole}.${fraction}` : whole;
}
