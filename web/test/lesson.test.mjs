// A lesson's exercises: made from a seed, each a file as the writer writes
// it and a question on a section that Mostrabyte shows for it; and a set
// carried in a link's fragment.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { sectionName, shownSections } from '../model/dump-layout.js';
import { fields } from '../model/ieee754.js';
import { readFileSync } from 'node:fs';
import { checkAnswer, KINDS, makeSet, moodleQuiz, questionText, readFragment, sectionItems, seedText, setFragment,
  setLink, STEPS } from '../model/lesson.js';
import { t } from '../model/texts.js';
import { readRow, realFacts, typeOf } from '../model/writer.js';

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

test('each step asks what it says', () => {
  const values = (step) => makeSet({ kinds: ['value'], steps: [step], count: 40 }, 11).exercises;
  const real = (e) => fields(BigInt(`0x${hex([...e.bytes].reverse()).replace(/ /g, '')}`), typeOf('float'));
  for (const e of values('positive')) assert.ok(Number(e.text) > 0, e.text);
  for (const e of values('negative')) assert.ok(Number(e.text) < 0, e.text);
  for (const e of values('order')) assert.equal(new Set(e.bytes).size, e.bytes.length, e.text);
  for (const e of values('exact')) assert.equal(realFacts('float', e.text).note, 'exact', e.text);
  for (const e of values('rounded')) assert.equal(realFacts('float', e.text).note, 'rounded', e.text);
  for (const e of values('subnormal')) assert.equal(real(e).kind, 'subnormal', e.text);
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

test('the answer, from the program\'s own output', () => {
  const dump5 = readFileSync(new URL('../../tests/golden/dump-5.out', import.meta.url), 'latin1');
  assert.deepEqual(sectionItems(dump5, 'HEX'), ['43', '49', '41', '4F', '44', '49', '41', '4F']);
  assert.deepEqual(sectionItems(dump5, 'DECIMALE'), [' 67', ' 73', ' 65', ' 79', ' 68', ' 73', ' 65', ' 79']);
  assert.deepEqual(sectionItems(dump5, 'INT'), ['1329678659', '1329678660']);
  assert.deepEqual(sectionItems(dump5, 'FLOAT'), ['3242803968.000000', '3242804224.000000']);
  assert.equal(sectionItems(dump5, 'SIGN.DEC'), null);
  // an ASCII section whose bytes are a bracket and a line feed, over two lines
  const rule = '-'.repeat(48);
  const odd = `- ASCII dump   :[]] [\n] [A] [[] \n${' '.repeat(16)}[B] \n${rule}\n- SHORT dump   :[-2] \n${rule}\n`;
  assert.deepEqual(sectionItems(odd, 'ASCII'), [']', '\n', 'A', '[', 'B']);
  assert.deepEqual(sectionItems(odd, 'SHORT'), ['-2']);

  const glyphs = catalog.homeGlyphs;
  for (const [section, typed, printed, marks] of [
    ['HEX', 'fe ff 2c 01', ['FE', 'FF', '2C', '01'], [true, true, true, true]],
    ['HEX', '[FE] [FF] [01] [2C]', ['FE', 'FF', '2C', '01'], [true, true, false, false]],
    ['SHORT', '-2, 300', ['-2', '300'], [true, true]],
    ['SHORT', '\u22122 300', ['-2', '300'], [true, true]],
    ['DECIMALE', '67 73', [' 67', ' 73', ' 65'], [true, true, false]],
    ['INT', '1 2 3', ['1', '2'], [true, true, false]],
    ['FLOAT', '3.140000', ['3.140000'], [true]],
    ['FLOAT', '3.14', ['3.140000'], [false]],
    ['ASCII', 'CIAO', ['C', 'I', 'A', 'O'], [true, true, true, true]],
    ['ASCII', '[C] [I] [a] [O]', ['C', 'I', 'A', 'O'], [true, true, false, true]],
    ['ASCII', '╚', ['\xc8'], [true]],
    ['ASCII', 'È', ['\xc8'], [false]],
  ]) {
    const checked = checkAnswer(section, typed, printed, glyphs);
    assert.deepEqual(checked.items.map((item) => item.ok), marks, `${section} ${typed}`);
    assert.equal(checked.ok, marks.every(Boolean), `${section} ${typed}`);
  }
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

test('a set as a Moodle quiz: one question each, its right answer the program\'s items', () => {
  const set = makeSet({ kinds: KINDS, steps: STEPS, count: 24 }, 99);
  const answers = set.exercises.map((e) => (e.section === 'ASCII' ? ['A', ' ', '<'] : [' 67', '-2']));
  for (const language of ['en', 'it']) {
    const say = (key, params) => t(language, key, params);
    const quiz = moodleQuiz('Mostrabyte & <bytes>', set, answers, say, catalog.homeGlyphs);
    assert.ok(wellFormed(quiz), quiz);
    assert.equal(quiz.match(/<question type="shortanswer">/g).length, 24);
    assert.ok(quiz.includes('<category><text>$course$/Mostrabyte &amp; &lt;bytes&gt;</text></category>'));
    set.exercises.forEach((e, i) => {
      assert.ok(quiz.includes(`<name><text>${say('lessonQuestionName', { n: e.n, seed: seedText(99) })}</text></name>`));
      assert.ok(quiz.includes(questionText(e, say).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
        .replace(/"/g, '&quot;')), `${i}: ${questionText(e, say)}`);
    });
    assert.ok(quiz.includes('<answer fraction="100"><text>67 -2</text></answer>'));
    // (an ASCII section's glyphs as printed, compared case by case)
    assert.ok(set.exercises.some((e) => e.section === 'ASCII'));
    assert.ok(quiz.includes('<usecase>1</usecase>\n    <answer fraction="100"><text>[A] [ ] [&lt;]</text></answer>'));
  }
  assert.equal(wellFormed('<quiz><a></quiz></a>'), false);
  assert.equal(wellFormed('<quiz>a & b</quiz>'), false);
});
