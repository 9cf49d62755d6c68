// A learner's progress on a set: for each exercise checked, its tries, how
// the first and the last went, the try that was first right and the answer
// last typed. Kept in the browser per set and seed; two tabs of one set
// keep one progress, each tab's checks merged into what the other kept.
import { setFragment } from './lesson.js';

// Storage keys: the progress on a set of a seed, and the learner's own seed
// for a set given without one.
export const progressKey = (set, seed) => `mostrabyte-lesson ${setFragment(set, seed)}`;
export const seedKey = (set) => `mostrabyte-lesson-seed ${setFragment(set)}`;

const TRIES_LIMIT = 1e6;
const TYPED_LIMIT = 4096;

// One exercise's progress as kept, or null where it is not one: { tries,
// first, last, right, rightAt, typed }.
function entryOf(kept) {
  if (!kept || typeof kept !== 'object' || Array.isArray(kept)) return null;
  const { tries, typed } = kept;
  if (!Number.isInteger(tries) || tries < 1 || tries > TRIES_LIMIT || typeof typed !== 'string' || typed.length > TYPED_LIMIT) {
    return null;
  }
  const right = kept.right === true;
  const rightAt = right && Number.isInteger(kept.rightAt) && kept.rightAt >= 1 && kept.rightAt <= tries ? kept.rightAt
    : right ? (kept.first === true ? 1 : tries) : null;
  return { tries, first: kept.first === true, last: typeof kept.last === 'boolean' ? kept.last : right, right, rightAt,
    typed };
}

// Progress as kept (anything: what storage gave back), as a map from the
// exercise's number to its entry; what is not progress is left out.
export function progressFrom(kept) {
  const progress = new Map();
  if (!kept || typeof kept !== 'object' || Array.isArray(kept)) return progress;
  for (const [n, value] of Object.entries(kept)) {
    const entry = /^[1-9]\d{0,2}$/.test(n) && Object.hasOwn(kept, n) ? entryOf(value) : null;
    if (entry) progress.set(Number(n), entry);
  }
  return progress;
}

// The progress as it is kept.
export const keptProgress = (progress) => Object.fromEntries([...progress].map(([n, entry]) => [String(n), entry]));

// The progress after a check of exercise n, ok or not, with the answer typed.
export function afterCheck(progress, n, ok, typed) {
  const before = progress.get(n);
  const tries = (before?.tries ?? 0) + 1;
  const next = new Map(progress);
  next.set(n, { tries, first: before ? before.first : ok, last: ok, right: (before?.right ?? false) || ok,
    rightAt: before?.rightAt ?? (ok ? tries : null), typed });
  return next;
}

// Two progresses of one set merged (what another tab kept, and this tab's
// own): every exercise of either; for one checked in both, the entry of
// more tries (on a tie, this tab's), right where either was right, first
// right at the earlier try.
export function merged(stored, mine) {
  const all = new Map(stored);
  for (const [n, entry] of mine) {
    const other = all.get(n);
    if (!other) {
      all.set(n, entry);
      continue;
    }
    const base = other.tries > entry.tries ? other : entry;
    const rightAts = [other.rightAt, entry.rightAt].filter((at) => at !== null);
    all.set(n, { ...base, right: other.right || entry.right, rightAt: rightAts.length ? Math.min(...rightAts) : null });
  }
  return new Map([...all].sort(([a], [b]) => a - b));
}

// How an exercise shows: not yet checked (''), right or wrong as its last
// check went.
export const stateOf = (entry) => (!entry ? '' : entry.last ? 'right' : 'wrong');

// The summary's counts: right at the first try, right at some try.
export function summaryOf(progress, count) {
  const all = [...progress.values()];
  return { first: all.filter((entry) => entry.first).length, right: all.filter((entry) => entry.right).length, count };
}
