// What Mostrabyte printed for a section, read as the console shows it, and
// an answer typed for it checked item by item; the spellings of a right
// answer that a quiz can hold. The programs write to a terminal that takes
// UTF-8, so an ASCII item is the home console's glyph for its byte (one
// character: Ç for 0x80, ⌂ for 0x7F), a line feed stays a line feed, and a
// column is counted in characters, as the console draws them.
import { sectionName } from './dump-layout.js';

// Standard output's bytes as the console decodes them.
export const printedText = (bytes) => new TextDecoder().decode(bytes);

// The items of a section as printed: the text between each item's
// brackets ("[ 67]" gives " 67"; an ASCII item is its one glyph, "]" and a
// line feed among them). Null where the output has no such section.
export function sectionItems(output, section) {
  return sectionPlaces(output, section)?.map((item) => item.text) ?? null;
}

// The same items with where each stands: { text, line, column }, the line
// counted from 0 and the column that of its opening bracket.
export function sectionPlaces(output, section) {
  const lines = output.split('\n');
  let line = lines.findIndex((text) => text.startsWith('- ') && sectionName(text.slice(0, 16)) === section);
  if (line < 0) return null;
  let lineStart = lines.slice(0, line).join('\n').length + (line ? 1 : 0);
  let at = lineStart + 16;
  const items = [];
  const oneGlyph = section === 'ASCII';
  for (;;) {
    // (a line's end, and the next line's indent of 16 spaces)
    if (output.startsWith('\n', at) || output.startsWith('\r\n', at)) {
      at += output[at] === '\r' ? 2 : 1;
      line += 1;
      lineStart = at;
      if (!output.startsWith(' '.repeat(16), at)) break;
      at += 16;
    }
    if (output[at] !== '[') break;
    const end = oneGlyph ? at + 2 : output.indexOf(']', at);
    if (end < 0 || output[end] !== ']') break;
    items.push({ text: output.slice(at + 1, end), line, column: at - lineStart });
    // (a line feed printed as an item ends the console's line there: what
    // follows it stands on the next line, from its first column)
    if (oneGlyph && output[at + 1] === '\n') {
      line += 1;
      lineStart = at + 2;
    }
    at = end + 2; // (past "] ")
  }
  return items;
}

// --- Characters, as typed for the glyphs shown ---

// Glyphs that look alike on the console: the blanks (a space, 0x00's
// space and 0xFF's no-break space), and 0xF0's soft hyphen, which the
// console draws as a hyphen.
const LOOKS = { '\u00a0': ' ', '\u00ad': '-', '\u2010': '-' };
const looks = (glyph) => LOOKS[glyph] ?? glyph;

// A line feed, named: as C writes it, or by its name.
const LINE_FEED = /^(\\n|lf)$/i;
// A code: 0x and one or two hexadecimal digits, or two or three decimal
// digits (one digit alone is the digit's own glyph).
const CODE = /^(0x[0-9a-f]{1,2}|\d{2,3})$/i;

// The glyph that a token typed for one item stands for, or null where it
// stands for none: one character is itself; a code, the home console's
// glyph of that byte; \n or LF, a line feed.
function glyphOf(token, glyphs) {
  if ([...token].length === 1) return token;
  if (LINE_FEED.test(token)) return '\n';
  if (CODE.test(token)) {
    const code = Number(token.toLowerCase().startsWith('0x') ? token : Number.parseInt(token, 10));
    return code <= 0xff ? glyphs[code] : null;
  }
  return null;
}

// The readings of a typed ASCII answer, each a list of tokens: as printed
// ([C] [I] [A] [O], where a blank is [ ]), one by one between spaces (C I A
// O, 0x80 128, \n), or in a row (CIAO).
function characterReadings(text, glyphs) {
  const readings = [];
  if (/^\[.*\]$/s.test(text)) readings.push(text.slice(1, -1).split(/\] ?\[/));
  const spaced = text.split(/\s+/);
  if (spaced.every((token) => glyphOf(token, glyphs) !== null)) readings.push(spaced);
  readings.push([...text]);
  return readings;
}

// --- Numbers ---

// A decimal as its sign, whole digits and decimals, without the zeros that
// change nothing ("-0534.2500" and "-534.25" alike); null where the text
// is none. A decimal comma is taken for the point (and said, by comma).
function decimal(text) {
  const match = /^(-?)(\d*)(?:[.,](\d*))?$/.exec(text);
  if (!match || !(match[2] || match[3])) return null;
  const whole = match[2].replace(/^0+(?=\d)/, '') || '0';
  return { digits: `${match[1]}${whole}.${(match[3] ?? '').replace(/0+$/, '')}`, comma: text.includes(',') };
}

// Whether a real typed is the one that %lf printed: the same decimal value,
// with its sign ("534.25" or "534,25" for 534.250000, not "-0" for
// 0.000000); an infinity or a NaN as printed, case and sign and all.
function sameReal(typed, printed) {
  const shown = decimal(printed);
  if (!shown) return typed === printed;
  return decimal(typed)?.digits === shown.digits;
}

