// What Mostrabyte printed for a section, read as the console shows it (its
// output is UTF-8: an ASCII item is the home console's glyph), and answers
// typed for it, right and wrong.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { checkAnswer, printedText, quizAnswers, sectionItems, sectionPlaces } from '../model/lesson-answers.js';

const glyphs = catalog.homeGlyphs;
const expected = process.env.EXPECTED_DIR;

test('the items of each section as printed, over the golden dumps', () => {
  const dump5 = printedText(readFileSync(new URL('../../tests/golden/dump-5.out', import.meta.url)));
  assert.deepEqual(sectionItems(dump5, 'HEX'), ['43', '49', '41', '4F', '44', '49', '41', '4F']);
  assert.deepEqual(sectionItems(dump5, 'DECIMALE'), [' 67', ' 73', ' 65', ' 79', ' 68', ' 73', ' 65', ' 79']);
  assert.deepEqual(sectionItems(dump5, 'ASCII'), ['C', 'I', 'A', 'O', 'D', 'I', 'A', 'O']);
  assert.deepEqual(sectionItems(dump5, 'INT'), ['1329678659', '1329678660']);
  assert.deepEqual(sectionItems(dump5, 'FLOAT'), ['3242803968.000000', '3242804224.000000']);
  assert.equal(sectionItems(dump5, 'SIGN.DEC'), null);
  // an ASCII section whose bytes are a bracket and a line feed, over two
  // lines: what follows the line feed stands on the next line, from its
  // first column
  const rule = '-'.repeat(48);
  const odd = `- ASCII dump   :[]] [\n] [A] [[] \n${' '.repeat(16)}[B] \n${rule}\n- SHORT dump   :[-2] \n${rule}\n`;
  assert.deepEqual(sectionPlaces(odd, 'ASCII'), [{ text: ']', line: 0, column: 16 }, { text: '\n', line: 0, column: 20 },
    { text: 'A', line: 1, column: 2 }, { text: '[', line: 1, column: 6 }, { text: 'B', line: 2, column: 16 }]);
  assert.deepEqual(sectionItems(odd, 'SHORT'), ['-2']);
});

test('every byte\'s ASCII item is its glyph of code page 850, as the terminal shows it', { skip: !expected && 'EXPECTED_DIR not set' }, () => {
  const shown = printedText(readFileSync(`${expected}/all-bytes.utf8.out`));
  const items = sectionItems(shown, 'ASCII');
  // (Python's cp850 for the upper half; the PC's glyphs below 0x20 and at
  // 0x7F; 0x00 a space; the line feed itself)
  const lower = ' ☺☻♥♦♣♠•◘○\n♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
  const upper = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00ad±‗¾¶§÷¸°¨·¹³²■\u00a0';
  const all = [...lower, ...Array.from({ length: 0x5f }, (_, i) => String.fromCharCode(0x20 + i)), '⌂', ...upper];
  assert.deepEqual(items, all);
  // and each is right typed as shown, and as its code
  items.forEach((glyph, code) => {
    const typed = glyph === '\n' ? '\\n' : glyph;
    assert.ok(checkAnswer('ASCII', `[${typed}]`, [glyph], glyphs).ok, `0x${code.toString(16)} as [${typed}]`);
    assert.ok(checkAnswer('ASCII', `0x${code.toString(16)}`, [glyph], glyphs).ok, `0x${code.toString(16)}`);
    assert.ok(checkAnswer('ASCII', String(code).padStart(2, '0'), [glyph], glyphs).ok, String(code));
  });
  // the columns are the console's: a glyph is one column, whatever its bytes
  const places = sectionPlaces(shown, 'ASCII');
  assert.deepEqual(places.slice(0x80, 0x84).map((p) => p.column), [16, 20, 24, 28]);
});

