// A lesson's exercises: made from a seed, each a file as the writer writes
// it and a question on a section that Mostrabyte shows for it; and a set
// carried in a link's fragment.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { sectionName, shownSections } from '../model/dump-layout.js';
import { fields } from '../model/ieee754.js';
import { readFileSync } from 'node:fs';
import { KINDS, MAKERS, makeSet, moodleQuiz, ownFits, questionText, readFragment, seedText, setFragment, setLink,
  STEPS } from '../model/lesson.js';
import { sectionItems } from '../model/lesson-answers.js';
import { t } from '../model/texts.js';
import { typeOf } from '../model/c-constants.js';
import { readRow, realFacts } from '../model/writer.js';

const every = { kinds: KINDS, steps: STEPS, count: 48 };
const hex = (bytes) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join(' ');
const plain = (set) => set.exercises.map((e) => ({ ...e, bytes: hex(e.bytes) }));

test('the same seed makes the same exercises, another seed others', () => {
  assert.deepEqual(plain(makeSet(every, 7)), plain(makeSet(every, 7)));
  const other = plain(makeSet(every, 8));
  const same = plain(makeSet(every, 7)).filter((e, i) => e.text === other[i].text).length;
  assert.ok(same < 10, `${same} of 48 alike`);
});

test('each exercise is a file as the writer writes it, and a section that its selection shows', () => {
  for (const seed of [1, 2, 3, 0xffffffff]) {
    for (const e of makeSet(every, seed).exercises) {
      const what = `${seed}: ${e.kind} ${e.step} ${e.type} ${e.text}`;
      assert.equal(hex(e.bytes), hex(readRow({ type: e.type, text: e.text }).bytes), what);
      const shown = shownSections(catalog, e.selection).map((s) => sectionName(s.label));
      assert.ok(shown.includes(e.section), `${what}: ${e.section} in ${e.selection}`);
      if (e.kind === 'bytes') assert.equal(e.section, 'HEX', what);
      if (e.kind === 'print') assert.ok(e.bytes.length >= 2, what);
    }
  }
});

// The bytes of one item of each section.
const WIDTH = { HEX: 1, DECIMALE: 1, 'SIGN.DEC': 1, ASCII: 1, SHORT: 2, INT: 4, FLOAT: 4 };

test('no exercise of any kind, step and seed has an empty answer, nor asks a value every one prints as 0.000000', () => {
  for (const kind of KINDS) {
    for (const step of STEPS) {
      for (let seed = 0; seed < 1000; seed++) {
        for (const e of makeSet({ kinds: [kind], steps: [step], count: 2 }, seed).exercises) {
          const what = `${kind} ${step} ${seed}: ${e.type} ${e.text} as ${e.section}`;
          assert.ok(e.bytes.length >= WIDTH[e.section], what);
          assert.ok(!(e.kind === 'value' && e.step === 'subnormal'), what);
        }
      }
    }
  }
  // (a teacher's own value of one byte, asked in print: a section of bytes)
  for (let seed = 0; seed < 200; seed++) {
    const [e] = makeSet({ kinds: ['print'], steps: ['positive'], count: 0, own: [{ type: 'unsigned char', text: '7' }] },
      seed).exercises;
    assert.ok(['HEX', 'ASCII'].includes(e.section), e.section);
  }
});

// A draw whose numbers come from a list, as the seeded one's would.
const scripted = (numbers) => {
  const list = [...numbers];
  return () => list.shift();
};
const HIGHEST = 1 - 2 ** -40;

test('each step draws its values over the whole of its range, ends included', () => {
  // (a step draws a value of each type, then picks one: the third number
  // of four picks the first, the second or the third type)
  const picks = [0, 0.5, HIGHEST];
  for (const [step, numbers, expected] of [
    ['positive', [HIGHEST, HIGHEST, HIGHEST], [['short', '32767'], ['int', '2147483647'], ['unsigned char', '255']]],
    ['positive', [0, 0, 0], [['short', '1'], ['int', '1'], ['unsigned char', '1']]],
    ['negative', [HIGHEST, HIGHEST, HIGHEST], [['short', '-32768'], ['int', '-2147483648'], ['signed char', '-128']]],
    ['negative', [0, 0, 0], [['short', '-1'], ['int', '-1'], ['signed char', '-1']]],
  ]) {
    picks.forEach((pick, i) => {
      const [type, text] = MAKERS[step](scripted([...numbers, pick]));
      assert.deepEqual([type, text], expected[i], `${step} ${numbers[0]} ${pick}`);
      assert.equal(readRow({ type, text }).bytes.length, typeOf(type).size, `${type} ${text} makes bytes`);
    });
  }
  assert.deepEqual(MAKERS.characters(scripted([0.9, HIGHEST])), ['char', "'\\xFF'"]);
  assert.deepEqual(MAKERS.characters(scripted([0.9, 0])), ['char', "'\\x80'"]);
  assert.deepEqual(MAKERS.characters(scripted([0, HIGHEST])), ['char', "'Z'"]);
});

