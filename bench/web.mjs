// Measures the web page: the size of its one file (goal: at most 300 KB),
// and in headless Chromium the time from opening it to the first output of
// Mostrabyte 5, Preparadati pressed first (goal: under 150 ms), counted by
// the page from its navigation start, with the buttons pressed from inside
// the page the moment they can be; beside it, the same two commands run
// natively, for scale. Then a learner's file of 5 MiB as 15: from pressing
// Run to the first screen of output (goal: under 500 ms), and the longest
// task of the page's main thread over the whole run (goal: under 50 ms; at
// four times slower a CPU, under 100 ms). And choosing an item of a 1 MiB
// file's dump, with its explanation shown: under 16 ms, one frame. Each time
// is the median of ROUNDS runs (default 10), each in a fresh browser
// context.
//
//   node bench/web.mjs [WASM_BUILD_DIR [NATIVE_BUILD_DIR]]
//       (default: build/wasm32-wasi and build/default, built by their presets)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const top = resolve(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '..');
const wasmBuild = resolve(process.argv[2] ?? join(top, 'build/wasm32-wasi'));
const nativeBuild = resolve(process.argv[3] ?? join(top, 'build/default'));
const rounds = Number(process.env.ROUNDS ?? 10);
const page = join(wasmBuild, 'mostrabyte.html');
const { chromium } = createRequire(join(wasmBuild, 'web/packages/node_modules/noop.js'))(
  'playwright-core');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const size = statSync(page).size;
console.log(`1. the page's one file:            ${(size / 1000).toFixed(1)} KB (${size} bytes; goal <= 300 KB)`);

const executablePath = process.env.CHROMIUM ??
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
// The page in a fresh context, every task over 50 ms noted from the start,
// with file put in its folder as File_NI_NegInt.dat.
async function openWithFile(file) {
  const context = await browser.newContext({ offline: true });
  const tab = await context.newPage();
  await tab.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries()))
      .observe({ type: 'longtask', buffered: true });
  });
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector('body[data-ready="true"]');
  await tab.setInputFiles('#upload-file', file);
  await tab.selectOption('#upload-name', 'File_NI_NegInt.dat');
  await tab.click('#upload');
  await tab.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 1);
  return { context, tab };
}

const generated = [];
const dumped = [];
const large = { 1: { first: [], longest: [] }, 4: { first: [], longest: [] } };
const choosing = [];
try {
  for (let i = 0; i < rounds; i++) {
    const context = await browser.newContext({ offline: true });
    const tab = await context.newPage();
    // A user as quick as the page: Preparadati as soon as the page is
    // ready, then 5 as soon as its output is there. The driver's own
    // round trips are left out this way.
    await tab.addInitScript(() => {
      const seen = new MutationObserver(() => {
        const body = document.body;
        if (body.dataset.ready === 'true' && !window.started) {
          window.started = true;
          window.generatedAt = null;
          document.getElementById('run-generator').click();
        } else if (body.dataset.ran === 'Preparadati' && window.generatedAt === null) {
          window.generatedAt = Number(body.dataset.shownAt);
          document.getElementById('selection').value = '5';
          document.getElementById('viewer-form').requestSubmit();
        }
      });
      document.addEventListener('DOMContentLoaded', () =>
        seen.observe(document.body, { attributes: true }));
    });
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => document.body.dataset.ran === 'Mostrabyte 5');
    generated.push(await tab.evaluate(() => window.generatedAt));
    dumped.push(Number(await tab.evaluate(() => document.body.dataset.shownAt)));
    await context.close();
  }

  // 5 MiB of pseudo-random bytes as File_NI_NegInt.dat, shown as 15.
  const file = join(mkdtempSync(join(tmpdir(), 'bench-')), 'mine.bin');
  const bytes = Buffer.alloc(5 << 20);
  for (let i = 0, x = 7; i < bytes.length; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 23;
  }
  writeFileSync(file, bytes);
  for (const rate of [1, 4]) {
    for (let i = 0; i < Math.max(3, rounds >> 1); i++) {
      const { context, tab } = await openWithFile(file);
      const cdp = await context.newCDPSession(tab);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const pressed = await tab.evaluate(() => {
        document.getElementById('selection').value = '15';
        const at = performance.now();
        document.getElementById('viewer-form').requestSubmit();
        return at;
      });
      await tab.waitForFunction(() => document.body.dataset.ran === 'Mostrabyte 15' &&
        !document.body.dataset.running, null, { timeout: 120000 });
      const [first, longest] = await tab.evaluate((since) => [
        Number(document.body.dataset.firstShownAt),
        Math.max(0, ...window.longTasks.filter((e) => e.startTime >= since).map((e) => e.duration)),
      ], pressed);
      large[rate].first.push(first - pressed);
      large[rate].longest.push(longest);
      await context.close();
    }
  }
  // 1 MiB as 15: choosing an item in the middle of its dump and showing its
  // explanation, till the next frame is drawn.
  writeFileSync(file, bytes.subarray(0, 1 << 20));
  {
    const { context, tab } = await openWithFile(file);
    await tab.evaluate(() => {
      document.getElementById('selection').value = '15';
      document.getElementById('viewer-form').requestSubmit();
    });
    await tab.waitForFunction(() => document.body.dataset.taught === 'Mostrabyte 15', null, { timeout: 60000 });
    for (let i = 0; i < rounds; i++) {
      choosing.push(await tab.evaluate((line) => new Promise((resolve) => {
        const start = performance.now();
        window.mostrabyteChoose(line, 20);
        requestAnimationFrame(() => resolve(performance.now() - start));
      }), 400000 + 1000 * i));
    }
    await context.close();
  }
  rmSync(dirname(file), { recursive: true });
} finally {
  await browser.close();
}
console.log(`2. opening to Preparadati's output: ${median(generated).toFixed(1)} ms`);
console.log(`   opening to Mostrabyte 5's output: ${median(dumped).toFixed(1)} ms  (goal < 150 ms; ${rounds} rounds)`);

// The same two commands natively, each started as a console starts it.
const folder = mkdtempSync(join(tmpdir(), 'bench-'));
const native = [];
try {
  for (let i = 0; i < rounds; i++) {
    const start = process.hrtime.bigint();
    spawnSync(join(nativeBuild, 'Preparadati'), { cwd: folder });
    spawnSync(join(nativeBuild, 'Mostrabyte'), ['5'], { cwd: folder });
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
} finally {
  rmSync(folder, { recursive: true });
}
console.log(`3. natively, Preparadati then Mostrabyte 5: ${median(native).toFixed(2)} ms`);
console.log(`4. 5 MiB as 15, Run to the first screen: ${median(large[1].first).toFixed(1)} ms (goal < 500 ms)`);
console.log(`   the longest task of the main thread:  ${median(large[1].longest).toFixed(1)} ms (goal < 50 ms; 0: none over 50 ms)`);
console.log(`   with the CPU 4x slower: first screen ${median(large[4].first).toFixed(1)} ms, longest task ${median(large[4].longest).toFixed(1)} ms (goal < 100 ms)`);
console.log(`5. 1 MiB as 15, an item chosen and explained, to the next frame: ${median(choosing).toFixed(1)} ms (goal < 16 ms)`);
