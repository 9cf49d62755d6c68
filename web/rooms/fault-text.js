// A fault of a value typed as C, in the page's words, as the writer and the
// records say it: numbers with the page's minus sign, a power of two in
// superscript, a character quoted, and, for one that is not printable
// ASCII, its code on the home console where the console had it.
import { hex2, signed, superscript } from '../model/format.js';

// error: { key, params }; say: the page's words; glyphs: the home
// console's 256.
export function faultText(error, say, glyphs) {
  const params = { ...error.params };
  for (const key of ['value', 'min', 'max', 'stored']) if (key in params) params[key] = signed(params[key]);
  if ('bits' in params) params.power = superscript(params.bits);
  if (error.key === 'writerNotAscii') {
    const code = glyphs.indexOf(params.character);
    params.character = say('quoted', { glyph: params.character });
    if (code >= 0x80) return say('writerNotAsciiHome', { ...params, code: hex2(code) });
  }
  return say(error.key, params);
}