// The items of a typed answer of a section other than ASCII: separated by
// spaces, commas or brackets; a real's comma between digits is its
// decimal comma, not a separator.
function numberTokens(section, text) {
  const separators = section === 'FLOAT' ? /[\s[\]]+|,(?!\d)/ : /[\s,[\]]+/;
  return text.split(separators).filter(Boolean);
}

function sameNumber(section, answer, item) {
  if (section === 'HEX') return /^(0x)?[0-9a-f]{2}$/i.test(answer) && answer.toUpperCase().replace(/^0X/, '') === item;
  if (section === 'FLOAT') return sameReal(answer, item.trim());
  // (a whole number as %d and %hd print it: digits, a minus; no 0x, point or
  // exponent)
  return /^-?\d+$/.test(answer) && BigInt(answer) === BigInt(item.trim());
}

// --- The check ---

// An answer typed for a section's items, checked against the items
// printed: { ok, items: [{ typed, printed, ok }], comma } item by item (a
// missing or an extra item is wrong), comma where a real was typed with a
// decimal comma. A minus is ASCII's or U+2212. glyphs: the home console's,
// 256 of them, for characters typed by their code.
export function checkAnswer(section, typed, printed, glyphs) {
  const text = typed.replace(/\u2212/g, '-').trim();
  const graded = (answers, same) => {
    const items = Array.from({ length: Math.max(answers.length, printed.length) }, (_, i) => ({
      typed: answers[i] ?? null, printed: printed[i] ?? null,
      ok: i < printed.length && answers[i] !== undefined && same(answers[i], printed[i]),
    }));
    return { ok: items.length > 0 && items.every((item) => item.ok), items };
  };
  if (section === 'ASCII') {
    // (the reading that is right, else the one with the most items right)
    const same = (token, glyph) => {
      const meant = glyphOf(token, glyphs);
      return meant !== null && looks(meant) === looks(glyph);
    };
    const tried = characterReadings(text, glyphs).map((answers) => graded(answers, same));
    const best = tried.reduce((a, b) => (b.items.filter((item) => item.ok).length > a.items.filter((item) => item.ok).length
      ? b : a));
    return { ...(tried.find((reading) => reading.ok) ?? best), comma: false };
  }
  const answers = numberTokens(section, text);
  const result = graded(answers, (answer, item) => sameNumber(section, answer, item));
  return { ...result, comma: section === 'FLOAT' && result.ok && answers.some((answer) => decimal(answer)?.comma) };
}

// An item as the page shows it in a sentence: a number without its field's
// spaces; a glyph as drawn (a line feed named \n, the soft hyphen as the
// console draws it).
export function shownItem(section, item) {
  if (section !== 'ASCII') return item.trim();
  return item === '\n' ? '\\n' : item.replace('\u00ad', '\u2010');
}

// --- Spellings for a quiz ---

const bracketed = (items) => items.map((item) => `[${item}]`).join(' ');
const hexCode = (glyph, glyphs) => `0x${glyphs.indexOf(glyph).toString(16).toUpperCase().padStart(2, '0')}`;
const shortest = (item) => item.replace(/(\.\d*?)0+$/, '$1').replace(/\.$/, '');

// The right answers to a section's items printed, as a short-answer
// question compares them (the whole text, its ends trimmed): each
// spelling that the check above takes and that a class is likely to type,
// one space between items, and no line feed inside one. None is empty.
export function quizAnswers(section, printed, glyphs) {
  if (!printed.length) throw new Error('a question whose answer is empty');
  const spellings = [];
  if (section === 'ASCII') {
    // as printed, and as typed for what the console shows (a blank as a
    // space, the soft hyphen as a hyphen, a line feed as \n)
    const typed = printed.map((glyph) => (glyph === '\n' ? '\\n' : looks(glyph)));
    spellings.push(bracketed(typed));
    if (!typed.some((glyph) => glyph === ' ')) spellings.push(typed.join(' '));
    if (!typed.some((glyph) => glyph === ' ' || glyph === '\\n')) spellings.push(typed.join(''));
    const codes = printed.map((glyph) => hexCode(glyph, glyphs));
    spellings.push(codes.join(' '), codes.join(' ').replace(/0x([0-9A-F]+)/g, (whole, digits) => `0x${digits.toLowerCase()}`));
  } else if (section === 'FLOAT') {
    const items = printed.map((item) => item.trim());
    for (const form of [items, items.map(shortest)]) {
      spellings.push(form.join(' '), form.map((item) => item.replace('.', ',')).join(' '));
    }
  } else {
    const items = printed.map((item) => item.trim());
    spellings.push(items.join(' '), items.join(', '), bracketed(printed), bracketed(items));
    if (section === 'HEX') spellings.push(items.map((item) => `0x${item}`).join(' '), items.map((item) => `0x${item}`).join(', '));
  }
  return [...new Set(spellings)];
}
