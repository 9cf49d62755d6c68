// What the page keeps between visits, in the browser's local storage: the
// language chosen, and the rooms' own values (the writer's rows, the
// records' texts, the lesson's seeds and progress), as JSON. Where storage
// is refused or full nothing is kept, and reading gives null.

// The language chosen on an earlier visit.
const LANGUAGE_KEY = 'mostrabyte-language';
export const keptLanguage = {
  get() {
    try {
      return localStorage.getItem(LANGUAGE_KEY);
    } catch {
      return null; // storage refused: the browser's choice stands
    }
  },
  set(code) {
    try {
      localStorage.setItem(LANGUAGE_KEY, code);
    } catch {
      // not remembered where storage is refused
    }
  },
};

// A room's values under a key.
export const kept = {
  get(key) {
    try {
      return JSON.parse(localStorage.getItem(key));
    } catch {
      return null; // storage refused, or not what was kept
    }
  },
  set(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch {
      // not kept where storage is refused or full
    }
  },
};

// The values of one key, as a room takes them: { get(), set(value) }.
export const keptUnder = (key) => ({ get: () => kept.get(key), set: (value) => kept.set(key, value) });
