// The layout module against the programs: it must rebuild, byte for byte,
// every golden dump of the suite, every dump that expected.py makes, and
// what the WebAssembly viewer writes for files of random bytes; and every
// item it places must stand at its line and column in that output, reading
// the bytes at its offset.
//
// From the environment (each part is skipped without its folder):
//   GOLDEN_DIR        tests/golden
//   BUILT_GOLDEN_DIR  the goldens that the build makes (tests/golden there)
//   EXPECTED_DIR      what expected.py wrote, with its cases.json
//   MOSTRABYTE_WASM   the WebAssembly viewer, run with WASI_RUN under Node
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { randomFile, viewerOutput } from './files.mjs';
import { dumpBytes, items, pieces } from '../model/dump-layout.js';

const env = process.env;
const hex = (text) => Uint8Array.from(text.split(/\s+/).filter(Boolean), (h) => parseInt(h, 16));
const fileOf = (n) => catalog.selections.find((s) => s.number === n).file;

// The dump as far as its first `sections` sections (all of them: Infinity),
// as a run that stops early writes it.
function dumpUpTo(selection, bytes, sections = Infinity) {
  const labels = new Set(catalog.sections.map((s) => s.label));
  const parts = [];
  let started = 0;
  for (const { text, item } of pieces(catalog, selection, bytes)) {
    if (!item && labels.has(text) && started++ >= sections) break;
    parts.push(text);
  }
  return Buffer.from(parts.join(''), 'latin1');
}

// Every item stands at its line and column and reads its own bytes.
function checkPlaces(selection, bytes, output) {
  const starts = [0];
  for (let i = 0; i < output.length; i++) if (output[i] === 0x0a) starts.push(i + 1);
  let count = 0;
  for (const item of items(catalog, selection, bytes)) {
    const at = starts[item.line] + item.column;
    const section = catalog.sections.find((s) => s.label === item.label);
    assert.equal(item.offset, item.index * section.width);
    assert.deepEqual([...item.bytes], [...bytes.subarray(item.offset, item.offset + section.width)]);
    assert.equal(output[at], 0x5b, `item ${item.index} of ${item.label} at ${item.line}:${item.column}`);
    count++;
  }
  return count;
}

function same(got, want, what) {
  if (Buffer.compare(Buffer.from(got), Buffer.from(want)) === 0) return;
  let at = 0;
  while (got[at] === want[at]) at++;
  assert.fail(`${what}: differs at byte ${at}: ${JSON.stringify(Buffer.from(got.slice(at, at + 40)).toString('latin1'))} ` +
              `where ${JSON.stringify(Buffer.from(want.slice(at, at + 40)).toString('latin1'))}`);
}

// The hand-written goldens of dumps and the files they show; a dump cut
// short says after how many sections. Every other golden is no dump.
const samples = env.GOLDEN_DIR
  ? Object.fromEntries(readFileSync(join(env.GOLDEN_DIR, 'samples.list'), 'utf8')
      .split('\n').filter((l) => l.startsWith('File_')).map((l) => l.split(': ')))
  : {};
test('the catalog holds the bytes of each file that Preparadati writes', { skip: !env.GOLDEN_DIR }, () => {
  const written = catalog.selections.filter((s) => s.writtenBy === 'Preparadati');
  assert.deepEqual(Object.fromEntries(written.map((s) => [s.file, s.bytes])), samples);
  for (const s of written) assert.equal(s.bytes.split(' ').length, s.size, s.file);
});

const GOLDEN = [
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`dump-${n}.out`, n, samples[fileOf(n)] ?? '']),
  ['one-byte-6.out', 6, '5A'],
  ['three-bytes-4.out', 4, '41 42 43'],
  ['nine-bytes-2.out', 2, '41 42 43 44 45 46 47 48 49'],
  ['line-feed-byte-1.out', 1, '41 0A 42'],
  ['minus-one-14.out', 14, 'FF FF'],
  ['sign-edges-15.out', 15, '80 7F FF 00'],
  // Cut short: a file that is missing, a folder, a pipe that cannot be rewound.
  ['header-5.out', 5, '', 0],
  ['missing-15.out', 15, '', 0],
  ['directory-5.out', 5, '', 1],
  ['fifo-5.out', 5, '43 49 41 4F 44 49 41 4F', 1],
];
const NOT_DUMPS = ['ascii-table.out', 'usage.out', 'generated.out', 'generator-usage.en.out', 'generator-usage.it.out'];

test('every golden dump, rebuilt byte for byte', { skip: !env.GOLDEN_DIR }, () => {
  const known = new Set([...GOLDEN.map(([name]) => name), ...NOT_DUMPS]);
  const outs = readdirSync(env.GOLDEN_DIR).filter((name) => name.endsWith('.out'));
  assert.deepEqual(outs.filter((name) => !known.has(name)), [], 'goldens that this table lacks');
  for (const [name, selection, content, sections] of GOLDEN) {
    const bytes = hex(content);
    const want = readFileSync(join(env.GOLDEN_DIR, name));
    same(dumpUpTo(selection, bytes, sections), want, name);
    if (sections === undefined) checkPlaces(selection, bytes, want);
  }
});

test('the goldens that the build makes: empty, one byte, a missing file', { skip: !env.BUILT_GOLDEN_DIR }, () => {
  for (const { number } of catalog.selections) {
    for (const [name, content] of [[`empty-${number}.out`, ''], [`one-byte-${number}.out`, 'C8']]) {
      same(dumpBytes(catalog, number, hex(content)), readFileSync(join(env.BUILT_GOLDEN_DIR, name)), name);
    }
    const header = join(env.BUILT_GOLDEN_DIR, `header-${number}.out`);
    if (existsSync(header)) same(dumpUpTo(number, hex(''), 0), readFileSync(header), header);
  }
});

test("every dump that expected.py makes", { skip: !env.EXPECTED_DIR }, () => {
  const cases = JSON.parse(readFileSync(join(env.EXPECTED_DIR, 'cases.json'), 'utf8'));
  assert.ok(Object.keys(cases).length > 0);
  for (const [name, { selection }] of Object.entries(cases)) {
    const bytes = new Uint8Array(readFileSync(join(env.EXPECTED_DIR, `${name}.dat`)));
    const want = readFileSync(join(env.EXPECTED_DIR, `${name}.out`));
    same(dumpBytes(catalog, selection, bytes), want, name);
    if (bytes.length <= 70000) checkPlaces(selection, bytes, want);
  }
});


test('the WebAssembly viewer on random files', { skip: !env.MOSTRABYTE_WASM }, () => {
  let seed = 2026;
  for (const size of [0, 1, 2, 3, 4, 5, 7, 9, 16, 17, 63, 256, 1021, 4099, 70001]) {
    for (const selection of [1, 6, 9, 14, 15]) {
      const bytes = randomFile(size, seed++);
      const output = viewerOutput(selection, bytes);
      same(dumpBytes(catalog, selection, bytes), output, `${size} random bytes as ${selection}`);
      checkPlaces(selection, bytes, output);
    }
  }
});
