// A lesson's exercises against C and the native viewer: for the sets of
// several seeds, each exercise's file is the one that the C program the
// writer shows writes (compiled by C_COMPILER as C, and run), and the
// native Mostrabyte (MOSTRABYTE) run on it prints its section, whose items
// the page reads back whole and takes as the right answer.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { checkAnswer, KINDS, makeSet, moodleQuiz, sectionItems, STEPS } from '../model/lesson.js';
import { t } from '../model/texts.js';
import { cProgram, writeFile } from '../model/writer.js';

const WIDTH = { HEX: 1, DECIMALE: 1, 'SIGN.DEC': 1, ASCII: 1, SHORT: 2, INT: 4, FLOAT: 4 };
const say = (key, params) => t('en', key, params);

test('each exercise\'s file is C\'s, and the native viewer answers it', { skip: !process.env.MOSTRABYTE }, () => {
  const folder = mkdtempSync(join(tmpdir(), 'lesson-'));
  try {
    for (const seed of [1, 20261226, 0xfffffffe]) {
      const set = makeSet({ kinds: KINDS, steps: STEPS, count: 24 }, seed);
      const answers = [];
      for (const e of set.exercises) {
        const what = `seed ${seed}, ${e.n}: ${e.kind} ${e.step} ${e.type} ${e.text}`;
        const { file } = catalog.selections.find((s) => s.number === e.selection);
        const rows = [{ type: e.type, text: e.text }];
        writeFileSync(join(folder, 'program.c'), cProgram(file, rows, writeFile(rows), say));
        const built = spawnSync(process.env.C_COMPILER, ['-x', 'c', '-std=c99', '-Wall', '-Wextra', '-pedantic', '-Werror',
          join(folder, 'program.c'), '-o', join(folder, 'program'), '-lm'], { encoding: 'utf8' });
        assert.equal(built.status, 0, `${what}: ${built.stderr}`);
        assert.equal(spawnSync(join(folder, 'program'), { cwd: folder }).status, 0, what);
        assert.deepEqual([...readFileSync(join(folder, file))], [...e.bytes], `${what}: the file C writes`);
        const ran = spawnSync(process.env.MOSTRABYTE, [String(e.selection)], { cwd: folder, encoding: 'latin1' });
        assert.equal(ran.status, 0, `${what}: ${ran.stderr}`);
        const items = sectionItems(ran.stdout, e.section);
        assert.equal(items?.length, Math.floor(e.bytes.length / WIDTH[e.section]), `${what}: ${e.section} in\n${ran.stdout}`);
        // (the program's own items, typed back as a learner would type
        // them, are right)
        const typed = e.section === 'ASCII' ? items.map((item) => `[${catalog.homeGlyphs[item.charCodeAt(0)]}]`).join(' ')
          : items.map((item) => item.trim()).join(' ');
        assert.ok(checkAnswer(e.section, typed, items, catalog.homeGlyphs).ok, `${what}: ${typed}`);
        answers.push(items);
      }
      // the quiz names each question with the program's answer
      const quiz = moodleQuiz('lesson', set, answers, say, catalog.homeGlyphs);
      const rights = [...quiz.matchAll(/<answer fraction="100"><text>([^<]*)<\/text>/g)].map((m) => m[1]);
      assert.deepEqual(rights.map((right) => right.replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
        .replace(/&quot;/g, '"')), set.exercises.map((e, i) => (e.section === 'ASCII'
        ? answers[i].map((item) => `[${catalog.homeGlyphs[item.charCodeAt(0)]}]`).join(' ')
        : answers[i].map((item) => item.trim()).join(' '))));
    }
  } finally {
    rmSync(folder, { recursive: true });
  }
});
