// A learner's progress on a set: checks counted, kept and read back, junk
// refused, two tabs' progress merged; and a set as a code and as a file.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { KINDS, STEPS } from '../model/lesson.js';
import { afterCheck, keptProgress, merged, progressFrom, progressKey, seedKey, stateOf, summaryOf }
  from '../model/lesson-progress.js';
import { readCode, readSetFile, setCode, setFileText } from '../model/set-code.js';

test('checks counted: the first try, the try first right, the last one shown', () => {
  let progress = new Map();
  progress = afterCheck(progress, 2, false, 'a');
  progress = afterCheck(progress, 2, true, 'b');
  progress = afterCheck(progress, 2, false, 'c');
  progress = afterCheck(progress, 1, true, 'd');
  assert.deepEqual(progress.get(2), { tries: 3, first: false, last: false, right: true, rightAt: 2, typed: 'c' });
  assert.deepEqual(progress.get(1), { tries: 1, first: true, last: true, right: true, rightAt: 1, typed: 'd' });
  // (once right, then wrong: shown wrong, counted right in all)
  assert.equal(stateOf(progress.get(2)), 'wrong');
  assert.equal(stateOf(progress.get(1)), 'right');
  assert.equal(stateOf(undefined), '');
  assert.deepEqual(summaryOf(progress, 4), { first: 1, right: 2, count: 4 });
  // kept and read back as it was
  assert.deepEqual(progressFrom(JSON.parse(JSON.stringify(keptProgress(progress)))), progress);
});

test('what storage gives back that is not progress is left out', () => {
  const good = { tries: 1, first: true, last: true, right: true, rightAt: 1, typed: 'x' };
  for (const [kept, numbers] of [[null, []], [[good], []], [{ x: 1 }, []], ['text', []], [42, []],
    [JSON.parse('{"__proto__": {"tries": 1, "typed": "x"}, "1": {"tries": 1, "typed": "x"}}'), [1]],
    [{ 1: { ...good, tries: 0 } }, []], [{ 1: { ...good, tries: 1.5 } }, []], [{ 1: { ...good, typed: 5 } }, []],
    [{ 0: good, '-1': good, 1.5: good, 2: good }, [2]], [{ 1: null, 3: good }, [3]]]) {
    assert.deepEqual([...progressFrom(kept).keys()], numbers, JSON.stringify(kept));
  }
  // (an older entry, without its last try and the try first right)
  assert.deepEqual(progressFrom({ 1: { tries: 3, first: false, right: true, typed: 'x' } }).get(1),
    { tries: 3, first: false, last: true, right: true, rightAt: 3, typed: 'x' });
});

test('two tabs of one set: their progress merged, neither lost', () => {
  const one = afterCheck(new Map(), 1, true, 'a');
  const two = afterCheck(afterCheck(new Map(), 2, false, 'b'), 2, true, 'c');
  const both = merged(one, two);
  assert.deepEqual([...both.keys()], [1, 2]);
  assert.deepEqual(summaryOf(both, 3), { first: 1, right: 2, count: 3 });
  // (the same exercise in both: the entry of more tries, right where either was)
  const later = afterCheck(afterCheck(two, 2, false, 'd'), 2, false, 'e');
  const wrongElsewhere = afterCheck(new Map(), 2, false, 'f');
  assert.deepEqual(merged(later, wrongElsewhere).get(2), later.get(2));
  assert.deepEqual(merged(wrongElsewhere, later).get(2), later.get(2));
  const rightHere = afterCheck(new Map(), 2, true, 'g');
  assert.deepEqual(merged(afterCheck(afterCheck(new Map(), 2, false, 'h'), 2, false, 'i'), rightHere).get(2),
    { tries: 2, first: false, last: false, right: true, rightAt: 1, typed: 'i' });
});

