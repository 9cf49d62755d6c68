// Measures the web page: the size of its one file (goal: at most 400 KB),
// and in each browser engine (Chromium, Firefox, WebKit; those on the
// machine) the time from opening it to Preparadati's output, beside an empty
// page opened the same way, alternately (the difference, the page's own
// part: goal under 50 ms), and to the first output of Mostrabyte 5,
// Preparadati pressed first (goal: under 150 ms), counted by the page from
// its navigation start, with the buttons pressed from inside the page the
// moment they can be; beside it, the same two commands run natively, for
// scale. Then a learner's file of 5 MiB as 15: from pressing Run to the first
// screen of output (goal: under 250 ms), on a page that the engine draws,
// and pressed as soon as the file is in. Where the engine times long tasks
// (Chromium), the longest task of the page's main thread over the whole run
// (goal: under 50 ms; at four times slower a CPU, which Chromium alone can
// make, under 100 ms). A keystroke in the writer with a row of 10,000
// values: the work it makes on the main thread (goal: under 50 ms). "Open it
// here" on 64 KiB of random bytes as float and as char, to the frame that
// shows the rows (goal: under 200 ms), and a keystroke then (under 50).
// And choosing an item of a 1 MiB file's dump, with its explanation shown:
// under 16 ms, one frame. And coming back to the tab
// with 60 MiB in the folder (the focus and visibility events that a return
// brings): no main-thread task over 50 ms (Chromium). Each time is the
// median of ROUNDS runs (default 10), each in a fresh profile. Last, in
// Chromium on Linux, the renderer's memory (its processes' resident size,
// as the system counts it) with a 60 MiB file as 15: the folder alone, the
// output kept (cut at 384 MiB), Save pressed twice, and after a run of 5.
//
//   node bench/web.mjs [WASM_BUILD_DIR [NATIVE_BUILD_DIR]]
//       (default: build/wasm32-wasi and build/default, built by their presets)
//   ENGINES=chromium,firefox,webkit (the default) picks the engines;
//   PAGE=FILE.html measures another build of the page;
//   ONLY=open,large,choose,back,writer,opened measures only those parts
//   (the opening, the 5 MiB file, the item chosen, the return to the tab
//   and the memory, a keystroke in the writer, a file opened in the writer).
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { ENGINES, launch, Skip } from '../tests/browsers.mjs';
import { randomBytes } from '../web/test/files.mjs';

const top = resolve(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '..');
const wasmBuild = resolve(process.argv[2] ?? join(top, 'build/wasm32-wasi'));
const nativeBuild = resolve(process.argv[3] ?? join(top, 'build/default'));
const rounds = Number(process.env.ROUNDS ?? 10);
const engines = process.env.ENGINES?.split(',') ?? ENGINES;
const page = process.env.PAGE ? resolve(process.env.PAGE) : join(wasmBuild, 'mostrabyte.html');
const nodeModules = join(wasmBuild, 'web/packages/node_modules');
const only = process.env.ONLY?.split(',');
const wanted = (part) => !only || only.includes(part);
const median = (values) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => (Number.isNaN(value) ? '—' : `${value.toFixed(1)} ms`);

const size = statSync(page).size;
console.log(`1. the page's one file: ${(size / 1000).toFixed(1)} KB (${size} bytes; goal <= 400 KB)`);

// A user as quick as the page: Preparadati as soon as the page is ready,
// then 5 as soon as its output is there. The driver's own round trips are
// left out this way.
function quickUser() {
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
  document.addEventListener('DOMContentLoaded', () => seen.observe(document.body, { attributes: true }));
}

// Waits until the engine draws the page at its frame rate (five frames in a
// row, each within 50 ms of the last). WebKitGTK on a machine without a GPU
// (software GL, as under Xvfb) draws a frame at the start, then none for
// about a second while its compositor starts; a Run pressed then shows
// its output only once the compositor is there, whatever the page does.
const drawnSteadily = (tab) => tab.evaluate(() => new Promise((done) => {
  let last = performance.now();
  let steady = 0;
  const frame = () => {
    const now = performance.now();
    steady = now - last < 50 ? steady + 1 : 0;
    last = now;
    if (steady >= 5) done(null);
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}));

// The page in a fresh profile, with file put in its folder as
// File_NI_NegInt.dat; with drawn, once the engine draws the page steadily.
async function openWithFile(browser, file, { drawn = false } = {}) {
  const tab = await browser.open(page);
  await tab.waitFor(() => document.body.dataset.ready === 'true');
  if (drawn) await drawnSteadily(tab);
  await tab.upload('#upload-file', file);
  await tab.choose('#upload-name', 'File_NI_NegInt.dat');
  await tab.click('#upload');
  await tab.waitFor(() => document.querySelectorAll('#files tbody tr').length === 1);
  return tab;
}

// The resident size of Chromium's renderers, in MiB (the bench's one tab).
function rendererMemory() {
  let kib = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('--type=renderer') || !/chrom/.test(command)) continue;
      kib += Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)?.[1] ?? 0);
    } catch {
      // a process that ended meanwhile
    }
  }
  return kib / 1024;
}

