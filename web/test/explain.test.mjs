// The explanations against the programs: for every item, the text that the
// explanation computes from the bytes on its own equals the program's own
// item, byte for byte: every item of the nine samples, of a file of all 256
// bytes as 14, and of random files of odd sizes with single reals of every
// class; and the facts of the items a learner asks about first.
//
// From the environment, as the layout's test: GOLDEN_DIR, EXPECTED_DIR,
// MOSTRABYTE_WASM and WASI_RUN (each part skipped without its own).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { randomFile, viewerOutput } from './files.mjs';
import { fixedSix } from '../model/dump-layout.js';
import { explainFloat, explainItem, fileHolds } from '../model/explain.js';
import { exactDecimal } from '../model/format.js';
import { mapDump, placeOf } from '../model/item-map.js';

const env = process.env;
const RAW = Array.from({ length: 256 }, (_, b) => String.fromCharCode(b)); // a file's bytes as they are
const fileOf = (n) => catalog.selections.find((s) => s.number === n).file;

// Every item of the program's output (bytes written into a file) against
// its explanation; returns how many were held.
function holdAll(selection, bytes, output) {
  const lines = Buffer.from(output).toString('latin1').split('\n');
  const map = mapDump(catalog, selection, bytes);
  let held = 0;
  map.sections.forEach((section, s) => {
    for (let k = 0; k < section.count; k++) {
      const place = placeOf(map, s, k);
      const facts = explainItem(map, s, k, RAW);
      const feed = facts.printed.indexOf('\n');
      const shown = feed < 0
        ? lines[place.line].substr(place.column, facts.printed.length)
        : `${lines[place.line].substr(place.column)}\n${lines[place.line + 1].slice(0, facts.printed.length - feed - 1)}`;
      assert.equal(shown, facts.printed, `${bytes.length} bytes as ${selection}: ${section.label} item ${k}`);
      held++;
    }
  });
  return held;
}

test('the nine samples and every byte as 14', { skip: !env.GOLDEN_DIR || !env.EXPECTED_DIR }, () => {
  const samples = Object.fromEntries(readFileSync(join(env.GOLDEN_DIR, 'samples.list'), 'utf8')
    .split('\n').filter((l) => l.startsWith('File_')).map((l) => l.split(': ')));
  let held = 0;
  for (let n = 1; n <= 9; n++) {
    const bytes = Uint8Array.from(samples[fileOf(n)].split(' '), (h) => parseInt(h, 16));
    held += holdAll(n, bytes, readFileSync(join(env.GOLDEN_DIR, `dump-${n}.out`)));
  }
  held += holdAll(14, new Uint8Array(readFileSync(join(env.EXPECTED_DIR, 'all-bytes.dat'))),
    readFileSync(join(env.EXPECTED_DIR, 'all-bytes.out')));
  assert.ok(held > 1000);
});


test('random files of odd sizes, reals of every class', { skip: !env.MOSTRABYTE_WASM }, () => {
  let seed = 99;
  for (const size of [1, 3, 5, 7, 13, 63, 257, 1001, 4097]) {
    for (const selection of [6, 9, 14, 15]) {
      const bytes = randomFile(size, seed++);
      const output = viewerOutput(selection, bytes);
      holdAll(selection, bytes, output);
    }
  }
});

