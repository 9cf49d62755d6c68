// A set of exercises as a code to write on the board and read aloud, and as
// a small file to mail or put in a school's LMS: either opens the same set
// on any copy of the page, whatever its address. The code holds the kinds,
// the steps, the count and the seed (or that each learner draws one) in 50
// bits: ten characters of Crockford's base 32 (digits and letters, without
// I, L, O and U, which read as others), then one check character, grouped
// as XXXX-XXXX-XXX. A mistyped character, or two neighbours swapped, gives
// a code whose check fails: it is refused, never taken for another set.
// The file holds the set's fragment, exercises of the teacher's own too.
import { COUNT_LIMIT, KINDS, readFragment, setFragment, STEPS } from './lesson.js';

const DIGITS = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
const LENGTH = 10; // digits of the set, before the check
// (letters read as the digits they look like)
const ALIKE = { I: '1', L: '1', O: '0' };

// The check of a code's digits (values 0 to 31): Luhn's mod 32, which finds
// any one digit changed and most pairs of neighbours swapped.
function checkOf(values) {
  let sum = 0;
  values.forEach((value, i) => {
    // (every other digit from the right doubled, as its digits in base 32)
    const doubled = (values.length - i) % 2 === 1 ? value * 2 : value;
    sum += Math.floor(doubled / 32) + (doubled % 32);
  });
  return (32 - (sum % 32)) % 32;
}

const mask = (all, chosen) => all.reduce((bits, name, i) => (chosen.includes(name) ? bits | (1 << i) : bits), 0);
const named = (all, bits) => all.filter((_, i) => bits & (1 << i));

// The code of a set ({ kinds, steps, count }, seed or null), or null where a
// code cannot hold it (exercises of the teacher's own: the file can).
export function setCode(set, seed = null) {
  if (set.own?.length || set.count < 1 || set.count > COUNT_LIMIT) return null;
  // (the 50 bits, high to low: seed given 1, kinds 3, steps 8, count 6, seed 32)
  let value = BigInt(seed === null ? 0 : 1);
  for (const [bits, width] of [[mask(KINDS, set.kinds), 3], [mask(STEPS, set.steps), 8], [set.count, 6],
    [seed ?? 0, 32]]) {
    value = (value << BigInt(width)) | BigInt(bits);
  }
  const values = [];
  for (let i = 0; i < LENGTH; i++) {
    values.unshift(Number(value & 31n));
    value >>= 5n;
  }
  const digits = [...values, checkOf(values)].map((v) => DIGITS[v]).join('');
  return `${digits.slice(0, 4)}-${digits.slice(4, 8)}-${digits.slice(8)}`;
}

// A code as typed (any case, with or without its hyphens and spaces):
// { set, seed } (seed null where each learner draws one), or { error: {
// key, params } } where it is no set's code.
export function readCode(typed) {
  const text = String(typed).toUpperCase().replace(/[\s-]/g, '');
  const wrong = (key, params = {}) => ({ error: { key, params } });
  if (!text) return wrong('lessonCodeEmpty');
  const values = [];
  for (const [i, character] of [...text].entries()) {
    const value = DIGITS.indexOf(ALIKE[character] ?? character);
    if (value < 0) return wrong('lessonCodeCharacter', { character, n: i + 1 });
    values.push(value);
  }
  if (values.length !== LENGTH + 1) return wrong('lessonCodeLength', { count: values.length, limit: LENGTH + 1 });
  if (checkOf(values.slice(0, LENGTH)) !== values[LENGTH]) return wrong('lessonCodeCheck');
  let value = values.slice(0, LENGTH).reduce((all, v) => (all << 5n) | BigInt(v), 0n);
  const take = (width) => {
    const bits = Number(value & ((1n << BigInt(width)) - 1n));
    value >>= BigInt(width);
    return bits;
  };
  const seed = take(32);
  const count = take(6);
  const steps = named(STEPS, take(8));
  const kinds = named(KINDS, take(3));
  const seeded = take(1) === 1;
  if (!kinds.length || !steps.length || count < 1 || count > COUNT_LIMIT || (!seeded && seed !== 0)) {
    return wrong('lessonCodeCheck');
  }
  return { set: { kinds, steps, count }, seed: seeded ? seed : null };
}

// --- The set file ---

const FILE_HEADING = 'Mostrabyte: a set of exercises';

// The text of a set's file: a heading, the set's fragment, and its code
// where it has one.
export function setFileText(set, seed = null) {
  const code = setCode(set, seed);
  return `${FILE_HEADING}\n${setFragment(set, seed)}\n${code ? `${code}\n` : ''}`;
}

// A set file's text read back: { set, seed }, or { error } where it holds
// no set (or names one wrongly).
export function readSetFile(text) {
  const lines = String(text).replace(/^\uFEFF/, '').split(/\r?\n/);
  const fragment = lines.find((line) => line.startsWith('#lesson='));
  if (lines[0]?.trim() !== FILE_HEADING || !fragment) return { error: { key: 'lessonFileWrong', params: {} } };
  return readFragment(fragment.trim());
}