// 5 MiB of pseudo-random bytes, the same on every run.
const file = join(mkdtempSync(join(tmpdir(), 'bench-')), 'mine.bin');
// An empty page, which shows one line of output as its one script runs:
// the least that a page opened the same way takes to show anything.
const empty = join(dirname(file), 'empty.html');
writeFileSync(empty, '<!doctype html><meta charset="utf-8"><title>empty</title><body><pre id="out"></pre>' +
  '<script>document.getElementById("out").textContent = "Files generati!";' +
  'document.body.dataset.shownAt = performance.now();</script>');
const bytes = Buffer.from(randomBytes(5 << 20).buffer);

const results = {};
for (const engine of engines) {
  let browser;
  try {
    browser = await launch(engine, nodeModules);
  } catch (error) {
    if (!(error instanceof Skip)) throw error;
    console.log(`   ${engine}: left out (${error.message})`);
    continue;
  }
  const r = { generated: [], dumped: [], empty: [], large: { 1: { first: [], longest: [] }, 4: { first: [], longest: [] } },
    soon: [],
    choosing: [], back: [], phases: {}, timed: false, keystroke: [],
    opened: { float: { open: [], keystroke: [] }, char: { open: [], keystroke: [] } } };
  results[engine] = r;
  try {
    for (let i = 0; wanted('open') && i < rounds; i++) {
      // (an empty page opened the same way first, then the page: their
      // difference is what the page itself takes)
      const blank = await browser.open(empty);
      await blank.waitFor(() => document.body.dataset.shownAt);
      r.empty.push(Number(await blank.evaluate(() => document.body.dataset.shownAt)));
      await blank.close();
      const tab = await browser.open(page, { init: [[quickUser]] });
      await tab.waitFor(() => document.body.dataset.ran === 'Mostrabyte 5');
      r.generated.push(await tab.evaluate(() => window.generatedAt));
      r.dumped.push(Number(await tab.evaluate(() => document.body.dataset.shownAt)));
      // (and the frame that draws it, which WebKit without a GPU draws late)
      await tab.waitFor(() => performance.getEntriesByName('mostrabyte:frame of Mostrabyte 5').length > 0);
      // Where the time went: each phase's end, from the navigation's start
      // (the page's parsing, then the page's own marks and the worker's).
      const ends = await tab.evaluate(() => [
        ['page parsed', performance.getEntriesByType('navigation')[0]?.domInteractive ?? NaN],
        ...performance.getEntries().filter((e) => e.name.startsWith('mostrabyte:'))
          .map((e) => [e.name.slice('mostrabyte:'.length), e.startTime + e.duration]),
      ]);
      for (const [name, end] of ends) (r.phases[name] ??= []).push(end);
      await tab.close();
    }
    writeFileSync(file, bytes);
    const rates = browser.engine === 'chromium' ? [1, 4] : [1];
    // Run pressed once the page is drawn; and, at the CPU's own speed, at
    // once after the file is in (no later than a second after opening).
    for (const [rate, drawn] of wanted('large') ? [...rates.map((rate) => [rate, true]), [1, false]] : []) {
      for (let i = 0; i < Math.max(3, rounds >> 1); i++) {
        const tab = await openWithFile(browser, file, { drawn });
        if (tab.throttle) await tab.throttle(rate);
        const pressed = await tab.evaluate(() => {
          document.getElementById('selection').value = '15';
          const at = performance.now();
          document.getElementById('viewer-form').requestSubmit();
          return at;
        });
        await tab.waitFor(() => document.body.dataset.ran === 'Mostrabyte 15' &&
          !document.body.dataset.running, null, { timeout: 120000 });
        const first = Number(await tab.evaluate(() => document.body.dataset.firstShownAt));
        const longest = await tab.longestTaskSince(pressed);
        if (!drawn) {
          r.soon.push(first - pressed);
          await tab.close();
          continue;
        }
        r.large[rate].first.push(first - pressed);
        if (longest !== null) {
          r.timed = true;
          r.large[rate].longest.push(longest);
        }
        await tab.close();
      }
    }
    // 1 MiB as 15: choosing an item in the middle of its dump and showing
    // its explanation, till the next frame is drawn.
    if (wanted('writer')) {
      // A row of 10,000 shorts, then a keystroke at its end, rounds times:
      // the input's handling and the drawing that it asks for, together.
      const tab = await browser.open(page);
      await tab.waitFor(() => document.body.dataset.ready === 'true');
      await tab.evaluate(() => document.getElementById('writer-summary').click());
      await tab.waitFor(() => document.querySelector('#writer-rows input') !== null);
      await tab.evaluate(() => {
        const input = document.querySelector('#writer-rows input');
        input.value = Array.from({ length: 10000 }, (_, i) => String((i * 7919) % 65536 - 32768)).join(', ');
        input.dispatchEvent(new Event('input'));
      });
      for (let i = 0; i < rounds; i++) {
        r.keystroke.push(await tab.evaluate((digit) => new Promise((done) => {
          const input = document.querySelector('#writer-rows input');
          requestAnimationFrame(() => setTimeout(() => {
            const start = performance.now();
            input.value = `${input.value.slice(0, -1)}${digit}`;
            input.dispatchEvent(new Event('input'));
            const handled = performance.now() - start;
            requestAnimationFrame(() => setTimeout(() => {
              const drawn = performance.getEntriesByName('mostrabyte:writer drawn').at(-1);
              done(handled + (drawn ? drawn.duration : NaN));
            }));
          }));
        }), i % 10));
      }
      await tab.close();
    }
    // "Open it here" on 64 KiB of random bytes, as float and as char: from
    // the press to the frame after the rows are drawn; then a keystroke at
    // the first row's end, as above.
    for (const type of wanted('opened') ? ['float', 'char'] : []) {
      writeFileSync(file, bytes.subarray(0, 64 << 10));
      for (let i = 0; i < Math.max(3, rounds >> 1); i++) {
        // (on a page that the engine draws: see the 5 MiB file above)
        const tab = await openWithFile(browser, file, { drawn: true });
        await tab.evaluate(() => document.getElementById('writer-summary').click());
        await tab.waitFor(() => document.querySelector('#writer-source option') !== null);
        await drawnSteadily(tab);
        r.opened[type].open.push(await tab.evaluate((as) => new Promise((done) => {
          const list = document.getElementById('writer-rows');
          const was = list.dataset.opened ?? '0';
          document.getElementById('writer-source-type').value = as;
          const start = performance.now();
          document.getElementById('writer-open').requestSubmit();
          // (read between frames: its rows are in once the page says so)
          const wait = () => {
            if ((list.dataset.opened ?? '0') === was) setTimeout(wait);
            else requestAnimationFrame(() => setTimeout(() => done(performance.now() - start)));
          };
          wait();
        }), type));
        // (the rows of a file of many are drawn a batch a frame)
        await tab.waitFor(() => !document.getElementById('writer-rows').dataset.drawing);
        await tab.evaluate(() => new Promise((done) => {
          const input = document.querySelector('#writer-rows input');
          input.value += ', 1';
          input.dispatchEvent(new Event('input'));
          requestAnimationFrame(() => setTimeout(done));
        }));
        r.opened[type].keystroke.push(await tab.evaluate((digit) => new Promise((done) => {
          const input = document.querySelector('#writer-rows input');
          const start = performance.now();
          input.value = `${input.value.slice(0, -1)}${digit}`;
          input.dispatchEvent(new Event('input'));
          requestAnimationFrame(() => setTimeout(() => done(performance.now() - start)));
        }), 2 + (i % 7)));
        await tab.close();
      }
    }
    if (!wanted('choose') && !wanted('back')) continue;
    writeFileSync(file, bytes.subarray(0, 1 << 20));
    const tab = await openWithFile(browser, file);
    await tab.evaluate(() => {
      document.getElementById('selection').value = '15';
      document.getElementById('viewer-form').requestSubmit();
    });
    await tab.waitFor(() => document.body.dataset.taught === 'Mostrabyte 15', null, { timeout: 60000 });
    for (let i = 0; wanted('choose') && i < rounds; i++) {
      r.choosing.push(await tab.evaluate((line) => new Promise((done) => {
        const start = performance.now();
        window.mostrabyteChoose(line, 20);
        requestAnimationFrame(() => done(performance.now() - start));
      }), 400000 + 1000 * i));
    }
    await tab.close();
    if (!wanted('back')) continue;
    // 60 MiB in the folder, and the tab comes back to the front.
    const large = Buffer.alloc(60 << 20);
    for (let i = 0; i < large.length; i += bytes.length) bytes.copy(large, i);
    writeFileSync(file, large);
    const full = await openWithFile(browser, file);
    for (let i = 0; i < rounds; i++) {
      const since = await full.evaluate(() => new Promise((done) => {
        const at = performance.now();
        document.dispatchEvent(new Event('visibilitychange'));
        window.dispatchEvent(new Event('focus'));
        setTimeout(() => done(at), 500);
      }));
      const longest = await full.longestTaskSince(since);
      if (longest !== null) r.back.push(longest);
    }
    if (browser.engine === 'chromium' && existsSync('/proc/self/status')) {
      const memory = [];
      memory.push(rendererMemory());
      await full.evaluate(() => {
        document.getElementById('selection').value = '15';
        document.getElementById('viewer-form').requestSubmit();
      });
      await full.waitFor(() => document.body.dataset.ran === 'Mostrabyte 15' && !document.body.dataset.running,
        null, { timeout: 300000 });
      memory.push(rendererMemory());
      for (let i = 0; i < 2; i++) await full.evaluate(() => document.getElementById('save').click());
      memory.push(rendererMemory());
      await full.evaluate(() => {
        document.getElementById('selection').value = '5';
        document.getElementById('viewer-form').requestSubmit();
      });
      await full.waitFor(() => document.body.dataset.ran === 'Mostrabyte 5', null, { timeout: 60000 });
      await new Promise((done) => setTimeout(done, 2000));
      memory.push(rendererMemory());
      r.memory = memory;
    }
    await full.close();
  } finally {
    await browser.close();
  }
}
rmSync(dirname(file), { recursive: true });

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

