// A lesson's exercises: predict, then run. A set is made from a seed (the
// same seed, the same exercises; another seed, other values), of the kinds
// and steps that a teacher chooses. Each exercise is a file, its bytes as
// the writer writes them, and a question on one section of the viewer's
// dump of it: the answer is the viewer's own output for that file, run
// when the learner checks, never reckoned here. A set travels in a link's
// fragment; nothing of it leaves the browser.
import { catalog as sampleCatalog } from './catalog.js';
import { sectionName } from './dump-layout.js';
import { readRow, realFacts } from './writer.js';

// What is asked: what a section of Mostrabyte prints for a file of a few
// values; which bytes fwrite writes for a value; what value bytes hold as
// a type.
export const KINDS = ['print', 'bytes', 'value'];

// The steps of a course, in its order, and the types of each.
export const STEPS = ['positive', 'negative', 'order', 'exact', 'rounded', 'subnormal', 'special', 'characters'];

// The section that reads each type, by its name.
const SECTION_OF = { char: 'ASCII', 'unsigned char': 'DECIMALE', 'signed char': 'SIGN.DEC', short: 'SHORT',
  int: 'INT', float: 'FLOAT' };

// Numbers in [0, 1) from a seed, the same everywhere (mulberry32).
export function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}
const whole = (next, low, high) => low + Math.floor(next() * (high - low + 1));
const pick = (next, list) => list[Math.floor(next() * list.length)];
const hex = (value, digits) => `0x${value.toString(16).toUpperCase().padStart(digits, '0')}`;

// A value of a step, as a C constant of a type: [type, text].
const MAKERS = {
  positive: (next) => pick(next, [['short', String(whole(next, 1, 32767))], ['int', String(whole(next, 1, 2 ** 31 - 1))],
    ['unsigned char', String(whole(next, 1, 255))]]),
  negative: (next) => pick(next, [['short', String(-whole(next, 1, 32768))], ['int', String(-whole(next, 1, 2 ** 31))],
    ['signed char', String(-whole(next, 1, 128))]]),
  // (every byte another, so that their order shows; the first below 0x80,
  // so that the value is one of the signed type)
  order: (next) => {
    const bytes = distinctBytes(next, 4);
    return pick(next, [['short', hex(bytes[0] * 256 + bytes[1], 4)],
      ['int', hex(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]) >>> 0, 8)]]);
  },
  // k / 2^n: a float holds it exactly
  exact: (next) => ['float', String(whole(next, -4000, 4000) / 2 ** whole(next, 0, 6))],
  // a decimal of one to three places that no float holds
  rounded: (next) => {
    for (;;) {
      const places = whole(next, 1, 3);
      const text = (whole(next, -99999, 99999) / 10 ** places).toFixed(places);
      if (realFacts('float', text).note === 'rounded') return ['float', text];
    }
  },
  subnormal: (next) => ['float', `${whole(next, 1, 9)}e-${whole(next, 39, 44)}`],
  special: (next) => ['float', pick(next, ['inf', '-inf', 'nan', '1e39', '-1e39', '3.5e38'])],
  // the home console's characters: ASCII, and the upper half of its code page
  characters: (next) => ['char', next() < 0.5 ? `'${String.fromCharCode(whole(next, 0x41, 0x5a))}'`
    : `'\\x${whole(next, 0x80, 0xff).toString(16).toUpperCase()}'`],
};

function distinctBytes(next, count) {
  const bytes = [];
  while (bytes.length < count) {
    const byte = whole(next, 0x01, bytes.length ? 0xfe : 0x7f);
    if (!bytes.includes(byte)) bytes.push(byte);
  }
  return bytes;
}

// The selection of Mostrabyte that shows a section: the user's own 15
// where it shows for the user's files, else Preparadati's file of a float.
function selectionFor(catalog, section) {
  const { shownFor } = catalog.sections.find((s) => sectionName(s.label) === section);
  const fits = shownFor === 'Preparadati' ? (s) => s.holds === 'float' : (s) => s.writtenBy === 'user';
  return catalog.selections.filter(fits).at(-1).number;
}

// The types that an exercise's values can be of: those that a section
// reads.
export const OWN_TYPES = Object.keys(SECTION_OF);
// The most bytes of a teacher's own exercise.
export const OWN_BYTES = 64;

// Exercise n of a set: { n, kind, step, type, text, bytes, section,
// selection } where text is the C constant(s) written (for print, two or
// three of them, the file's values; own, the teacher's values, where they
// are the teacher's: then step is 'own') and section the one whose items
// are the answer.
function exercise(catalog, next, n, kind, step, own = null) {
  const values = kind === 'print' ? whole(next, 2, 3) : 1;
  const [type, first] = own ? [own.type, own.text] : MAKERS[step](next);
  const texts = [first];
  // (the file's values all of one type)
  while (!own && texts.length < values) {
    const [other, text] = MAKERS[step](next);
    if (other === type) texts.push(text);
  }
  const text = texts.join(', ');
  const { bytes } = readRow({ type, text });
  // (print: another type's section, as the course asks what a section
  // makes of bytes written as one type)
  const section = kind === 'bytes' ? 'HEX' : kind === 'value' ? SECTION_OF[type]
    : pick(next, ['HEX', 'DECIMALE', 'SHORT', 'INT', 'ASCII'].filter((s) => s !== SECTION_OF[type]));
  return { n, kind, step, type, text, bytes, section, selection: selectionFor(catalog, section) };
}