test('the facts a learner asks about first', () => {
  const five = mapDump(catalog, 5, Uint8Array.of(0x43, 0x49, 0x41, 0x4f, 0x44, 0x49, 0x41, 0x4f));
  const int = explainItem(five, five.sections.findIndex((s) => s.reading === 'i32'), 0, RAW);
  assert.equal(int.hex, '43 49 41 4F');
  assert.equal(int.reversed, '4F 41 49 43');
  assert.equal(int.number, '0x4F414943');
  assert.equal(int.value, 1329678659);
  assert.equal(int.otherOrder, 1128874319);
  const minus = mapDump(catalog, 14, Uint8Array.of(0xfe, 0xff));
  const short = explainItem(minus, minus.sections.findIndex((s) => s.reading === 'i16'), 0, RAW);
  assert.deepEqual([short.number, short.unsigned, short.value], ['0xFFFE', 65534, -2]);
  const pi = explainFloat(0x4048f5c3);
  assert.deepEqual([pi.sign, pi.exponent, pi.unbiased, pi.exact, pi.printed],
    [0, 128, 1, '3.1400001049041748046875', '3.140000']);
  const bool = explainFloat(0x01000001);
  assert.deepEqual([bool.exponent, bool.unbiased, bool.kind, bool.printed], [2, -125, 'normal', '0.000000']);
  assert.equal(explainFloat(0x80000000).printed, '-0.000000');
  assert.equal(explainFloat(1).kind, 'subnormal');
  assert.equal(exactDecimal(3n, -1), '1.5');
  // Ties to even at the sixth decimal: 2^-7 = 0.0078125, 3 · 2^-7 = 0.0234375;
  // just past a tie, 2^-7 + 2^-30, rounds up.
  assert.equal(fixedSix(0x3c000000), '0.007812');
  assert.equal(fixedSix(0x3cc00000), '0.023438');
  assert.equal(fixedSix(0x3c000001), '0.007813');
});

// The smallest subnormal float, 2^-149, exactly.
const SMALLEST = `0.${'0'.repeat(44)}140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125`;

test('exact decimals, signs and subnormals as IEEE 754 defines them', () => {
  assert.equal(exactDecimal(1n, -1), '0.5');
  assert.equal(exactDecimal(10n, -1), '5');
  assert.equal(exactDecimal(3n, -2), '0.75');
  assert.deepEqual([explainFloat(0x80000000).sign, explainFloat(0xbf800000).sign, explainFloat(0x3f800000).sign],
    [1, 1, 0]);
  assert.equal(explainFloat(1).exact, SMALLEST);
  assert.equal(explainFloat(0x80000001).exact, `-${SMALLEST}`);
  // The largest subnormal: (2^23 - 1) · 2^-149, just under the smallest normal 2^-126.
  const largest = explainFloat(0x007fffff);
  assert.equal(largest.kind, 'subnormal');
  assert.ok(largest.exact.startsWith(`0.${'0'.repeat(37)}117549421`), largest.exact);
  assert.ok(explainFloat(0x00800000).exact.startsWith(`0.${'0'.repeat(37)}117549435`));
});

test('what a file holds: Preparadati\'s values where it has Preparadati\'s bytes, and else that it is another', () => {
  const bytes = (...b) => Uint8Array.from(b);
  const CIAO = [0x43, 0x49, 0x41, 0x4f];
  const DIAO = [0x44, 0x49, 0x41, 0x4f];
  for (const [selection, data, want] of [
    [1, bytes(0x41, 0x42, 0x43, 0x44), { kind: 'chars', values: ['A', 'B', 'C', 'D'] }],
    [2, bytes(0x41, 0x42, 0x43, 0x44), { kind: 'string', values: ['ABCD'] }],
    [3, bytes(1, 0, 0, 1), { kind: 'bools', values: [true, false, false, true] }],
    [4, bytes(0x41, 0x42, 0x42, 0x42), { kind: 'shorts', values: [0x4241, 0x4242] }],
    [5, bytes(...CIAO, ...DIAO), { kind: 'ints', values: [1329678659, 1329678660] }],
    [6, bytes(...CIAO), { kind: 'float', values: [3242803968] }],
    [7, bytes(...CIAO, ...DIAO), { kind: 'double', values: [new DataView(bytes(...CIAO, ...DIAO).buffer).getFloat64(0, true)] }],
    [8, bytes(...CIAO, ...CIAO), { kind: 'floatComplex', values: [3242803968, 3242803968] }],
    // of Preparadati's size, but not its bytes (the writer's −12.5, say)
    [6, bytes(0, 0, 0x48, 0xc1), { kind: 'other', size: 4 }],
    [4, bytes(0xfe, 0xff, 0x00, 0x80), { kind: 'other', size: 4 }],
    [2, bytes(0x41, 0x42, 0x43, 0x45), { kind: 'other', size: 4 }],
    [5, bytes(1, 2, 3), { kind: 'changed', size: 3, need: 8 }],
    [14, bytes(1, 2), { kind: 'own' }],
  ]) {
    assert.deepEqual(fileHolds(catalog, selection, data), want, `${selection}: ${[...data]}`);
  }
});
