// Bytes as text of 85 printable ASCII characters, five for every four bytes
// (base64 takes six for every four and a half), for the page to carry its
// compressed streams in. The digits leave out < (so that no text of them can
// end the element that holds it), & and > (which HTML reads), the quotes
// and the backslash (which JavaScript reads), $ and %.
// Four bytes, most significant first, are one number of five digits, most
// significant first; a last group of k bytes (1 to 3) is written as its
// first k + 1 digits, and read back with the missing digits at their
// highest, which leaves its first k bytes as they were.
const DIGITS = '!#()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_abcdefghijklmnopqrstuvwxyz{|}~';

export function base85Text(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 4) {
    const count = Math.min(4, bytes.length - i);
    let value = 0;
    for (let k = 0; k < 4; k++) value = value * 256 + (k < count ? bytes[i + k] : 0);
    const digits = [];
    for (let k = 0; k < 5; k++) {
      digits.unshift(DIGITS[value % 85]);
      value = Math.floor(value / 85);
    }
    text += digits.slice(0, count + 1).join('');
  }
  return text;
}

// The bytes of such a text; null where it holds a character that is not a
// digit, or a last group of one digit.
export function base85Bytes(text) {
  const digit = new Int8Array(128).fill(-1);
  for (let i = 0; i < 85; i++) digit[DIGITS.charCodeAt(i)] = i;
  const rest = text.length % 5;
  if (rest === 1) return null;
  const bytes = new Uint8Array((text.length - rest) / 5 * 4 + Math.max(0, rest - 1));
  for (let i = 0, at = 0; i < text.length; i += 5, at += 4) {
    let value = 0;
    for (let k = i; k < i + 5; k++) {
      const d = k < text.length ? digit[text.charCodeAt(k)] ?? -1 : 84;
      if (d < 0) return null;
      value = value * 85 + d;
    }
    if (value > 0xffffffff) return null;
    for (let k = 0; k < 4 && at + k < bytes.length; k++) bytes[at + k] = (value >>> (24 - 8 * k)) & 255;
  }
  return bytes;
}
