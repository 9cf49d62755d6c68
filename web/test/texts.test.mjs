// The page's texts: both languages have the same keys, every key that the
// page names is there, and the language is chosen as the browser prefers.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { chooseLanguage, createLanguage, LANGUAGES, t, TEXTS } from '../model/texts.js';

test('both languages have the same texts, none empty', () => {
  const [english, ...others] = LANGUAGES.map((language) => Object.keys(TEXTS[language]).sort());
  for (const keys of others) assert.deepEqual(keys, english);
  for (const language of LANGUAGES) {
    for (const [key, text] of Object.entries(TEXTS[language])) assert.ok(text.trim(), `${language}.${key}`);
  }
});

// Every module of the page (main.js and the modules of its folders), and
// the page itself.
const pageDir = new URL('../', import.meta.url);
const sources = ['.', 'model', 'rooms', 'worker']
  .flatMap((dir) => readdirSync(new URL(`${dir}/`, pageDir)).filter((name) => name.endsWith('.js'))
    .map((name) => `${dir}/${name}`))
  .concat('index.html')
  .map((name) => [name, readFileSync(new URL(name, pageDir), 'utf8')]);

test('every text that the page and its modules name is in the table', () => {
  const all = sources.map(([, text]) => text).join('\n');
  const named = [
    ...[...all.matchAll(/data-(?:text|html|label)="(\w+)"/g)].map((m) => m[1]),
    ...[...all.matchAll(/\b(?:say\(|t\(language, )'(\w+)'/g)].map((m) => m[1]),
    // (a choice between two texts: say(x ? 'a' : 'b'))
    ...[...all.matchAll(/\bsay\([^;()]*?\?\s*'(\w+)'\s*:\s*'(\w+)'/g)].flatMap((m) => [m[1], m[2]]),
  ];
  assert.ok(named.length > 100, `${named.length} texts named`);
  for (const key of named) assert.ok(key in TEXTS.en, `no text ${key}`);
});

// A text's key is a word in camel case, as are its keys kept in tables
// (the kinds of a real, the fields of its bits, the errors of a value):
// every such word in the modules is a text, but for these.
const NOT_TEXTS = new Set(['pageUp', 'pageDown', 'kB', 'floatComplex', 'doubleComplex']);
test('every word that looks like a text key in the modules is in the table', () => {
  for (const [name, text] of sources.filter(([file]) => file.endsWith('.js'))) {
    for (const [, word] of text.matchAll(/'([a-z]\w*[A-Z]\w*)'/g)) {
      assert.ok(word in TEXTS.en || NOT_TEXTS.has(word), `${name}: no text ${word}`);
    }
  }
});

test('Italian where the browser puts it before English; a saved choice first', () => {
  for (const [preferred, saved, want] of [
    [['it-IT', 'en'], null, 'it'], [['en-GB', 'it'], null, 'en'], [['de', 'it', 'en'], null, 'it'],
    [['de', 'fr'], null, 'en'], [[], null, 'en'], [['it'], 'en', 'en'], [['en'], 'it', 'it'],
    [['IT'], 'xx', 'it'],
  ]) {
    assert.equal(chooseLanguage(preferred, saved), want, JSON.stringify([preferred, saved]));
  }
});

test('a text with its names filled in', () => {
  assert.equal(t('it', 'removeLabel', { name: 'File_NI_int.dat' }), 'Rimuovi File_NI_int.dat');
  assert.equal(t('en', 'running', { command: 'Mostrabyte 5' }), 'Running Mostrabyte 5 …');
});

test('the language: its texts, a change told once and remembered, an unknown one left', () => {
  const remembered = [];
  const language = createLanguage('en', (code) => remembered.push(code));
  const told = [];
  language.onChange((code) => told.push([code, language.say('undone')]));
  assert.equal(language.say('undone'), 'Undone.');
  language.set('it');
  language.set('it');
  language.set('fr');
  assert.equal(language.code, 'it');
  assert.deepEqual(told, [['it', 'Operazione annullata.']]);
  assert.deepEqual(remembered, ['it']);
});