test('progress is kept per set and seed', () => {
  const set = { kinds: ['bytes'], steps: ['negative'], count: 3 };
  assert.notEqual(progressKey(set, 1), progressKey(set, 2));
  assert.notEqual(progressKey(set, 1), progressKey({ ...set, count: 4 }, 1));
  assert.notEqual(seedKey(set), seedKey({ ...set, steps: ['order'] }));
});

test('a set as a code: read back whole; a mistyped code refused, never another set', () => {
  const sets = [[{ kinds: ['bytes'], steps: ['negative'], count: 3 }, 13368], [{ kinds: KINDS, steps: STEPS, count: 50 }, null],
    [{ kinds: ['value', 'print'].sort((a, b) => KINDS.indexOf(a) - KINDS.indexOf(b)), steps: ['characters'], count: 1 }, 0],
    [{ kinds: ['print'], steps: ['positive', 'special'], count: 8 }, 0xffffffff]];
  for (const [set, seed] of sets) {
    const code = setCode(set, seed);
    assert.match(code, /^[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{3}$/);
    assert.deepEqual(readCode(code), { set, seed }, code);
    // typed as one reads it off a board: lower case, spaces, O for 0, I for 1
    assert.deepEqual(readCode(` ${code.toLowerCase().replace(/-/g, ' ').replace(/0/g, 'o').replace(/1/g, 'i')} `),
      { set, seed });
    // each character mistyped as any other, and each pair of neighbours
    // swapped, is refused
    const digits = code.replace(/-/g, '');
    for (let i = 0; i < digits.length; i++) {
      for (const other of '0123456789ABCDEFGHJKMNPQRSTVWXYZ') {
        if (other === digits[i]) continue;
        const typed = digits.slice(0, i) + other + digits.slice(i + 1);
        assert.equal(readCode(typed).error?.key, 'lessonCodeCheck', typed);
      }
    }
    let swaps = 0;
    for (let i = 0; i + 1 < digits.length; i++) {
      if (digits[i] === digits[i + 1]) continue;
      const typed = digits.slice(0, i) + digits[i + 1] + digits[i] + digits.slice(i + 2);
      if (readCode(typed).error) swaps += 1;
    }
    assert.ok(swaps >= [...digits].filter((d, i) => i + 1 < digits.length && d !== digits[i + 1]).length - 1, code);
  }
  for (const [typed, key] of [['', 'lessonCodeEmpty'], ['M0GC-000D-1R', 'lessonCodeLength'], ['M0GC-000D-1RRR', 'lessonCodeLength'],
    ['M0GC-000D-1RU', 'lessonCodeCharacter'], ['M0GC-000D-1R!', 'lessonCodeCharacter']]) {
    assert.equal(readCode(typed).error?.key, key, typed);
  }
  // a set with exercises of the teacher's own has no code (its file holds them)
  assert.equal(setCode({ kinds: ['bytes'], steps: ['negative'], count: 1, own: [{ type: 'short', text: '-2' }] }, 5), null);
});

test('a set as a file: read back whole, exercises of the teacher\'s own too', () => {
  const set = { kinds: ['bytes', 'value'], steps: ['negative'], count: 1, own: [{ type: 'char', text: "':', '&'" }] };
  assert.deepEqual(readSetFile(setFileText(set, 5)), { set, seed: 5 });
  const plain = { kinds: ['print'], steps: ['order'], count: 4 };
  const text = setFileText(plain, null);
  assert.deepEqual(readSetFile(text), { set: plain, seed: null });
  assert.deepEqual(readSetFile(`\uFEFF${text.replace(/\n/g, '\r\n')}`), { set: plain, seed: null });
  assert.ok(text.includes(setCode(plain, null)));
  for (const wrong of ['', 'hello', '#lesson=1&k=print&s=order&n=4', 'Mostrabyte: a set of exercises\n']) {
    assert.equal(readSetFile(wrong).error?.key, 'lessonFileWrong', wrong);
  }
  assert.equal(readSetFile('Mostrabyte: a set of exercises\n#lesson=1&k=guess&s=order&n=4\n').error?.key, 'lessonLinkWrong');
});