// A set of exercises: { seed, exercises }, count of them, the kinds and the
// steps in turn; then one of each of the teacher's own values (own: [{ type,
// text }]), the kinds going on in turn.
export function makeSet({ kinds, steps, count, own = [] }, seed, catalog = sampleCatalog) {
  const next = seededRandom(seed);
  const exercises = [];
  for (let n = 1; n <= count + own.length; n++) {
    exercises.push(exercise(catalog, next, n, kinds[(n - 1) % kinds.length], n > count ? 'own' : steps[(n - 1) % steps.length],
      own[n - 1 - count]));
  }
  return { seed, exercises };
}

// A teacher's own exercise, a type and its values as C constants: whether
// it makes one (values that read whole, of a type that a section reads,
// of OWN_BYTES at most).
export function ownFits({ type, text }) {
  if (!OWN_TYPES.includes(type) || typeof text !== 'string' || !text.trim()) return false;
  const read = readRow({ type, text });
  return !read.error && read.bytes.length > 0 && read.bytes.length <= OWN_BYTES;
}

// --- A set in a link ------------------------------------------------------

// The most exercises in a set, and the longest link that a message can
// carry whole.
export const COUNT_LIMIT = 50;
export const LINK_LIMIT = 2000;

// A seed as it is shown and typed: base 36, of a 32-bit number.
export const seedText = (seed) => (seed >>> 0).toString(36);

// The fragment of a link to a set: #lesson=1&k=…&s=…&n=…[&x=…][&seed=…],
// an x for each of the teacher's own exercises (its type, a colon, its
// values).
export function setFragment({ kinds, steps, count, own = [] }, seed = null) {
  const fields = [['lesson', '1'], ['k', kinds.join(',')], ['s', steps.join(',')], ['n', String(count)],
    ...own.map(({ type, text }) => ['x', encodeURIComponent(`${type}:${text}`)])];
  if (seed !== null) fields.push(['seed', seedText(seed)]);
  return `#${fields.map(([key, value]) => `${key}=${value}`).join('&')}`;
}

// The link to a set from the page's own address (its fragment replaced),
// or an error { key, params } where it would be too long for a message.
export function setLink(address, set, seed = null) {
  const link = `${address.replace(/#.*$/, '')}${setFragment(set, seed)}`;
  if (link.length > LINK_LIMIT) return { error: { key: 'lessonLinkTooLong', params: { count: link.length, limit: LINK_LIMIT } } };
  return { link };
}

// A fragment read back: { set: { kinds, steps, count }, seed } (seed null
// where the link gives none), null where it names no set, or { error } where
// it names one wrongly.
export function readFragment(fragment) {
  const fields = new Map();
  const own = [];
  const wrong = (field) => ({ error: { key: 'lessonLinkWrong', params: { field } } });
  for (const part of fragment.replace(/^#/, '').split('&')) {
    const at = part.indexOf('=');
    if (at <= 0) continue;
    let value;
    try {
      value = decodeURIComponent(part.slice(at + 1));
    } catch {
      value = '\0'; // (a % that begins no character: a value that no field takes)
    }
    if (part.slice(0, at) === 'x') own.push(value);
    else fields.set(part.slice(0, at), value);
  }
  if (!fields.has('lesson')) return null;
  if (fields.get('lesson') !== '1') return wrong('lesson');
  const kinds = (fields.get('k') ?? '').split(',');
  if (!kinds.every((kind) => KINDS.includes(kind))) return wrong('k');
  const steps = (fields.get('s') ?? '').split(',');
  if (!steps.every((step) => STEPS.includes(step))) return wrong('s');
  const count = Number(fields.get('n'));
  if (!Number.isInteger(count) || count < (own.length ? 0 : 1) || count > COUNT_LIMIT) return wrong('n');
  const owned = own.map((entry) => {
    const at = entry.indexOf(':');
    return { type: entry.slice(0, at), text: entry.slice(at + 1) };
  });
  if (owned.length > COUNT_LIMIT || !owned.every(ownFits)) return wrong('x');
  let seed = null;
  if (fields.has('seed')) {
    const text = fields.get('seed');
    seed = /^[0-9a-z]{1,7}$/.test(text) ? Number.parseInt(text, 36) : NaN;
    if (!(seed >= 0 && seed < 2 ** 32)) return wrong('seed');
  }
  return { set: { kinds, steps, count, ...(owned.length ? { own: owned } : {}) }, seed };
}

// --- The answer, from the program's own output -------------------------

// The items of a section as Mostrabyte printed them: output is its
// standard output, a character a byte (as latin1 decodes it); each item
// is the text between its brackets, as printed ("[ 67]" gives " 67"; an
// ASCII item is its one byte, whatever it is: "]" or a line feed among
// them). Null where the output has no such section.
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
  const oneByte = section === 'ASCII';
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
    const end = oneByte ? at + 2 : output.indexOf(']', at);
    if (end < 0 || output[end] !== ']') break;
    items.push({ text: output.slice(at + 1, end), line, column: at - lineStart });
    // (a line feed printed as an item ends the console's line there)
    if (output[at + 1] === '\n' && oneByte) {
      line += 1;
      lineStart = at + 2;
    }
    at = end + 2; // (past "] ")
  }
  return items;
}

