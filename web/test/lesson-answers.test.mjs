// A lesson's exercises against C and the native viewer: for the sets of
// several seeds and a teacher's own exercises of every byte, each
// exercise's file is the one that the C program the writer shows writes
// (compiled by C_COMPILER as C, and run); the native Mostrabyte
// (MOSTRABYTE), run on it with its standard output a terminal that takes
// UTF-8 (TERMINAL, tests/terminal.py under PYTHON3), as the page runs it,
// prints its section, whose items the page reads back whole. Each
// spelling of the quiz's right answers is then right for those items.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { KINDS, makeSet, moodleQuiz, STEPS } from '../model/lesson.js';
import { checkAnswer, printedText, quizAnswers, sectionItems } from '../model/lesson-answers.js';
import { t } from '../model/texts.js';
import { cProgram } from '../model/c-program.js';
import { writeFile } from '../model/writer.js';

const WIDTH = { HEX: 1, DECIMALE: 1, 'SIGN.DEC': 1, ASCII: 1, SHORT: 2, INT: 4, FLOAT: 4 };
const say = (key, params) => t('en', key, params);
const glyphs = catalog.homeGlyphs;
const { MOSTRABYTE, C_COMPILER, TERMINAL, PYTHON3 } = process.env;
const bytesText = (from, to) => Array.from({ length: to - from }, (_, i) => String(from + i)).join(', ');

// The sets: three seeds of every kind and step; the characters of the
// console alone; and the teacher's own bytes, every byte from 0 to 255 (a
// line feed among them) asked as ASCII.
const SETS = [
  ...[1, 20261226, 0xfffffffe].map((seed) => makeSet({ kinds: KINDS, steps: STEPS, count: 24 }, seed)),
  makeSet({ kinds: ['print', 'value'], steps: ['characters'], count: 16 }, 7),
  makeSet({ kinds: ['value'], steps: ['positive'], count: 0, own: [0, 64, 128, 192].map((from) =>
    ({ type: 'char', text: bytesText(from, from + 64).replace(/\d+/g, (n) => `'\\x${Number(n).toString(16)}'`) })) }, 3),
];

test('each exercise\'s file is C\'s, and the native viewer answers it as the console shows it', {
  skip: !(MOSTRABYTE && TERMINAL && PYTHON3) && 'no native viewer, or no terminal to run it in',
}, () => {
  const folder = mkdtempSync(join(tmpdir(), 'lesson-'));
  try {
    let upper = 0;
    let lineFeeds = 0;
    for (const set of SETS) {
      const answers = [];
      for (const e of set.exercises) {
        const what = `seed ${set.seed}, ${e.n}: ${e.kind} ${e.step} ${e.type} ${e.text}`;
        const { file } = catalog.selections.find((s) => s.number === e.selection);
        const rows = [{ type: e.type, text: e.text }];
        writeFileSync(join(folder, 'program.c'), cProgram(file, rows, writeFile(rows), say));
        const built = spawnSync(C_COMPILER, ['-x', 'c', '-std=c99', '-Wall', '-Wextra', '-pedantic', '-Werror',
          join(folder, 'program.c'), '-o', join(folder, 'program'), '-lm'], { encoding: 'utf8' });
        assert.equal(built.status, 0, `${what}: ${built.stderr}`);
        assert.equal(spawnSync(join(folder, 'program'), { cwd: folder }).status, 0, what);
        assert.deepEqual([...readFileSync(join(folder, file))], [...e.bytes], `${what}: the file C writes`);
        const ran = spawnSync(PYTHON3, [TERMINAL, join(folder, 'shown.out'), '--', MOSTRABYTE, String(e.selection)],
          { cwd: folder, encoding: 'utf8', env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: '' } });
        assert.equal(ran.status, 0, `${what}: ${ran.stderr}`);
        const shown = printedText(readFileSync(join(folder, 'shown.out')));
        const items = sectionItems(shown, e.section);
        assert.equal(items?.length, Math.floor(e.bytes.length / WIDTH[e.section]), `${what}: ${e.section} in\n${shown}`);
        assert.ok(items.length > 0, `${what}: an answer`);
        if (e.section === 'ASCII') {
          upper += e.bytes.filter((byte) => byte >= 0x80).length;
          lineFeeds += items.filter((item) => item === '\n').length;
          // (the glyph of each byte, one item each)
          assert.deepEqual(items, [...e.bytes].map((byte) => glyphs[byte]), what);
        }
        // every spelling of the quiz is right for the program's own items
        for (const spelling of quizAnswers(e.section, items, glyphs)) {
          assert.ok(checkAnswer(e.section, spelling, items, glyphs).ok, `${what}: ${spelling}`);
        }
        answers.push(items);
      }
      // the quiz names each question with the program's answers
      const quiz = moodleQuiz('lesson', set, answers, say, glyphs);
      const questions = quiz.split('<question type="shortanswer">').slice(1);
      questions.forEach((question, i) => {
        const rights = [...question.matchAll(/<answer fraction="100"><text>([^<]*)<\/text>/g)].map((m) => m[1]);
        assert.ok(rights.length > 0);
        for (const right of rights) {
          // (as Moodle reads it back: the entities, then \* for *)
          const text = right.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&')
            .replace(/\\\*/g, '*');
          assert.ok(checkAnswer(set.exercises[i].section, text, answers[i], glyphs).ok, `${set.seed} ${i + 1}: ${text}`);
        }
      });
    }
    assert.ok(upper >= 128, `${upper} bytes of the upper half`);
    assert.ok(lineFeeds >= 1, 'a line feed');
  } finally {
    rmSync(folder, { recursive: true });
  }
});