test('a teacher\'s own exercise: up to 64 bytes, and any character in the link', () => {
  for (const [type, text, fits] of [['int', `${'1, '.repeat(15)}1`, true], ['int', `${'1, '.repeat(16)}1`, false],
    ['char', `"${'A'.repeat(64)}"`, false], ['unsigned char', `${'255, '.repeat(63)}255`, true],
    ['char', "':', '&', '#', '%'", true], ['short', '1, 2,', false]]) {
    assert.equal(ownFits({ type, text }), fits, `${type} ${text}`);
  }
  const set = { kinds: ['value'], steps: ['negative'], count: 0, own: [{ type: 'char', text: "':', 'A'" },
    { type: 'signed char', text: "'=', '&'" }] };
  assert.deepEqual(readFragment(setFragment(set, 9)), { set, seed: 9 });
});

test('each step asks what it says', () => {
  const values = (step) => makeSet({ kinds: ['value'], steps: [step], count: 40 }, 11).exercises;
  const real = (e) => fields(BigInt(`0x${hex([...e.bytes].reverse()).replace(/ /g, '')}`), typeOf('float'));
  for (const e of values('positive')) assert.ok(Number(e.text) > 0, e.text);
  for (const e of values('negative')) assert.ok(Number(e.text) < 0, e.text);
  for (const e of values('order')) assert.equal(new Set(e.bytes).size, e.bytes.length, e.text);
  for (const e of values('exact')) assert.equal(realFacts('float', e.text).note, 'exact', e.text);
  for (const e of values('rounded')) assert.equal(realFacts('float', e.text).note, 'rounded', e.text);
  for (const e of values('subnormal')) {
    assert.equal(real(e).kind, 'subnormal', e.text);
    // (asked as its bytes: as a value every one prints as 0.000000)
    assert.equal(e.kind, 'bytes', e.text);
  }
  for (const e of values('special')) assert.ok(['infinity', 'nan'].includes(real(e).kind), e.text);
  const characters = values('characters');
  assert.ok(characters.some((e) => e.bytes[0] >= 0x80) && characters.some((e) => e.bytes[0] < 0x80));
});

test('a set in a link, and links that name one wrongly', () => {
  const set = { kinds: ['print', 'value'], steps: ['negative', 'order'], count: 10 };
  assert.equal(setFragment(set, 123456789), `#lesson=1&k=print,value&s=negative,order&n=10&seed=${seedText(123456789)}`);
  assert.deepEqual(readFragment(setFragment(set, 123456789)), { set, seed: 123456789 });
  assert.deepEqual(readFragment(setFragment(set)), { set, seed: null });
  assert.deepEqual(readFragment(setFragment(set, 0xffffffff)).seed, 0xffffffff);
  assert.equal(readFragment(''), null);
  assert.equal(readFragment('#other=1'), null);
  for (const [fragment, field] of [['#lesson=2&k=print&s=negative&n=1', 'lesson'], ['#lesson=1&k=guess&s=negative&n=1', 'k'],
    ['#lesson=1&k=print&s=negative,soon&n=1', 's'], ['#lesson=1&k=print&s=negative&n=0', 'n'],
    ['#lesson=1&k=print&s=negative&n=51', 'n'], ['#lesson=1&k=print&s=negative&n=2.5', 'n'],
    ['#lesson=1&k=print&s=negative&n=1&seed=zzzzzzz', 'seed'], ['#lesson=1&k=print&s=negative&n=1&seed=A1', 'seed'],
    ['#lesson=1&k=print&s=negative&n=1&seed=%ZZ', 'seed'],
    // (a teacher's own exercise: a type that a section reads, values
    // that read whole, 64 bytes at most)
    ['#lesson=1&k=bytes&s=negative&n=0&x=long%3A1', 'x'], ['#lesson=1&k=bytes&s=negative&n=0&x=short%3A99999', 'x'],
    ['#lesson=1&k=bytes&s=negative&n=0&x=short%3A', 'x'], ['#lesson=1&k=bytes&s=negative&n=0&x=short', 'x'],
    ['#lesson=1&k=bytes&s=negative&n=0&x=%ZZ', 'x'], [`#lesson=1&k=bytes&s=negative&n=0&x=int%3A${'1,'.repeat(16)}1`, 'x']]) {
    assert.deepEqual(readFragment(fragment), { error: { key: 'lessonLinkWrong', params: { field } } }, fragment);
  }
  // the teacher's own values, after the others, in the kinds' turn
  const own = { kinds: ['bytes', 'value'], steps: ['negative'], count: 1,
    own: [{ type: 'short', text: '-2, 300' }, { type: 'char', text: "'A', ';', '&'" }] };
  assert.equal(setFragment(own, 5), '#lesson=1&k=bytes,value&s=negative&n=1&x=short%3A-2%2C%20300' +
    '&x=char%3A\'A\'%2C%20\'%3B\'%2C%20\'%26\'&seed=5');
  assert.deepEqual(readFragment(setFragment(own, 5)), { set: own, seed: 5 });
  assert.deepEqual(readFragment(setFragment({ ...own, count: 0 })).set.count, 0);
  const made = makeSet(own, 5).exercises;
  assert.deepEqual(made.slice(1).map(({ kind, step, type, text, bytes, section }) => [kind, step, type, text, [...bytes], section]),
    [['value', 'own', 'short', '-2, 300', [0xfe, 0xff, 0x2c, 0x01], 'SHORT'],
      ['bytes', 'own', 'char', "'A', ';', '&'", [0x41, 0x3b, 0x26], 'HEX']]);
  assert.equal(made[0].step, 'negative');
  assert.deepEqual(setLink('file:///home/me/mostrabyte.html#old', set, 5),
    { link: `file:///home/me/mostrabyte.html${setFragment(set, 5)}` });
  const far = `https://example.org/${'a'.repeat(2000)}/mostrabyte.html`;
  assert.equal(setLink(far, set).error.key, 'lessonLinkTooLong');
});