test('answers typed, right and wrong, item by item', () => {
  for (const [section, typed, printed, marks] of [
    ['HEX', 'fe ff 2c 01', ['FE', 'FF', '2C', '01'], [true, true, true, true]],
    ['HEX', '[FE] [FF] [01] [2C]', ['FE', 'FF', '2C', '01'], [true, true, false, false]],
    ['HEX', '0xFE, 0xff', ['FE', 'FF'], [true, true]],
    ['HEX', 'E 0F', ['0E', '0F'], [false, true]],
    ['SHORT', '-2, 300', ['-2', '300'], [true, true]],
    ['SHORT', '\u22122 300', ['-2', '300'], [true, true]],
    ['DECIMALE', '67 73', [' 67', ' 73', ' 65'], [true, true, false]],
    ['INT', '1 2 3', ['1', '2'], [true, true, false]],
    // (a whole number as %d prints it, not as another spelling of its value)
    ['DECIMALE', '0x43', [' 67'], [false]],
    ['DECIMALE', '67.0', [' 67'], [false]],
    ['DECIMALE', '6.7e1', [' 67'], [false]],
    ['SIGN.DEC', '+67', [' 67'], [false]],
    // (a real as the value %lf printed: its last zeros may go, its sign may not)
    ['FLOAT', '3.140000', ['3.140000'], [true]],
    ['FLOAT', '3.14', ['3.140000'], [true]],
    ['FLOAT', '3,14', ['3.140000'], [true]],
    ['FLOAT', '3.1400001', ['3.140000'], [false]],
    ['FLOAT', '3', ['3.140000'], [false]],
    ['FLOAT', '534.25 1,5', ['534.250000', '1.500000'], [true, true]],
    ['FLOAT', '534,25, 1.5', ['534.250000', '1.500000'], [true, true]],
    ['FLOAT', '0', ['-0.000000'], [false]],
    ['FLOAT', '-0', ['-0.000000'], [true]],
    ['FLOAT', '3242803968', ['3242803968.000000'], [true]],
    ['FLOAT', 'inf', ['inf'], [true]],
    ['FLOAT', 'INF', ['inf'], [false]],
    ['FLOAT', '-nan', ['-nan'], [true]],
    ['FLOAT', 'nan', ['-nan'], [false]],
    // characters: as printed, spaced, in a row, by code, a line feed named
    ['ASCII', 'CIAO', ['C', 'I', 'A', 'O'], [true, true, true, true]],
    ['ASCII', '[C] [I] [a] [O]', ['C', 'I', 'A', 'O'], [true, true, false, true]],
    ['ASCII', 'C I A O', ['C', 'I', 'A', 'O'], [true, true, true, true]],
    ['ASCII', '╚', ['╚'], [true]],
    ['ASCII', 'È', ['╚'], [false]],
    ['ASCII', '0xC8', ['╚'], [true]],
    ['ASCII', '200', ['╚'], [true]],
    ['ASCII', '[Ç] [0x7f] [\\n] [H]', ['Ç', '⌂', '\n', 'H'], [true, true, true, true]],
    ['ASCII', '128 127 LF H', ['Ç', '⌂', '\n', 'H'], [true, true, true, true]],
    ['ASCII', '12', ['1', '2'], [true, true]],
    ['ASCII', '12', ['♀'], [true]],
    ['ASCII', '[ ] [H]', ['\n', 'H'], [false, true]],
    // (the blanks look alike, and so do the soft hyphen and a hyphen)
    ['ASCII', '[ ] [ ] [-]', [' ', '\u00a0', '\u00ad'], [true, true, true]],
    ['ASCII', '[ ] [‐]', ['\u00a0', '\u00ad'], [true, true]],
    ['ASCII', '[*] [÷] [ß]', ['*', '÷', 'ß'], [true, true, true]],
    ['ASCII', '[A] [÷] [ß]', ['*', '÷', 'ß'], [false, true, true]],
    ['ASCII', '0x100', ['A'], [false, false, false, false, false]],
  ]) {
    const checked = checkAnswer(section, typed, printed, glyphs);
    assert.deepEqual(checked.items.map((item) => item.ok), marks, `${section} ${typed}`);
    assert.equal(checked.ok, marks.every(Boolean), `${section} ${typed}`);
  }
  assert.equal(checkAnswer('FLOAT', '534,25', ['534.250000'], glyphs).comma, true);
  assert.equal(checkAnswer('FLOAT', '534.25', ['534.250000'], glyphs).comma, false);
  assert.equal(checkAnswer('HEX', '', [], glyphs).ok, false);
});

test('every spelling a quiz holds is right in the page too', () => {
  for (const [section, printed] of [['HEX', ['FE', '0A']], ['DECIMALE', [' 67', '255']], ['SIGN.DEC', ['-128', ' -1']],
    ['SHORT', ['-2', '300']], ['INT', ['1329678659']], ['FLOAT', ['534.250000']], ['FLOAT', ['-nan']],
    ['FLOAT', ['3242803968.000000']], ['ASCII', ['C', '\n', ' ', '\u00ad', '*', ']', '[']], ['ASCII', ['Ç', '⌂', 'A']]]) {
    const spellings = quizAnswers(section, printed, glyphs);
    assert.ok(spellings.length >= 1);
    for (const spelling of spellings) {
      assert.ok(checkAnswer(section, spelling, printed, glyphs).ok, `${section} ${spelling}`);
      assert.ok(spelling.trim() === spelling && spelling && !spelling.includes('\n'), `${section} ${JSON.stringify(spelling)}`);
    }
  }
});
