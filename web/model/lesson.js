// A lesson's exercises: predict, then run. A set is made from a seed (the
// same seed, the same exercises; another seed, other values), of the kinds
// and steps that a teacher chooses. Each exercise is a file, its bytes as
// the writer writes them, and a question on one section of the viewer's
// dump of it: the answer is the viewer's own output for that file, run
// when the learner checks, never reckoned here. A set travels in a link's
// fragment; nothing of it leaves the browser.
import { catalog as sampleCatalog } from './catalog.js';
import { sectionName } from './dump-layout.js';
import { quizAnswers } from './lesson-answers.js';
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
export const MAKERS = {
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
  // (a subnormal float prints as 0.000000, whatever it is: what teaches is
  // its bytes, so its value is asked as them)
  const asked = kind === 'value' && step === 'subnormal' ? 'bytes' : kind;
  // (print: another type's section, as the course asks what a section
  // makes of bytes written as one type; one that shows an item at least)
  const section = asked === 'bytes' ? 'HEX' : asked === 'value' ? SECTION_OF[type]
    : pick(next, PRINTED.filter((s) => s !== SECTION_OF[type] && WIDTH[s] <= bytes.length));
  return { n, kind: asked, step, type, text, bytes, section, selection: selectionFor(catalog, section) };
}

// The sections that a print exercise asks of, and the bytes of each one's
// item.
const PRINTED = ['HEX', 'DECIMALE', 'SHORT', 'INT', 'ASCII'];
const WIDTH = { HEX: 1, DECIMALE: 1, 'SIGN.DEC': 1, ASCII: 1, SHORT: 2, INT: 4, FLOAT: 4 };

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

// --- The questions, and a quiz for a school's LMS -----------------------

const spaced = (bytes) => [...bytes].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');

// A value as the C of a question writes it: the writer takes inf and nan,
// C names them with <math.h>'s macros.
const C_NAMES = { inf: 'INFINITY', '-inf': '-INFINITY', nan: 'NAN', '-nan': '-NAN' };
const inC = (text) => text.split(', ').map((value) => C_NAMES[value.trim()] ?? value).join(', ');

// What an exercise's question quotes as C or as bytes: the declaration
// of the values written, or the file's bytes.
export const quotedOf = (e) => (e.kind === 'value' ? spaced(e.bytes) : `${e.type} v[] = { ${inC(e.text)} };`);

// How the answer to a section is typed, said after the question.
const FORM_OF = { HEX: 'lessonFormBytes', ASCII: 'lessonFormCharacters', FLOAT: 'lessonFormReal' };

// An exercise's question, in the page's words (say), and how its answer
// is typed.
export function questionText(e, say) {
  const quoted = quotedOf(e);
  const form = say(e.kind === 'bytes' ? 'lessonFormBytes' : FORM_OF[e.section] ?? 'lessonFormItems');
  if (e.kind === 'print') return `${say('lessonPrintQuestion', { declaration: quoted, n: e.selection, section: e.section })} ${form}`;
  if (e.kind === 'bytes') return `${say('lessonBytesQuestion', { declaration: quoted, type: e.type })} ${form}`;
  const key = e.section === 'ASCII' ? 'lessonCharacterQuestion' : 'lessonValueQuestion';
  return `${say(key, { bytes: quoted, count: e.bytes.length, type: e.type, n: e.selection, section: e.section })} ${form}`;
}

const escapeXml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
  .replace(/"/g, '&quot;');
// (a short answer's * is a wildcard; \* stands for the character)
const literal = (answer) => answer.replace(/\*/g, '\\*');

// A Moodle XML quiz of a set's exercises: one short-answer question each,
// whose right answers are the items that the program printed (answers[i],
// the items of exercise i as sectionItems reads them), in each spelling
// that the page takes and a short answer can hold (quizAnswers). The
// characters and the reals (inf, nan) are compared with their case, as
// the page compares them. name: the quiz's category; say: the words of the
// language chosen; glyphs: the home console's.
export function moodleQuiz(name, set, answers, say, glyphs) {
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<quiz>',
    '  <question type="category">', `    <category><text>$course$/${escapeXml(name)}</text></category>`, '  </question>'];
  set.exercises.forEach((e, i) => {
    const cased = e.section === 'ASCII' || e.section === 'FLOAT';
    lines.push('  <question type="shortanswer">',
      `    <name><text>${escapeXml(say('lessonQuestionName', { n: e.n, seed: seedText(set.seed) }))}</text></name>`,
      `    <questiontext format="html"><text><![CDATA[<p>${escapeXml(questionText(e, say))}</p>]]></text></questiontext>`,
      `    <usecase>${cased ? 1 : 0}</usecase>`,
      ...quizAnswers(e.section, answers[i], glyphs).map((right) =>
        `    <answer fraction="100"><text>${escapeXml(literal(right))}</text></answer>`),
      '  </question>');
  });
  lines.push('</quiz>', '');
  return lines.join('\n');
}
