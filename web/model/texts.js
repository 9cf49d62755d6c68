// Every text of the page, in English and in Italian, from one table
// (texts-table.js); the programs' own output is never translated. Elements
// of the page name their text by key: data-text (the text), data-html
// (text with markup, from this table only), data-label (the accessible
// name).
import { TEXTS } from './texts-table.js';

export { TEXTS };

export const LANGUAGES = ['en', 'it'];

// The programs' locale for each language of the page, so that their
// messages follow it; both take UTF-8, as the page's terminal does.
export const PROGRAM_LOCALES = { en: 'en_US.UTF-8', it: 'it_IT.UTF-8' };

// A text of the language, its {names} filled in from params. Where params
// has a count of 1, the key's singular, KEYOne, where there is one.
export function t(language, key, params = {}) {
  const texts = TEXTS[language] ?? TEXTS.en;
  const singular = params.count === 1 && `${key}One` in texts ? `${key}One` : key;
  const text = texts[singular] ?? TEXTS.en[singular];
  if (text === undefined) throw new Error(`no text ${key}`);
  return text.replace(/\{(\w+)\}/g, (whole, name) => (!(name in params) ? whole
    : COUNTS.has(name) ? counted(params[name], language) : String(params[name])));
}

// The parameters that are counts in prose (of bytes, lines, values): of
// five digits or more, grouped in threes, with a comma in English and a
// narrow no-break space in Italian (where a point would read as C's
// decimal point beside the page's reals).
const COUNTS = new Set(['count', 'size', 'limit']);
function counted(value, language) {
  const text = String(value);
  if (typeof value !== 'number' || !/^\d{5,}$/.test(text)) return text;
  return text.replace(/\B(?=(\d{3})+$)/g, language === 'it' ? '\u202f' : ',');
}

// The language remembered from an earlier visit, else Italian where the
// browser's preferred languages name Italian before English, else English.
export function chooseLanguage(preferred = [], saved = null) {
  if (LANGUAGES.includes(saved)) return saved;
  for (const tag of preferred) {
    const primary = String(tag).toLowerCase().split('-')[0];
    if (LANGUAGES.includes(primary)) return primary;
  }
  return 'en';
}

// The page's language: code, say(key, params) in it, set(code) (remembered
// through remember(code)), and onChange(fn), told of each change after the
// page's own texts are in place.
export function createLanguage(code, remember = () => {}) {
  const listeners = [];
  const language = {
    code,
    say: (key, params) => t(language.code, key, params),
    set(next) {
      if (!LANGUAGES.includes(next) || next === language.code) return;
      language.code = next;
      remember(next);
      for (const listener of listeners) listener(next);
    },
    onChange: (listener) => listeners.push(listener),
  };
  return language;
}

// Puts the language's texts into the page under root, and its lang.
export function applyTexts(root, language) {
  root.documentElement.lang = language;
  root.title = t(language, 'title');
  for (const element of root.querySelectorAll('[data-text]')) {
    element.textContent = t(language, element.dataset.text);
  }
  for (const element of root.querySelectorAll('[data-html]')) {
    element.innerHTML = t(language, element.dataset.html);
  }
  for (const element of root.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', t(language, element.dataset.label));
  }
}
