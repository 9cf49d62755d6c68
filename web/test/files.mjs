// Files for the tests and the benchmark: pseudo-random bytes, the same on
// every run; the same with a binary32 of every class at about one in four
// of the offsets that are a multiple of 4 (zeros, subnormals, normals, 3.14
// and 1/3 among them, the largest, infinities, NaNs of both signs); and
// what the WebAssembly viewer writes for a file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { catalog } from '../model/catalog.js';

const CLASSES = [0x00000000, 0x80000000, 0x00000001, 0x807fffff, 0x00800000, 0x3f800000, 0xc0490fdb,
  0x4048f5c3, 0x3eaaaaab, 0x4b800001, 0x7f7fffff, 0xff7fffff, 0x7f800000, 0xff800000, 0x7fc00000,
  0xffc00001];

// size bytes from seed; with feeds, a line feed where the generator's
// number is a multiple of feeds.
export function randomBytes(size, seed = 7, feeds = 0) {
  const bytes = new Uint8Array(size);
  let x = seed;
  for (let i = 0; i < size; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 23;
    if (feeds && x % feeds === 0) bytes[i] = 0x0a;
  }
  return bytes;
}

export function randomFile(size, seed) {
  const bytes = randomBytes(size, seed);
  const view = new DataView(bytes.buffer);
  const picks = randomBytes(size >> 2, seed ^ 0x5bd1e995);
  for (let at = 0; at + 4 <= size; at += 4) {
    const pick = picks[at >> 2];
    if (pick < 64) view.setUint32(at, CLASSES[pick % CLASSES.length], true);
  }
  return bytes;
}

// The viewer's standard output for bytes as selection, its file alone in
// a folder of its own (env: MOSTRABYTE_WASM, and WASI_RUN, which runs it
// under Node).
export function viewerOutput(selection, bytes, env = process.env) {
  const folder = mkdtempSync(join(tmpdir(), 'viewer-'));
  try {
    const file = catalog.selections.find((s) => s.number === selection).file;
    writeFileSync(join(folder, file), bytes);
    return execFileSync(process.execPath, ['--no-warnings', env.WASI_RUN, env.MOSTRABYTE_WASM, String(selection)],
      { cwd: folder, env: { LANG: 'C' }, maxBuffer: 1 << 28 });
  } finally {
    rmSync(folder, { recursive: true });
  }
}
