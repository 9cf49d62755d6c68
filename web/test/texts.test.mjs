// The page's texts: both languages have the same keys, every key that the
// page names is there, and the language is chosen as the browser prefers.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { chooseLanguage, LANGUAGES, t, TEXTS } from '../texts.js';

test('both languages have the same texts, none empty', () => {
  const [english, ...others] = LANGUAGES.map((language) => Object.keys(TEXTS[language]).sort());
  for (const keys of others) assert.deepEqual(keys, english);
  for (const language of LANGUAGES) {
    for (const [key, text] of Object.entries(TEXTS[language])) assert.ok(text.trim(), `${language}.${key}`);
  }
});

test('every text that the page and its script name is in the table', () => {
  const sources = ['index.html', 'main.js', 'teach.js'].map((name) =>
    readFileSync(new URL(`../${name}`, import.meta.url), 'utf8')).join('\n');
  const named = [
    ...[...sources.matchAll(/data-(?:text|html|label)="(\w+)"/g)].map((m) => m[1]),
    ...[...sources.matchAll(/\b(?:say\(|t\(language, )'(\w+)'/g)].map((m) => m[1]),
  ];
  assert.ok(named.length > 20);
  for (const key of named) assert.ok(key in TEXTS.en, `no text ${key}`);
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