// An answer typed for a section's items, checked against the items printed:
// { ok, items: [{ typed, printed, ok }] } item by item (a missing or an
// extra item is wrong). Numbers compare as numbers (a hex byte in any
// case, a minus as ASCII or as U+2212); a real as its printed text, six
// decimals; a character as the glyph the home console drew for its byte
// (glyphs: the home console's, 256 of them).
export function checkAnswer(section, typed, printed, glyphs) {
  const text = typed.replace(/\u2212/g, '-').trim();
  let answers;
  if (section === 'ASCII') {
    // as the program prints them ([C] [I] [A] [O]), one by one between
    // spaces, or in a row (CIAO)
    const spaced = text.split(/\s+/);
    answers = /^\[.*\]$/s.test(text) ? text.slice(1, -1).split(/\] ?\[/)
      : spaced.length > 1 && spaced.every((part) => [...part].length === 1) ? spaced : [...text];
  } else {
    answers = text.split(/[\s,[\]]+/).filter(Boolean);
  }
  const same = (answer, item) => {
    if (answer === undefined) return false;
    if (section === 'ASCII') return answer === glyphs[item.charCodeAt(0)];
    if (section === 'HEX') return answer.toUpperCase().replace(/^0X/, '') === item;
    if (section === 'FLOAT') return answer === item.trim();
    return /^-?\d+$/.test(answer) && BigInt(answer) === BigInt(item.trim());
  };
  const items = Array.from({ length: Math.max(answers.length, printed.length) }, (_, i) => ({
    typed: answers[i] ?? null, printed: printed[i] ?? null, ok: i < printed.length && same(answers[i], printed[i]),
  }));
  return { ok: items.every((item) => item.ok), items };
}

// --- The questions, and a quiz for a school's LMS -----------------------

const spaced = (bytes) => [...bytes].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');

// What an exercise's question quotes as C or as bytes: the declaration
// of the values written, or the file's bytes.
export const quotedOf = (e) => (e.kind === 'value' ? spaced(e.bytes) : `${e.type} v[] = { ${e.text} };`);

// An exercise's question, in the page's words (say).
export function questionText(e, say) {
  const quoted = quotedOf(e);
  if (e.kind === 'print') return say('lessonPrintQuestion', { declaration: quoted, n: e.selection, section: e.section });
  if (e.kind === 'bytes') return say('lessonBytesQuestion', { declaration: quoted, type: e.type });
  return say('lessonValueQuestion', { bytes: quoted, type: e.type, n: e.selection, section: e.section });
}

const escapeXml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
  .replace(/"/g, '&quot;');

// A Moodle XML quiz of a set's exercises: one short-answer question each,
// its right answer the items that the program printed (answers[i], the
// items of exercise i, as sectionItems reads them), separated by spaces.
// An ASCII section's answer is its glyphs as the program prints them
// ([C] [I] [A] [O]: a space is one too), and compared case by case. name:
// the quiz's category; say: the words of the language chosen; glyphs: the
// home console's.
export function moodleQuiz(name, set, answers, say, glyphs) {
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<quiz>',
    '  <question type="category">', `    <category><text>$course$/${escapeXml(name)}</text></category>`, '  </question>'];
  set.exercises.forEach((e, i) => {
    const ascii = e.section === 'ASCII';
    const right = ascii ? answers[i].map((item) => `[${glyphs[item.charCodeAt(0)]}]`).join(' ')
      : answers[i].map((item) => item.trim()).join(' ');
    lines.push('  <question type="shortanswer">',
      `    <name><text>${escapeXml(say('lessonQuestionName', { n: e.n, seed: seedText(set.seed) }))}</text></name>`,
      `    <questiontext format="html"><text><![CDATA[<p>${escapeXml(questionText(e, say))}</p>]]></text></questiontext>`,
      `    <usecase>${ascii ? 1 : 0}</usecase>`,
      `    <answer fraction="100"><text>${escapeXml(right)}</text></answer>`,
      '  </question>');
  });
  lines.push('</quiz>', '');
  return lines.join('\n');
}