const measured = Object.keys(results);
const row = (label, value) =>
  console.log(`${label.padEnd(46)}${measured.map((e) => value(results[e]).padStart(12)).join('')}`);
console.log(`${''.padEnd(46)}${measured.map((e) => e.padStart(12)).join('')}`);
row('2. opening to Preparadati\'s output', (r) => ms(median(r.generated)));
row('   an empty page opened so, to its output', (r) => ms(median(r.empty)));
row('   the page beyond it: its first output (< 50)', (r) => ms(median(r.generated.map((g, i) => g - r.empty[i]))));
row('   opening to Mostrabyte 5\'s output (< 150)', (r) => ms(median(r.dumped)));
row('4. 5 MiB as 15, Run to first screen (< 250)', (r) => ms(median(r.large[1].first)));
row('   the same, Run as soon as the file is in', (r) => ms(median(r.soon)));
row('   longest main-thread task (< 50; 0: none)', (r) => (r.timed ? ms(median(r.large[1].longest)) : 'not timed'));
row('   CPU 4x slower: first screen', (r) => ms(median(r.large[4].first)));
row('   CPU 4x slower: longest task (< 100)', (r) => ms(median(r.large[4].longest)));
row('5. 1 MiB as 15, an item explained (< 16)', (r) => ms(median(r.choosing)));
row('9. writer, 10,000 values: a keystroke\'s work (< 50)', (r) => ms(median(r.keystroke)));
row('10. writer, Open it here: 64 KiB as float (< 200)', (r) => ms(median(r.opened.float.open)));
row('    then a keystroke (< 50)', (r) => ms(median(r.opened.float.keystroke)));
row('    64 KiB as char (< 200)', (r) => ms(median(r.opened.char.open)));
row('    then a keystroke (< 50)', (r) => ms(median(r.opened.char.keystroke)));
row('6. back to the tab, 60 MiB kept: longest task (< 50)', (r) => (r.timed ? ms(median(r.back)) : 'not timed'));
const mib = (i) => (r) => (r.memory ? `${r.memory[i].toFixed(0)} MiB` : '—');
row('7. renderer memory, 60 MiB file in the folder', mib(0));
row('   the same, its dump as 15 shown (384 MiB kept)', mib(1));
row('   the same, Save pressed twice', mib(2));
row('   then Mostrabyte 5 shown', mib(3));
console.log(`3. natively, Preparadati then Mostrabyte 5: ${median(native).toFixed(2)} ms (${rounds} rounds)`);
// The phases of opening to 5's output, in the order of their ends in the
// first engine measured.
const names = Object.keys(results[measured[0]]?.phases ?? {})
  .sort((a, b) => median(results[measured[0]].phases[a]) - median(results[measured[0]].phases[b]));
console.log('8. where opening to 5\'s output goes: each phase\'s end, ms from the navigation\'s start');
for (const name of names) row(`   ${name}`, (r) => ms(median(r.phases[name] ?? [])));