// Whether text is well-formed XML of elements, text, entities and CDATA:
// every tag closed in order, no markup characters loose in text.
function wellFormed(text) {
  const stack = [];
  const body = text.replace(/^<\?xml [^?]*\?>\n/, '');
  const token = /<!\[CDATA\[[^]*?\]\]>|<\/?([A-Za-z][\w-]*)(\s+[\w-]+="[^"<&]*")*\s*(\/?)>|&(amp|lt|gt|quot|apos);|[^<&]+/y;
  let at = 0;
  while (at < body.length) {
    token.lastIndex = at;
    const match = token.exec(body);
    if (!match) return false;
    const [whole, name, , empty] = match;
    if (name && !empty) {
      if (whole.startsWith('</')) {
        if (stack.pop() !== name) return false;
      } else {
        stack.push(name);
      }
    }
    at = token.lastIndex;
  }
  return stack.length === 0;
}

test('a set as a Moodle quiz: one question each, its right answers every spelling the page takes', () => {
  const set = { seed: 99, exercises: [
    { n: 1, kind: 'print', type: 'unsigned char', text: '42, 10, 0, 255, 240, 92', bytes: [42, 10, 0, 255, 240, 92],
      section: 'ASCII', selection: 15 },
    { n: 2, kind: 'bytes', type: 'short', text: '-2, 300', bytes: [0xfe, 0xff, 0x2c, 0x01], section: 'HEX', selection: 15 },
    { n: 3, kind: 'value', type: 'float', text: '534.25', bytes: [0, 0x90, 5, 0x44], section: 'FLOAT', selection: 6 },
    { n: 4, kind: 'value', type: 'short', text: '67', bytes: [67, 0], section: 'SHORT', selection: 15 },
    { n: 5, kind: 'value', type: 'float', text: 'inf', bytes: [0, 0, 0x80, 0x7f], section: 'FLOAT', selection: 6 },
  ] };
  const answers = [['*', '\n', ' ', '\u00a0', '\u00ad', '\\'], ['FE', 'FF', '2C', '01'], ['534.250000'], ['67'], ['inf']];
  const expected = [
    [1, ['[\\*] [\\n] [ ] [ ] [-] [\\]', '0x2A 0x0A 0x00 0xFF 0xF0 0x5C', '0x2a 0x0a 0x00 0xff 0xf0 0x5c']],
    [0, ['FE FF 2C 01', 'FE, FF, 2C, 01', '[FE] [FF] [2C] [01]', '0xFE 0xFF 0x2C 0x01', '0xFE, 0xFF, 0x2C, 0x01']],
    [1, ['534.250000', '534,250000', '534.25', '534,25']],
    [0, ['67', '[67]']],
    [1, ['inf']],
  ];
  for (const language of ['en', 'it']) {
    const say = (key, params) => t(language, key, params);
    const quiz = moodleQuiz('Mostrabyte & <bytes>', set, answers, say, catalog.homeGlyphs);
    assert.ok(wellFormed(quiz), quiz);
    assert.ok(quiz.includes('<category><text>$course$/Mostrabyte &amp; &lt;bytes&gt;</text></category>'));
    const questions = quiz.split('<question type="shortanswer">').slice(1);
    assert.equal(questions.length, 5);
    questions.forEach((question, i) => {
      const e = set.exercises[i];
      assert.ok(question.includes(`<name><text>${say('lessonQuestionName', { n: e.n, seed: seedText(99) })}</text></name>`));
      assert.ok(question.includes(questionText(e, say).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
        .replace(/"/g, '&quot;')), `${i}: ${questionText(e, say)}`);
      const [usecase, rights] = expected[i];
      assert.ok(question.includes(`<usecase>${usecase}</usecase>`), question);
      const found = [...question.matchAll(/<answer fraction="100"><text>([^<]*)<\/text><\/answer>/g)].map((m) => m[1]);
      assert.deepEqual(found, rights.map((right) => right.replace(/&/g, '&amp;')), question);
      assert.ok(found.every((right) => right.trim() && !right.includes('\n')), question);
    });
  }
  assert.equal(wellFormed('<quiz><a></quiz></a>'), false);
  assert.equal(wellFormed('<quiz>a & b</quiz>'), false);
  assert.throws(() => moodleQuiz('q', { seed: 1, exercises: [set.exercises[3]] }, [[]], (key) => key, catalog.homeGlyphs));
});
