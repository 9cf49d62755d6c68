// Opens the built web page from disk in a browser engine (Chromium, Firefox
// or WebKit) and uses it as a learner would: buttons, the selection, the
// argument field, the folder's files, uploads and downloads. Every case also
// checks that the page asked the network for nothing and threw nothing.
//
//   node web-page.mjs NODE_MODULES PAGE.html ENGINE CASE [GOLDEN_DIR EXPECTED_DIR [SCREENSHOT]]
//   node web-page.mjs --list         (the cases' names)
//
// GOLDEN_DIR holds the hand-written golden outputs, EXPECTED_DIR those that
// expected.py makes. tests/browsers.mjs finds and drives the engines; a
// case that measures what one engine lacks says so, and measures the rest.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import { inflateSync } from 'node:zlib';
import { randomBytes as randomBytesOf } from '../web/test/files.mjs';
import { launch, Skip } from './browsers.mjs';

const [nodeModules, pagePath, engine, testCase, goldenDir, expectedDir, screenshot] =
  process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const golden = (name) => readFileSync(join(goldenDir, name), 'utf8');
const expected = (name) => readFileSync(join(expectedDir, name), 'utf8');
// What a case leaves out in this engine, said in its log.
const leftOut = (what) => console.log(`${testCase} in ${engine}: ${what}`);

// Before the page's script: the page's output limit where a case sets one,
// the APIs that the browser is to lack, removed, a compiler of WebAssembly
// that fails where a case asks for one; and the faults a case puts in:
// hold, the worker's messages of the types in window.driverHold kept from
// the page until window.driverRelease() (so that a run cannot end by
// itself, or the programs cannot be ready, until the case says so; a list
// of types is held from the start);
// workerFault, a worker whose first result cannot be posted (as a result
// that cannot be cloned); trap, programs that trap as they start (an
// unreachable instruction); refuseWrites, the browser's storage refusing
// every write while window.driverRefuseWrites is set, as a browser does at
// its quota: the request fails, and its transaction is aborted with a
// QuotaExceededError; unpackFails, the first stream that the page (not its
// worker) inflates failing.
function setUp({ limit, without, compileFails, hold, workerFault, trap, refuseWrites, unpackFails }) {
  if (limit) window.mostrabyteOutputLimit = limit;
  if (unpackFails) {
    // (the first stream inflated in the page fails, as a spoilt one would)
    const Real = window.DecompressionStream;
    let failed = false;
    window.DecompressionStream = class extends Real {
      constructor(format) {
        if (!failed) {
          failed = true;
          throw new TypeError('spoilt on purpose');
        }
        super(format);
      }
    };
  }
  if (compileFails) WebAssembly.compile = () => Promise.reject(new Error(compileFails));
  for (const name of without) {
    delete window[name];
    if (name in window) Object.defineProperty(window, name, { value: undefined, configurable: true });
  }
  if (hold) {
    window.driverHold = new Set(Array.isArray(hold) ? hold : []);
    window.driverHeld = [];
    const Real = window.Worker;
    window.Worker = class extends Real {
      set onmessage(handler) {
        super.onmessage = (event) => {
          if (window.driverHold.has(event.data?.type)) window.driverHeld.push(() => handler(event));
          else handler(event);
        };
      }
      get onmessage() {
        return super.onmessage;
      }
    };
    window.driverRelease = () => {
      window.driverHold.clear();
      for (const deliver of window.driverHeld.splice(0)) deliver();
    };
  }
  const faults = [];
  if (workerFault) {
    faults.push(`{ const post = self.postMessage.bind(self); let refused = false;
      self.postMessage = (message, transfer) => {
        if (!refused && message && message.type === 'result' && !message.error) {
          refused = true;
          throw new DOMException('the result could not be cloned', 'DataCloneError');
        }
        return post(message, transfer);
      }; }\n`);
  }
  if (trap) {
    // (module (func (export "f") unreachable)), started in place of _start
    faults.push(`{ const trap = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1,
      0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 7, 5, 1, 1, 102, 0, 0, 10, 5, 1, 3, 0, 0, 11]))).exports.f;
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = async (...args) => {
        const made = await instantiate(...args);
        return { exports: { ...made.exports, _start: trap } };
      }; }\n`);
  }
  if (faults.length) {
    const RealBlob = window.Blob;
    window.Blob = class extends RealBlob {
      constructor(parts = [], options = {}) {
        super(options.type === 'text/javascript' ? [...faults, ...parts] : parts, options);
      }
    };
  }
  if (refuseWrites) {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function refusing(...args) {
      const made = put.apply(this, args);
      if (window.driverRefuseWrites) {
        const { transaction } = this;
        const quota = new DOMException('the quota is reached', 'QuotaExceededError');
        Object.defineProperty(transaction, 'error', { get: () => quota, configurable: true });
        made.addEventListener('success', (event) => {
          event.stopImmediatePropagation();
          if (transaction.error === quota) transaction.abort();
        }, { once: true });
      }
      return made;
    };
  }
}

// The pages a case opened: each is checked as it is closed, and those still
// open at the end: it asked the network for nothing (and its security
// policy refused nothing), and threw nothing.
const opened = [];
async function checkClean(tab) {
  assert.deepEqual(await tab.requests(), [], 'the page made requests');
  assert.deepEqual(await tab.errors(), [], 'the page threw');
}
function checked(page) {
  opened.push(page);
  const { close, newTab } = page;
  page.close = async () => {
    await checkClean(page);
    await close();
  };
  page.newTab = async () => checked(await newTab());
  return page;
}
// The browser's language is English unless a case asks for another; limit,
// if given, is the page's output limit, without the names of the APIs that
// the browser is to lack, compileFails the reason WebAssembly's compiler
// gives where it is to fail; ready waits for the page to be ready.
async function openPage(browser, viewport = { width: 1024, height: 900 }, locale = 'en-US',
  { limit = 0, without = [], compileFails = null, ready = true, hold = false, workerFault = false,
    trap = false, refuseWrites = false, unpackFails = false } = {}) {
  const page = await browser.open(pagePath, { viewport, locale,
    init: [[setUp, { limit, without, compileFails, hold, workerFault, trap, refuseWrites, unpackFails }]] });
  checked(page);
  if (ready) {
    try {
      await page.waitFor(() => document.body.dataset.ready === 'true');
    } catch (error) {
      // (what of the start was there: the folder, or the programs)
      const state = await page.evaluate(() => ({ folderReady: document.body.dataset.folderReady ?? null,
        problem: document.getElementById('page-problem').textContent,
        folder: document.getElementById('folder-message').textContent,
        marks: performance.getEntriesByType('mark').map((m) => m.name) })).catch((e) => String(e));
      throw new Error(`${error.message}; the page: ${JSON.stringify(state)}`);
    }
  }
  return page;
}

// Runs a command through the page and waits until the console shows it,
// and everything of it is drawn: its jumps, summary and explanation.
async function press(page, target, commandLine) {
  const before = await page.evaluate(() => document.body.dataset.shownAt ?? '');
  await page.click(target);
  await settled(page, commandLine, before);
}
const settled = (page, commandLine, before = null) => page.waitFor(([line, earlier]) =>
  document.body.dataset.settled === line && document.body.dataset.ran === line &&
  (earlier === null || (document.body.dataset.shownAt ?? '') !== earlier) && !document.body.dataset.running,
[commandLine, before], { timeout: 90000 });
// Waits until the folder's changes in the tab are kept in storage (so that
// another tab can read them, and closing or reloading drops none).
const kept = (tab) => tab.waitFor(() => !document.body.dataset.writing);

// Reloads the page once the folder's changes are kept (a reload drops a
// write still on its way, as closing the page would), and waits for it.
async function reload(page) {
  await kept(page);
  await page.reload();
  await page.waitFor(() => document.body.dataset.ready === 'true');
}

// What the console shows: the lines drawn (for an output that fits on the
// screen), the bytes of the whole standard output as the program wrote them,
// standard error, the exit status.
const panel = (page) => ({
  // (the lines drawn end with a line feed where the output does)
  stdout: () => page.evaluate(() => {
    const bytes = window.mostrabyteOutput();
    const text = document.querySelector('#stdout .lines').textContent;
    return bytes && bytes.at(-1) === 10 ? `${text}\n` : text;
  }),
  bytes: () => page.bytes(() => window.mostrabyteOutput()),
  stderr: () => page.text('#stderr'),
  status: () => page.text('#status'),
});
// The drawn text shows 0xF0's soft hyphen as a visible hyphen.
const drawn = (text) => text.replaceAll('\u00ad', '\u2010');

// The dump that a terminal taking UTF-8 gets for data as selection, made by
// expected.py from the layout and the printf templates.
function expectedDump(data, selection) {
  const dir = mkdtempSync(join(tmpdir(), 'dump-'));
  try {
    writeFileSync(join(dir, 'data'), data);
    execFileSync('python3', ['-c', [
      'import sys',
      `sys.path.insert(0, ${JSON.stringify(here)})`,
      'import expected',
      "data = open(sys.argv[1], 'rb').read()",
      `open(sys.argv[2], 'wb').write(expected.dump(data, ${selection}, expected.utf8_char))`,
    ].join('\n'), join(dir, 'data'), join(dir, 'out')]);
    return readFileSync(join(dir, 'out'));
  } finally {
    rmSync(dir, { recursive: true });
  }
}

// Pseudo-random bytes, the same on every run (the suite's own maker).
const randomBytes = (size, seed = 7) => Buffer.from(randomBytesOf(size, seed).buffer);

// The pages of a PDF: its page objects, whether plain or in compressed
// object streams (as cairo, Firefox's printer, writes them).
function pdfPages(pdf) {
  const texts = [pdf.toString('latin1')];
  for (let at = pdf.indexOf('stream'); at >= 0; at = pdf.indexOf('stream', at + 6)) {
    const start = at + (pdf[at + 6] === 0x0d ? 8 : 7);
    const end = pdf.indexOf('endstream', start);
    if (end < 0) break;
    try {
      texts.push(inflateSync(pdf.subarray(start, end)).toString('latin1'));
    } catch {
      // not a compressed stream, or not whole
    }
    at = end;
  }
  return texts.reduce((sum, text) => sum + (text.match(/\/Type\s*\/Page\b/g)?.length ?? 0), 0);
}

// What Save gives: the bytes, or for a large output its size and SHA-256.
async function saved(page, options) {
  const download = await page.download('#save', options);
  return download.bytes ?? download;
}

// Clicks the drawn text, the nth time it stands in the lines on screen.
async function clickText(page, text, nth = 0) {
  await page.waitFor(() => document.body.dataset.taught === document.body.dataset.ran);
  const [x, y] = await page.evaluate(([wanted, n]) => {
    const node = document.querySelector('#stdout .lines').firstChild;
    let at = -1;
    for (let i = 0; i <= n; i++) at = node.textContent.indexOf(wanted, at + 1);
    if (at < 0) throw new Error(`no ${wanted} on screen`);
    const range = document.createRange();
    const middle = at + Math.floor(wanted.length / 2);
    range.setStart(node, middle);
    range.setEnd(node, middle + 1);
    const box = range.getBoundingClientRect();
    return [box.left + box.width / 2, box.top + box.height / 2];
  }, [text, nth]);
  await page.clickAt(x, y);
}

// Waits until the console's own font is loaded and in use: measured before,
// the text has the fallback's metrics.
const fontInUse = (page) => page.waitFor(() => document.fonts.status === 'loaded' &&
  [...document.fonts].some((face) => face.family.replace(/"/g, '') === 'Console' && face.status === 'loaded'));

// The marks drawn over the output: [line, column, kind].
async function marks(page) {
  return page.evaluate(() => [...document.querySelectorAll('#stdout .mark')]
    .map((b) => [Number(b.dataset.line), Number(b.dataset.column), b.className.replace('mark mark-', '')]));
}
const explanation = (page) => page.innerText('#explain-body');

async function generate(page) {
  await press(page, { role: 'button', name: 'Preparadati' }, 'Preparadati');
  assert.equal(await panel(page).stdout(), 'Files generati!');
  assert.equal(await panel(page).status(), '0');
}

async function select(page, selection) {
  await page.choose({ label: 'Mostrabyte', exact: true }, selection);
  await press(page, '#run-selection', `Mostrabyte ${selection}`);
}

async function runArgument(page, argument, commandLine) {
  await page.fill({ label: 'Mostrabyte, any argument' }, argument);
  await press(page, '#run-argument', commandLine);
}

let uploads = 0;
async function upload(page, name, bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'upload-'));
  try {
    // (a name of its own each time: Firefox may keep the file it chose
    // before under the same name, gone since)
    const path = join(dir, `mine-${++uploads}.bin`);
    writeFileSync(path, bytes);
    await page.upload({ label: 'A file of your own' }, path);
    await page.choose({ label: 'named' }, name);
    // (the message, said as the file goes into the folder, is the sign that
    // it is there: a file of that name may be listed already)
    await page.evaluate(() => document.getElementById('folder-message').replaceChildren());
    await page.click({ role: 'button', name: 'Put it in the folder', exact: true });
    await page.waitFor((n) => document.getElementById('folder-message').textContent.startsWith(`${n} `), name);
    await page.waitForTarget({ role: 'cell', name, exact: true });
  } finally {
    rmSync(dir, { recursive: true });
  }
}

// The writer opened, as a learner opens it, and drawn.
async function writerDrawn(page) {
  await page.click('#writer-summary');
  await page.waitFor(() => document.querySelector('#writer-rows li') !== null);
}

// Waits until the writer has drawn what its rows make (the file's bytes
// beginning with start): a press before that could land on a control that
// the drawing then moves.
const writerShows = (page, start) =>
  page.waitFor((text) => document.getElementById('writer-bytes').textContent.startsWith(text), start);

// Puts the writer's file in the folder and runs Mostrabyte on it.
async function writeAndRun(page, name, selection, size) {
  await page.click({ role: 'button', name: 'Put the file made here in the folder' });
  try {
    await page.waitFor(([n, count]) => document.getElementById('writer-message').textContent ===
      `${n} is in the folder: ${count} bytes.`, [name, size]);
  } catch (error) {
    // (what the page said instead, and where the focus went)
    const [said, focus] = await page.evaluate(() => [document.getElementById('writer-message').textContent,
      document.activeElement?.id || document.activeElement?.textContent]);
    throw new Error(`${error.message}; the writer said "${said}", the focus on ${focus}`);
  }
  await page.waitForTarget({ role: 'cell', name, exact: true });
  await press(page, { role: 'button', name: `Run Mostrabyte ${selection}`, exact: true }, `Mostrabyte ${selection}`);
}

async function fileSizes(page) {
  return page.evaluate(() => [...document.querySelectorAll('#files tbody tr')]
    .map((row) => `${row.cells[0].textContent} ${row.cells[1].textContent}`));
}

// The nine files as the folder table lists them (by name), with their sizes,
// from the suite's list of what Preparadati writes.
const SAMPLE_SIZES = goldenDir && golden('samples.list').split('\n')
  .filter((line) => line.startsWith('File_'))
  .map((line) => `${line.split(':')[0]} ${line.split(':')[1].trim().split(/\s+/).length}`)
  .sort();

// The bytes, in hexadecimal, that fwrite writes for the integers that an
// exercise's question declares: each in little-endian two's complement of
// its type's size.
function fwriteBytes(question) {
  const [, type, values] = question.match(/declares (signed char|short|int) v\[\] = \{ (-?\d+(?:, -?\d+)*) \};/);
  const size = { 'signed char': 1, short: 2, int: 4 }[type];
  return values.split(', ').flatMap((value) => {
    const bits = (BigInt(value) + (1n << BigInt(8 * size))) % (1n << BigInt(8 * size));
    return Array.from({ length: size }, (_, i) => Number((bits >> BigInt(8 * i)) & 0xffn)
      .toString(16).toUpperCase().padStart(2, '0'));
  });
}

const CASES = {
  // Preparadati, then 5: the nine files listed (one that was there before
  // written anew), and the dump of 5.
  async 'generate-then-5'(page) {
    assert.deepEqual(await fileSizes(page), []);
    // (an older, longer file of one of its names is written anew)
    await upload(page, 'File_NI_int.dat', Buffer.alloc(12, 0x5a));
    await generate(page);
    assert.deepEqual(await fileSizes(page), SAMPLE_SIZES);
    await select(page, 5);
    assert.equal(await panel(page).stdout(), golden('dump-5.out'));
    assert.equal(await panel(page).stderr(), '');
    assert.equal(await panel(page).status(), '0');
  },

  // The table as a terminal that takes UTF-8 shows it: Ç for 0x80.
  async 'table-99'(page) {
    await select(page, 99);
    const table = await panel(page).stdout();
    assert.equal(table.split('\n')[11], ' 8| Ç ü é â ä à å ç ê ë è ï î ì Ä Å');
    assert.equal(table, drawn(expected('table.utf8.out')));
    assert.equal((await panel(page).bytes()).toString('utf8'), expected('table.utf8.out'));
  },

  // Every cell of the table stands in its column: the left edge of each
  // character of rows 2 to F within 1 px of the same column's in row 2; and
  // 0xF0 has a glyph that can be seen.
  async 'table-columns'(page) {
    await select(page, 99);
    await fontInUse(page);
    const lefts = await page.evaluate(() => {
      const node = document.querySelector('#stdout .lines').firstChild;
      const lines = node.textContent.split('\n');
      const range = document.createRange();
      let offset = 0;
      const rows = [];
      for (const line of lines) {
        if (/^ [2-9A-F]\|/.test(line)) {
          const row = [];
          for (let column = 0; column < 16; column++) {
            const at = offset + 4 + 2 * column;
            range.setStart(node, at);
            range.setEnd(node, at + 1);
            const box = range.getBoundingClientRect();
            row.push({ left: box.left, width: box.width, text: line[4 + 2 * column] });
          }
          rows.push(row);
        }
        offset += line.length + 1;
      }
      return rows;
    });
    assert.equal(lefts.length, 14);
    for (const row of lefts) {
      row.forEach((cell, column) => assert.ok(Math.abs(cell.left - lefts[0][column].left) <= 1,
        `row ${lefts.indexOf(row) + 2}, column ${column}: ${cell.left} against ${lefts[0][column].left}`));
    }
    const f0 = lefts[13][0];
    assert.equal(f0.text, '\u2010');
    assert.ok(f0.width >= 5, `0xF0 is ${f0.width} px wide`);
  },

  // A learner's own file of all 256 bytes as 14: the sections expected.
  async 'upload-all-bytes-14'(page) {
    await upload(page, 'File_NI_NegShort.dat', readFileSync(join(expectedDir, 'all-bytes.dat')));
    assert.deepEqual(await fileSizes(page), ['File_NI_NegShort.dat 256']);
    await select(page, 14);
    assert.equal((await panel(page).bytes()).toString('utf8'), expected('all-bytes.utf8.out'));
    assert.equal(await panel(page).status(), '0');
    // Downloaded again, the file is its 256 bytes, not a text made of them.
    const download = await page.download({ role: 'button', name: 'Download File_NI_NegShort.dat' });
    assert.deepEqual(download.bytes, readFileSync(join(expectedDir, 'all-bytes.dat')));
  },

  // A missing file: the header in the panel, the message apart, status 1.
  async 'missing-file'(page) {
    await select(page, 5);
    assert.equal(await panel(page).stdout(), golden('header-5.out'));
    assert.equal(await panel(page).stderr(),
      'Mostrabyte: File_NI_int.dat: No such file or directory\n' +
      'Mostrabyte: Preparadati writes File_NI_int.dat: run Preparadati in this folder first\n');
    assert.equal(await panel(page).status(), '1');
  },

  // 0, and words and numbers as atoi reads them.
  async 'usage-and-arguments'(page) {
    await runArgument(page, '0', 'Mostrabyte 0');
    assert.equal(await panel(page).stdout(), golden('usage.out'));
    assert.equal(await panel(page).status(), '0');
    await generate(page);
    await runArgument(page, ' 5abc', "Mostrabyte ' 5abc'");
    assert.equal(await panel(page).stdout(), golden('dump-5.out'));
    await clickText(page, '[1329678659]');
    assert.match(await explanation(page), /^INT item 1 of 2, from offset 0/);
    await runArgument(page, '--version', 'Mostrabyte --version');
    assert.match(await panel(page).stdout(), /^Mostrabyte \d+\.\d+\.\d+\n$/);
    // Echoed as a shell would read them back; an empty field is no
    // argument, which gives the usage text; a long one is taken whole.
    await runArgument(page, "'5'", `Mostrabyte "'5'"`);
    assert.equal(await panel(page).stdout(), golden('usage.out'));
    await runArgument(page, '', 'Mostrabyte');
    assert.equal((await panel(page).bytes()).toString(), golden('usage.out'));
    await runArgument(page, `5${'x'.repeat(999)}`, `Mostrabyte 5${'x'.repeat(999)}`);
    assert.equal((await panel(page).bytes()).toString(), golden('dump-5.out'));
    // A refused argument says why in the console itself.
    await page.fill({ label: 'Mostrabyte, any argument' }, '5é');
    await page.click('#run-argument');
    assert.match(await page.text('#notice'), /ASCII/);
  },

  // A generated file, downloaded, holds the bytes of the README's table; a
  // removed one is gone for the programs too.
  async 'download-and-remove'(page) {
    await generate(page);
    const download = await page.download({ role: 'button', name: 'Download File_NR_double.dat' });
    assert.equal(download.name, 'File_NR_double.dat');
    assert.deepEqual([...download.bytes], [0x43, 0x49, 0x41, 0x4f, 0x44, 0x49, 0x41, 0x4f]);
    await page.click({ role: 'button', name: 'Remove File_NI_int.dat' });
    assert.equal((await fileSizes(page)).length, 8);
    await select(page, 5);
    assert.equal(await panel(page).status(), '1');
    // A slip is undone: the file removed, then the whole folder emptied,
    // each put back from the message that says what went.
    await page.click({ role: 'button', name: 'Undo', exact: true });
    assert.deepEqual(await fileSizes(page), SAMPLE_SIZES);
    await select(page, 5);
    assert.equal(await panel(page).status(), '0');
    await page.click({ role: 'button', name: 'Empty the folder' });
    assert.deepEqual(await fileSizes(page), []);
    assert.match(await page.text('#folder-message'), /^The folder is empty\. Undo$/);
    await page.click({ role: 'button', name: 'Undo', exact: true });
    assert.deepEqual(await fileSizes(page), SAMPLE_SIZES);
    await reload(page);
    assert.deepEqual(await fileSizes(page), SAMPLE_SIZES);
    // An Undo goes once anything else changes the folder (here Preparadati
    // writing it anew): it would put older bytes over newer ones.
    await page.click({ role: 'button', name: 'Remove File_NI_int.dat' });
    assert.match(await page.text('#folder-message'), /^File_NI_int\.dat removed from the folder\. Undo$/);
    await generate(page);
    assert.equal(await page.text('#folder-message'), 'File_NI_int.dat removed from the folder.');
  },

  // From the keyboard alone: Tab to each control, Enter or Space on it.
  async keyboard(page) {
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'language');
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'run-generator');
    await page.press('Enter');
    await settled(page, 'Preparadati');
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'selection');
    await page.press('ArrowDown');  // from 5 to 6
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'run-selection');
    await page.press('Space');
    await settled(page, 'Mostrabyte 6');
    assert.equal(await panel(page).stdout(), golden('dump-6.out'));
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'argument');
    await page.press('Control+A');
    await page.type('99');
    await page.press('Enter');
    await settled(page, 'Mostrabyte 99');
    assert.equal(await panel(page).stdout(), drawn(expected('table.utf8.out')));
  },

  // On a phone 375 pixels wide every control stays on the screen (the
  // writer's too, with a float's bits shown); only the console's panel
  // scrolls sideways. Layout is in fractions of a pixel, and how a text
  // wraps depends on the machine's fonts: each edge is compared with a
  // pixel of slack, against the viewport as the engine gives it, and each
  // height in whole pixels.
  async 'phone-width'(page, browser) {
    const phone = await openPage(browser, { width: 375, height: 740 });
    const viewport = await phone.evaluate(() =>
      [document.documentElement.clientWidth, document.documentElement.clientHeight]);
    const [width, height] = viewport;
    const slack = 1;
    // A missing file: every line of standard error readable on the screen,
    // and the run's first line in view.
    await select(phone, 5);
    const rects = await phone.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById('stderr'));
      return [...range.getClientRects()].map((r) => [r.left, r.right]);
    });
    assert.ok(rects.length >= 2 && rects.every(([l, r]) => l > -slack && r < width + slack),
      `${JSON.stringify(rects)} in ${width}`);
    const prompt = await phone.box('#command-line');
    assert.ok(prompt.y > -slack && prompt.y + prompt.height < height + slack,
      `the command line at ${prompt.y} to ${prompt.y + prompt.height} of ${height}`);
    const small = await phone.evaluate(() =>
      [...document.querySelectorAll('button, select, input, a')]
        .filter((e) => e.getClientRects().length && Math.round(e.getBoundingClientRect().height) < 24)
        .map((e) => e.id || e.textContent));
    assert.deepEqual(small, []);
    await generate(phone);
    await select(phone, 9);
    // the writer open, a float's bits shown
    await writerDrawn(phone);
    await phone.choose({ label: 'Type of row 1' }, 'float');
    await phone.fill({ label: 'Values of row 1' }, '3.14');
    await phone.waitFor(() => document.querySelector('#writer-bits .bit') !== null);
    const smallInWriter = await phone.evaluate(() =>
      [...document.querySelectorAll('.writer button, .writer select, .writer input')]
        .filter((e) => e.getClientRects().length && Math.round(e.getBoundingClientRect().height) < 24)
        .map((e) => e.id || e.textContent));
    assert.deepEqual(smallInWriter, []);
    const overflow = await phone.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(overflow < width + slack, `the page is ${overflow} pixels wide, its viewport ${width}`);
    const outside = await phone.evaluate(([w, s]) =>
      [...document.querySelectorAll('button, select, input, a, label')]
        .filter((e) => {
          const box = e.getBoundingClientRect();
          return box.width > 0 && (box.left <= -s || box.right >= w + s);
        })
        .map((e) => e.id || e.textContent.trim()), [width, slack]);
    assert.deepEqual(outside, []);
    // The table whole, its last column within what the panel scrolls to;
    // the folder's table within the page.
    await select(phone, 99);
    const widths = await phone.evaluate(() => {
      const out = document.getElementById('stdout');
      const range = document.createRange();
      range.selectNodeContents(out.querySelector('.lines'));
      const files = document.getElementById('files').getBoundingClientRect();
      return { text: range.getBoundingClientRect().width, reachable: out.scrollWidth, files: files.right,
        page: document.documentElement.clientWidth };
    });
    assert.ok(widths.text < widths.reachable + slack, `the table is ${widths.text} pixels wide, its panel scrolls to ${widths.reachable}`);
    assert.ok(widths.files < widths.page + slack, `the folder's table ends at ${widths.files} of ${widths.page}`);
    if (screenshot) await phone.screenshot(screenshot);
  },

  // A browser in Italian: the page in Italian, the programs' messages too;
  // the output marked Italian in either language; English chosen on the
  // page, and still English after a reload.
  async italian(page, browser) {
    const italian = await openPage(browser, undefined, 'it-IT');
    const lang = (selector) => italian.evaluate((s) => document.querySelector(s).lang, selector);
    assert.equal(await lang('html'), 'it');
    assert.equal(await lang('#stdout'), 'it');
    assert.equal(await lang('#stderr'), 'it');
    assert.equal(await italian.text('#run-argument'), 'Esegui');
    await italian.waitForTarget({ role: 'button', name: 'Esegui Mostrabyte con la selezione scelta' });
    await italian.waitForTarget({ label: 'Mostrabyte, un argomento qualsiasi' });
    assert.equal(await italian.evaluate(() => document.title), 'Mostrabyte e Preparadati');
    await italian.choose({ label: 'Mostrabyte', exact: true }, '5');
    await press(italian, '#run-selection', 'Mostrabyte 5');
    assert.equal(await panel(italian).stdout(), golden('header-5.out'));
    assert.equal(await panel(italian).stderr(),
      'Mostrabyte: File_NI_int.dat: File o directory non esistente\n' +
      'Mostrabyte: File_NI_int.dat viene scritto da Preparadati: eseguire prima ' +
      'Preparadati in questa cartella\n');
    // An explanation in Italian, then, on the switch, in English.
    await press(italian, '#run-generator', 'Preparadati');
    await italian.choose({ label: 'Mostrabyte', exact: true }, '5');
    await press(italian, '#run-selection', 'Mostrabyte 5');
    await clickText(italian, '[1329678659]');
    assert.match(await explanation(italian), /^Elemento 1 di 2 della sezione INT, dall'offset 0: i byte 43 49 41 4F/);
    assert.match(await italian.text('#holds'), /^Preparadati ha scritto in questo file due interi a 32 bit/);
    await clickText(italian, '[3242803968.000000]');
    const float = await explanation(italian);
    for (const want of ['All\'esponente si sottrae il bias (eccesso 127): 158 − 127 = 31',
      '× 1.mantissa × 2³¹, esattamente 3242803968, circa 3.24 × 10⁹', 'arrotondato a sei cifre decimali: 3242803968.000000']) {
      assert.ok(float.includes(want), `${want} in: ${float}`);
    }
    assert.match(await italian.text('#summary'), /^Mostrabyte 5: \d+ righe, stato d'uscita 0\.$/);
    await clickText(italian, '[1329678659]');
    await italian.choose({ label: 'Lingua' }, 'en');
    assert.match(await explanation(italian), /^INT item 1 of 2, from offset 0/);
    assert.match(await italian.text('#holds'), /^Preparadati wrote two 32-bit integers/);
    assert.equal(await lang('html'), 'en');
    assert.equal(await lang('#stdout'), 'it');
    await reload(italian);
    assert.equal(await lang('html'), 'en');
    assert.equal(await italian.text('#run-argument'), 'Run');
  },

  // A browser in English (the default of these cases), asked in German
  // first: English, and the programs' messages in English.
  async 'english-browser'(page, browser) {
    const other = await openPage(browser, undefined, 'de-DE');
    assert.equal(await other.evaluate(() => document.documentElement.lang), 'en');
    await runArgument(other, '14', 'Mostrabyte 14');
    assert.equal(await panel(other).stderr(),
      'Mostrabyte: File_NI_NegShort.dat: No such file or directory\n' +
      'Mostrabyte: File_NI_NegShort.dat is a file of your own: copy any file to that ' +
      'name in this folder\n');
  },

  // A learner's file of 5 MiB as 15: run, the first screen soon, every
  // section reachable through the jumps, the saved output the program's
  // bytes, and the page never busy for more than 50 ms, also with the CPU
  // slowed four times (Chromium's own throttling).
  async 'large-file'(page) {
    const data = randomBytes(5 << 20);
    await upload(page, 'File_NI_NegInt.dat', data);
    const want = expectedDump(data, 15);
    await select(page, 15);
    const labels = ['HEX', 'DECIMALE', 'SIGN.DEC', 'ASCII', 'SHORT', 'INT'];
    for (const label of labels) {
      await page.click({ role: 'button', name: `Go to the ${label} section`, exact: true });
      await page.waitFor((l) => document.querySelector('#stdout .lines').textContent
        .split('\n').some((line) => line.startsWith(`- ${l}`)), label);
      // Drawn where the view shows it (the dump is far taller than any
      // element may be, so the view scrolls over it in proportion), and the
      // cursor's mark over the section's first item.
      const at = await page.evaluate((l) => {
        const node = document.querySelector('#stdout .lines').firstChild;
        const start = node.textContent.indexOf(`- ${l}`);
        const range = document.createRange();
        range.setStart(node, start + 16);
        range.setEnd(node, start + 17);
        const text = range.getBoundingClientRect();
        const view = document.getElementById('stdout').getBoundingClientRect();
        const mark = document.querySelector('#stdout .mark-cursor').getBoundingClientRect();
        return { text: [text.top, text.left], view: [view.top, view.bottom], mark: [mark.top, mark.left] };
      }, label);
      // (within a line of the view's top: a pixel of the scroll bar is more
      // than a line there)
      assert.ok(at.text[0] >= at.view[0] - 40 && at.text[0] < at.view[1], `${label} drawn at ${at.text[0]}, the view ${at.view}`);
      assert.ok(Math.abs(at.mark[0] - at.text[0]) <= 2 && Math.abs(at.mark[1] - at.text[1]) <= 2,
        `${label}: the cursor's mark at ${at.mark}, its item at ${at.text}`);
    }
    await page.click({ role: 'button', name: 'Go to the end', exact: true });
    await page.waitFor(() => document.querySelector('#stdout .lines').textContent
      .trimEnd().endsWith('------------------------------------------------'));
    const got = await saved(page, { digest: true });
    assert.equal(got.size, want.length);
    assert.equal(got.sha256, createHash('sha256').update(want).digest('hex'),
      'the saved output differs from the program\'s');
    assert.equal(await page.hidden('#cut-note'), true);
  },

  // Stop while 15 runs, its first screens shown, on a file that 5 was run
  // before: the console shows 15's first screens as 15's own (Save gives
  // those bytes, named for 15; nothing of 5 is explained), the result that
  // 15 still sends is dropped, the folder is as it was; then 5 runs, and
  // everything shown, saved and explained is 5's. The run of 15 is held
  // (its result kept from the page) until it is stopped, so Stop never
  // races its end.
  async stop(page, browser) {
    const held = await openPage(browser, undefined, 'en-US', { hold: true });
    await generate(held);
    await select(held, 5);
    const data = randomBytes(64 << 10);
    await upload(held, 'File_NI_NegInt.dat', data);
    const before = await fileSizes(held);
    await held.evaluate(() => window.driverHold.add('result'));
    await held.choose({ label: 'Mostrabyte', exact: true }, '15');
    await held.click('#run-selection');
    await held.waitFor(() => document.body.dataset.firstShownAt && document.body.dataset.running);
    assert.equal(await held.text('#status'), 'running …');
    await held.click({ role: 'button', name: 'Stop the program that runs' });
    await held.waitFor(() => document.body.dataset.state === 'stopped' && document.body.dataset.ran === 'Mostrabyte 15');
    await held.evaluate(() => window.driverRelease()); // 15's result, after Stop
    const first = expectedDump(data, 15).subarray(0, 16 << 10);
    assert.equal(await held.text('#notice'),
      'Mostrabyte 15 was stopped: the console shows the first 16,384 bytes of its output, those that had ' +
      'reached the page. The folder is as it was before it ran.');
    assert.equal(await held.text('#command-line'), '$ Mostrabyte 15');
    assert.equal(await held.text('#status'), 'none (stopped)');
    assert.ok((await panel(held).bytes()).equals(first));
    const download = await held.download('#save');
    assert.equal(download.name, 'Mostrabyte-15.txt');
    assert.ok(Buffer.from(download.bytes).equals(first));
    assert.equal(await held.hidden('#explain'), true);
    assert.equal(await held.evaluate(() => {
      window.mostrabyteChoose(3, 16);
      return document.querySelectorAll('#stdout .mark').length;
    }), 0, 'an item of an output that is not shown was chosen');
    assert.deepEqual(await fileSizes(held), before);
    await select(held, 5);
    assert.equal((await panel(held).bytes()).toString(), golden('dump-5.out'));
    assert.equal(await held.text('#status'), '0');
    assert.equal((await held.download('#save')).name, 'Mostrabyte-5.txt');
    await clickText(held, '[1329678659]');
    assert.match(await explanation(held), /^INT item 1 of 2/);
    await held.close();
  },

  // Stop while the programs start anew (after a Stop) and a run waits for
  // them: that run is stopped, and the next one runs once they are there.
  async 'stop-while-starting'(page, browser) {
    const held = await openPage(browser, undefined, 'en-US', { hold: true });
    await generate(held);
    await upload(held, 'File_NI_NegInt.dat', randomBytes(64 << 10));
    await held.evaluate(() => ['result', 'ready'].forEach((type) => window.driverHold.add(type)));
    await held.choose({ label: 'Mostrabyte', exact: true }, '15');
    await held.click('#run-selection');
    await held.waitFor(() => document.body.dataset.firstShownAt && document.body.dataset.running);
    await held.click({ role: 'button', name: 'Stop the program that runs' });
    await held.waitFor(() => document.body.dataset.state === 'stopped');
    // The new worker is not ready (its message held): 5 waits for it.
    await held.choose({ label: 'Mostrabyte', exact: true }, '5');
    await held.click('#run-selection');
    await held.waitFor(() => document.body.dataset.running === 'Mostrabyte 5');
    await held.click({ role: 'button', name: 'Stop the program that runs' });
    await held.waitFor(() => document.body.dataset.state === 'stopped' && document.body.dataset.ran === 'Mostrabyte 5');
    assert.equal(await held.text('#notice'), 'Mostrabyte 5 was stopped. The folder is as it was before it ran.');
    assert.equal(await panel(held).bytes(), null);
    await held.evaluate(() => window.driverRelease());
    await select(held, 5);
    assert.equal((await panel(held).bytes()).toString(), golden('dump-5.out'));
    await held.close();
  },

  // A worker whose answer fails after the program ran: the run says why,
  // the folder is as it was, and the next run works.
  async 'worker-fails'(page, browser) {
    const faulty = await openPage(browser, undefined, 'en-US', { workerFault: true });
    await faulty.click({ role: 'button', name: 'Preparadati' });
    await faulty.waitFor(() => document.body.dataset.state === 'failed');
    assert.match(await faulty.text('#notice'),
      /^Preparadati could not run \(.*could not be cloned.*\)\. The folder is as it was before it ran\.$/);
    assert.equal(await faulty.text('#status'), 'none (it could not run)');
    assert.deepEqual(await fileSizes(faulty), []);
    await generate(faulty);
    assert.deepEqual(await fileSizes(faulty), SAMPLE_SIZES);
    await faulty.close();
  },

  // A program that traps (an instruction that WebAssembly refuses to run)
  // ends with that error and no exit status: the console says so, and the
  // next run works once the programs run again.
  async 'program-traps'(page, browser) {
    const trapping = await openPage(browser, undefined, 'en-US', { trap: true });
    await press(trapping, { role: 'button', name: 'Preparadati' }, 'Preparadati');
    assert.equal(await trapping.text('#status'), 'none (it ended with an error)');
    assert.match(await trapping.text('#notice'),
      /^Preparadati ended with an error of its own \(.*(unreachable|Unreachable).*\), with no exit status: the console shows what it had written until then\.$/);
    assert.match(await trapping.text('#summary'), /^Preparadati: \d+ lines?, ended with an error \(.+\)\.$/);
    assert.equal(await trapping.evaluate(() => document.body.dataset.state), 'trapped');
    assert.deepEqual(await fileSizes(trapping), []);
    await trapping.close();
  },

  // Storage that refuses a write: the page says so, names the file, and
  // keeps it; a removal it refuses is undone, and said; a change from
  // another tab later leaves the file not kept there.
  async 'storage-refused'(page, browser) {
    // (with no channel between the tabs, as WebKit gives pages opened from
    // a file: another tab's change is seen on coming back to this one)
    const refusing = await openPage(browser, undefined, 'en-US', { refuseWrites: true, without: ['BroadcastChannel'] });
    await generate(refusing);
    await kept(refusing);
    await refusing.evaluate(() => {
      window.driverRefuseWrites = true;
    });
    await refusing.click({ role: 'button', name: 'Remove File_T_char.dat' });
    await refusing.waitFor(() => /would not remove/.test(document.getElementById('folder-message').textContent));
    assert.match(await refusing.text('#folder-message'),
      /^The browser would not remove File_T_char\.dat from its storage \(.+\): it is still in the folder\.$/);
    assert.deepEqual(await fileSizes(refusing), SAMPLE_SIZES);
    await upload(refusing, 'File_NI_NegShort.dat', Buffer.from([0xfe, 0xff]));
    await refusing.waitFor(() => /would not keep/.test(document.getElementById('folder-message').textContent));
    assert.match(await refusing.text('#folder-message'),
      /^File_NI_NegShort\.dat is here until the page is closed, but the browser would not keep it \(.+\)\.$/);
    assert.match(await refusing.text('#kept-note'), /^Not kept by the browser, and here only until the page is closed: File_NI_NegShort\.dat\./);
    await refusing.evaluate(() => {
      window.driverRefuseWrites = false;
    });
    const other = await refusing.newTab();
    await other.waitFor(() => document.body.dataset.ready === 'true');
    await generate(other);
    await upload(other, 'File_NI_NegInt.dat', Buffer.from([1, 2, 3]));
    await kept(other);
    await other.close();
    await refusing.evaluate(() => window.dispatchEvent(new Event('focus')));
    await refusing.waitFor(() => document.querySelectorAll('#files tbody tr').length === 11);
    const seen = await fileSizes(refusing);
    assert.ok(seen.includes('File_NI_NegShort.dat 2') && seen.includes('File_NI_NegInt.dat 3'), String(seen));
    await reload(refusing);
    assert.deepEqual((await fileSizes(refusing)).filter((row) => !row.startsWith('File_NI_NegInt.dat ')), SAMPLE_SIZES,
      'the file refused, and kept by no one, is gone');
    await refusing.close();
  },

  // What a screen reader meets (the writer open too): no two buttons of one name, standard error
  // a region with a name, and each run told through the live summary.
  async 'screen-reader'(page) {
    await select(page, 5);
    await writerDrawn(page);
    if (page.accessibility) {
      const nodes = await page.accessibility();
      const names = nodes.filter(([role]) => role === 'button').map(([, name]) => name);
      assert.deepEqual(names.filter((name, i) => names.indexOf(name) !== i), [], 'buttons that share a name');
      assert.ok(names.includes('Run Mostrabyte with the chosen selection'), names.join(', '));
      const regions = nodes.filter(([role]) => role === 'region').map(([, name]) => name);
      assert.ok(regions.includes('Standard output') && regions.includes('Standard error:'), regions.join(', '));
    } else {
      leftOut('no accessibility tree through this protocol: the names of buttons and regions are not read');
    }
    const summary = await page.text('#summary');
    assert.match(summary, /^Mostrabyte 5: 3 lines, exit status 1\./);
    assert.ok(summary.includes('Mostrabyte: File_NI_int.dat: No such file or directory'), summary);
    await generate(page);
    assert.match(await page.text('#summary'), /^Preparadati: 1 line, exit status 0\.$/);
  },

  // Printed, the whole of a dump of some 1,300 lines, black on white, in
  // the page's order, with the writer's file and program.
  async print(page) {
    await upload(page, 'File_NI_NegInt.dat', randomBytes(1024));
    await select(page, 15);
    if (page.printMedia) {
      await page.printMedia(true);
      const printed = await page.evaluate(() => {
        const element = document.getElementById('print-output');
        const style = getComputedStyle(element);
        return { display: style.display, color: style.color,
          controls: getComputedStyle(document.querySelector('.commands')).display };
      });
      assert.equal(printed.display, 'block');
      assert.equal(printed.controls, 'none');
      assert.equal(printed.color, 'rgb(0, 0, 0)');
      await page.printMedia(false);
    } else {
      leftOut('no print media through this protocol: the print style is seen through the printed pages alone');
    }
    // In the page's order: the dump, then the explanation of an item; and
    // the writer, once used, its file's bytes and program whole.
    await clickText(page, '[FE]');
    await page.waitFor(() => !document.getElementById('explain').hidden);
    await writerDrawn(page);
    await page.fill({ label: 'Values of row 1' }, '-2, 300');
    await writerShows(page, '0000  FE FF 2C 01');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    if (page.printMedia) {
      await page.printMedia(true);
      const laidOut = await page.evaluate(() => {
        const top = (id) => document.getElementById(id).getBoundingClientRect().top;
        const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none' &&
          document.getElementById(id).getClientRects().length > 0;
        return { order: top('print-output') < top('explain') && top('explain') < top('writer-bytes') &&
          top('writer-bytes') < top('writer-program'),
        shown: ['writer-bytes', 'writer-program'].map(shown), hidden: ['writer-rows', 'writer-put'].map(shown),
        program: document.getElementById('writer-program').textContent };
      });
      assert.ok(laidOut.order, 'printed in the page\'s order');
      assert.deepEqual([laidOut.shown, laidOut.hidden], [[true, true], [false, false]]);
      assert.match(laidOut.program, /short v1\[\] = \{ -2, 300 \};/);
      await page.printMedia(false);
    }
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    assert.equal(await page.evaluate(() => document.getElementById('writer-program-panel').open), false);
    // (its line-feed bytes break a few lines more in the ASCII section)
    const whole = drawn((await panel(page).bytes()).toString('utf8'));
    const text = await page.text('#print-output');
    assert.ok(text.split('\n').length - 1 >= 1289);
    assert.equal(text, whole);
    // Some 1,300 lines at 9 points fill a score of pages; the controls
    // alone, or the lines on the screen, two or three.
    if (page.pdf) {
      const pages = pdfPages(await page.pdf());
      assert.ok(pages >= 15, `${pages} pages printed`);
    } else {
      leftOut('no printing through this protocol: the pages are not counted');
    }
    // An output of exactly 50,000 lines is printed whole; one of 50,001 is
    // not, and says why (its lines counted from expected.py's dump: each
    // line-feed byte adds one line in the ASCII section)
    const linesOf = (data) => expectedDump(data, 15).reduce((count, byte) => count + (byte === 10), 0);
    let low = 1;
    let high = 1 << 16;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (linesOf(Buffer.alloc(mid, 0x41)) <= 50000) low = mid;
      else high = mid - 1;
    }
    const file = Buffer.alloc(low, 0x41);
    file.fill(0x0a, 0, 50000 - linesOf(file));
    assert.equal(linesOf(file), 50000);
    const more = Buffer.from(file);
    more[more.length - 1] = 0x0a;
    for (const [data, lines] of [[file, 50000], [more, 50001]]) {
      if (lines === 50001) assert.equal(linesOf(data), 50001);
      await upload(page, 'File_NI_NegInt.dat', data);
      await select(page, 15);
      const printed = await page.text('#print-output');
      if (lines === 50000) assert.equal(printed.split('\n').length - 1, 50000);
      else assert.equal(printed, 'This output has 50,001 lines, too many to print: save it instead.');
    }
  },

  // While a program runs, the folder's own controls do nothing: a file of
  // one's own is not put in under it, an Undo waits, and so does the
  // rewrite of an item's bits, said; once it has ended, they work.
  async 'folder-while-running'(page, browser) {
    const held = await openPage(browser, undefined, 'en-US', { hold: true });
    await generate(held);
    // (and an item's bits flipped in its explanation, to write back)
    await select(held, 5);
    await clickText(held, '[1329678659]');
    await held.click({ role: 'button', name: 'Bit 31, sign: 0', exact: true });
    await held.waitFor(() => document.querySelector('#explain-body .readings') !== null);
    await held.click({ role: 'button', name: 'Remove File_NI_int.dat' });
    await held.waitFor(() => document.getElementById('folder-message').textContent.startsWith('File_NI_int.dat removed'));
    const before = await fileSizes(held);
    await held.evaluate(() => window.driverHold.add('result'));
    await held.choose({ label: 'Mostrabyte', exact: true }, '6');
    await held.click('#run-selection');
    await held.waitFor(() => document.body.dataset.running === 'Mostrabyte 6');
    assert.equal(await held.attribute('#explain-body .rewrite', 'aria-disabled'), 'true');
    await held.click({ role: 'button', name: 'Write it into the file and run Mostrabyte 5 again' });
    await held.waitFor(() => document.querySelector('#explain-body .stale')?.textContent ===
      'A program is running: write the change once it has ended.');
    await held.click({ role: 'button', name: 'Undo', exact: true });
    const dir = mkdtempSync(join(tmpdir(), 'upload-'));
    try {
      writeFileSync(join(dir, 'mine.bin'), Buffer.from([1, 2, 3]));
      await held.upload({ label: 'A file of your own' }, join(dir, 'mine.bin'));
      await held.choose({ label: 'named' }, 'File_NI_NegInt.dat');
      await held.click({ role: 'button', name: 'Put it in the folder', exact: true });
    } finally {
      rmSync(dir, { recursive: true });
    }
    assert.deepEqual(await fileSizes(held), before);
    // (nor do the records put their file in under it)
    await held.click('#records-open-panel > summary');
    await held.waitFor(() => document.getElementById('records-body').dataset.drawn);
    await held.click('#records-put');
    assert.deepEqual(await fileSizes(held), before);
    await held.evaluate(() => window.driverRelease());
    await held.waitFor(() => !document.body.dataset.running && document.body.dataset.ran === 'Mostrabyte 6');
    assert.deepEqual(await fileSizes(held), before);
    await held.click({ role: 'button', name: 'Undo', exact: true });
    await held.waitFor(() => document.getElementById('folder-message').textContent === 'Undone.');
    assert.equal((await fileSizes(held)).length, before.length + 1);
    await held.close();
  },

  // Copy and Save give the program's bytes; a reload keeps the folder,
  // an uploaded file among it.
  async 'copy-save-reload'(page) {
    await generate(page);
    await select(page, 5);
    await page.click('#copy');
    assert.equal(await page.clipboardText(), golden('dump-5.out'));
    assert.ok((await saved(page)).equals(Buffer.from(golden('dump-5.out'))));
    // (a name already in the folder takes the new file)
    await upload(page, 'File_NI_NegShort.dat', Buffer.from([0xfe, 0xff]));
    await upload(page, 'File_NI_NegShort.dat', readFileSync(join(expectedDir, 'all-bytes.dat')));
    await reload(page);
    assert.ok((await fileSizes(page)).includes('File_NI_NegShort.dat 256'));
    assert.equal((await fileSizes(page)).length, 10);
  },

  // A browser without what the page uses finds a fallback, or a plain
  // message, never a blank page: without workers the programs run on the
  // page; without storage the folder lives as long as the page, and the
  // page says so; without DecompressionStream the page says what it lacks,
  // and where the programs fail to start, why.
  async 'missing-apis'(page, browser) {
    const noWorker = await openPage(browser, undefined, 'en-US', { without: ['Worker'] });
    await generate(noWorker);
    await select(noWorker, 5);
    assert.equal((await panel(noWorker).bytes()).toString(), golden('dump-5.out'));
    const noStorage = await openPage(browser, undefined, 'en-US', { without: ['indexedDB'] });
    await generate(noStorage);
    assert.match(await noStorage.text('#kept-note'), /no storage/);
    const noInflate = await openPage(browser, undefined, 'en-US',
      { without: ['DecompressionStream'], ready: false });
    await noInflate.waitForTarget('#page-problem');
    assert.match(await noInflate.text('#page-problem'), /lacks DecompressionStream/);
    assert.equal(await noInflate.text('h1'), 'Mostrabyte and Preparadati');
    // And where the programs cannot start at all, the page says why.
    const noStart = await openPage(browser, undefined, 'en-US',
      { without: ['Worker'], compileFails: 'out of memory', ready: false });
    await noStart.waitForTarget('#page-problem');
    assert.equal(await noStart.text('#page-problem'),
      'The programs could not start in this browser (out of memory). A newer browser may do.');
  },

  // A room whose stream fails to unpack once: it says so, with the reason,
  // once; a run then starts and ends with no page error; opened again, it
  // loads, and so does another room from the same stream.
  async 'room-fails-once'(page, browser) {
    const spoilt = await openPage(browser, undefined, 'en-US', { unpackFails: true });
    await spoilt.click('#writer-summary');
    await spoilt.waitFor(() => !document.getElementById('writer-problem').hidden);
    assert.equal(await spoilt.text('#writer-problem'),
      'This part of the page could not be unpacked (spoilt on purpose): open it again to try once more.');
    await generate(spoilt);
    await spoilt.click('#writer-summary');
    await writerDrawn(spoilt);
    assert.equal(await spoilt.hidden('#writer-problem'), true);
    await spoilt.click('#records-open-panel > summary');
    await spoilt.waitFor(() => document.getElementById('records-body').dataset.drawn);
    await select(spoilt, 5);
    await spoilt.close();
  },

  // Two tabs of the page share one folder: what one writes, the other
  // lists, and says that another tab changed it; two files written in the
  // two tabs one straight after the other are both in both, and kept.
  async 'two-tabs'(page) {
    const other = await page.newTab();
    await other.waitFor(() => document.body.dataset.ready === 'true');
    await generate(page);
    await kept(page);
    await other.waitFor(() => document.querySelectorAll('#files tbody tr').length === 9);
    assert.match(await other.text('#folder-message'), /another tab/);
    await select(other, 5);
    assert.equal((await panel(other).bytes()).toString(), golden('dump-5.out'));
    await upload(other, 'File_NI_NegInt.dat', Buffer.from([1, 2, 3, 4]));
    await upload(page, 'File_NI_NegShort.dat', Buffer.from([1, 2]));
    // (coming back to a tab, as a user does, once the other's write is kept:
    // WebKit tells no tab of another's change)
    for (const [tab, writer] of [[page, other], [other, page]]) {
      await kept(writer);
      await tab.evaluate(() => window.dispatchEvent(new Event('focus')));
      await tab.waitFor(() => document.querySelectorAll('#files tbody tr').length === 11);
    }
    // A file removed in one tab goes from the other.
    await other.click({ role: 'button', name: 'Remove File_T_char.dat' });
    await kept(other);
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.waitFor(() => document.querySelectorAll('#files tbody tr').length === 10);
    assert.ok(!(await fileSizes(page)).some((row) => row.startsWith('File_T_char.dat ')));
    await other.close();
    await reload(page);
    const sizes = await fileSizes(page);
    assert.ok(sizes.includes('File_NI_NegInt.dat 4') && sizes.includes('File_NI_NegShort.dat 2'), sizes.join(', '));
  },

  // Past what the page keeps: it says so before the run, keeps exactly its
  // limit of the program's bytes, and says where it stopped.
  async 'output-limit'(page, browser) {
    // The page's own limit, 384 MiB: said before the run of a 16 MiB file as
    // 15 (whose dump can pass it). The programs are kept from being ready, so
    // the run waits for them (and no dump of 384 MiB is made), then stopped.
    const held = await openPage(browser, undefined, 'en-US', { hold: ['ready'], ready: false });
    await held.waitFor(() => document.body.dataset.folderReady === 'true');
    await upload(held, 'File_NI_NegInt.dat', randomBytes(16 << 20));
    await kept(held);
    await held.choose({ label: 'Mostrabyte', exact: true }, '15');
    await held.click('#run-selection');
    await held.waitFor(() => document.body.dataset.running);
    assert.match(await held.text('#notice'),
      /^The dump of File_NI_NegInt\.dat will be up to [\d.]+ MB; the page keeps its first 402\.7 MB\.$/);
    await held.click({ role: 'button', name: 'Stop the program that runs' });
    await held.waitFor(() => document.body.dataset.state === 'stopped');
    await held.close();
    const limited = await openPage(browser, undefined, 'en-US', { limit: 1 << 20 });
    const data = randomBytes(64 << 10);
    await upload(limited, 'File_NI_NegInt.dat', data);
    await select(limited, 15);
    assert.match(await limited.text('#notice'), /will be up to .* MB; the page keeps its first 1\.0 MB/);
    assert.equal(await limited.hidden('#cut-note'), false);
    const got = await saved(limited);
    assert.equal(got.length, 1 << 20);
    assert.ok(got.equals(expectedDump(data, 15).subarray(0, 1 << 20)));
    assert.equal(await panel(limited).stderr(), '');
  },

  // The first INT item of 5: its four bytes marked in the byte sections
  // (those of offset 4 not), its two SHORT items, and why 43 49 41 4F is
  // 1329678659, and 1128874319 the other way round.
  async 'explain-int'(page) {
    await generate(page);
    await select(page, 5);
    await clickText(page, '[1329678659]');
    const drawnMarks = await marks(page);
    // HEX is line 3, DECIMALE 6, ASCII 9, SHORT 12, INT 14; items from column 16.
    for (const line of [3, 6, 9]) {
      assert.equal(drawnMarks.filter(([l, , kind]) => l === line && kind === 'part').length, 4, `line ${line}`);
      assert.equal(drawnMarks.filter(([l]) => l === line + 1).length, 0, `line ${line + 1}: offset 4 is not marked`);
    }
    assert.equal(drawnMarks.filter(([l, , kind]) => l === 12 && kind === 'part').length, 2);
    assert.deepEqual(drawnMarks.filter(([, , kind]) => kind === 'chosen'), [[14, 16, 'chosen']]);
    const text = await explanation(page);
    for (const want of ['43 49 41 4F', '4F 41 49 43', '0x4F414943', '0x4F·2²⁴ + 0x41·2¹⁶ + 0x49·2⁸ + 0x43 = 1329678659',
      '1128874319', 'The program shows [1329678659]']) {
      assert.ok(text.includes(want), `${want} in: ${text}`);
    }
    assert.equal(await page.attribute('#explain-body', 'data-matches'), 'true');
    assert.match(await page.text('#holds'), /two 32-bit integers.*1329678659, 1329678660/);
  },

  // A learner's FE FF as 14: the SHORT item -2, from 65534 by two's complement.
  async 'explain-short'(page) {
    await upload(page, 'File_NI_NegShort.dat', Buffer.from([0xfe, 0xff]));
    await select(page, 14);
    await clickText(page, '[-2]');
    const text = await explanation(page);
    for (const want of ['0xFFFE', '0xFFFE is 65534; the most significant bit (the sign bit) is 1, so in two\'s complement the value is 65534 − 65536 = −2', 'FE FF',
      'in the file\'s order (0xFEFF), giving -257']) {
      assert.ok(text.includes(want), `${want} in: ${text}`);
    }
    assert.match(await page.text('#holds'), /^A file of your own: .* Selections 14 and 15 show the same sections/);
    // A signed byte with its top bit set, from 0x80 on; the ASCII item of
    // 0xF0, the soft hyphen, held to the program's item as drawn.
    await upload(page, 'File_NI_NegShort.dat', Buffer.from([0x80, 0xf0]));
    await select(page, 14);
    await clickText(page, '[-128]');
    assert.ok((await explanation(page)).includes(
      '0x80 is 128; the most significant bit (the sign bit) is 1, so in two\'s complement the value is 128 − 256 = −128'));
    await clickText(page, '[\u2010]');
    assert.match(await explanation(page), /Byte 0xF0 = 240: above ASCII, which ends at 0x7F; the home console \(code page 850\) drew it as the soft hyphen\./);
    assert.equal(await page.attribute('#explain-body', 'data-matches'), 'true');
  },

  // 3.14 as a float, C3 F5 48 40 as 6: sign, exponent, its exact value and
  // what %lf shows; and the rest of a file that makes no whole float.
  async 'explain-float'(page) {
    await upload(page, 'File_NR_float.dat', Buffer.from([0xc3, 0xf5, 0x48, 0x40, 0x41]));
    await select(page, 6);
    await clickText(page, '[3.140000]');
    const text = await explanation(page);
    for (const want of ['sign 0', 'exponent 10000000 (128)', '128 − 127 = 1', '3.1400001049041748046875',
      'rounded to six decimals: 3.140000', 'A big-endian machine would read the same bytes as the float -490.564453.']) {
      assert.ok(text.includes(want), `${want} in: ${text}`);
    }
    await clickText(page, '[41]');
    assert.match(await explanation(page), /The rest of the file, 1 byte at offset 4, is not enough for a whole SHORT item/);
    assert.match(await explanation(page), /is not enough for a whole FLOAT item, so the FLOAT section leaves it out/);
    // A NaN and an infinity: what %lf writes for them, with nothing rounded.
    await upload(page, 'File_NR_float.dat', Buffer.from([0x00, 0x00, 0xc0, 0x7f, 0x00, 0x00, 0x80, 0xff]));
    await select(page, 6);
    await clickText(page, '[nan]');
    const nan = await explanation(page);
    assert.ok(nan.includes('Exponent 255 and a fraction other than 0: a NaN'), nan);
    assert.ok(nan.includes('%lf writes a NaN as nan, with no digits') && !nan.includes('rounded'), nan);
    await clickText(page, '[-inf]');
    const infinity = await explanation(page);
    assert.ok(infinity.includes('an infinity, with sign bit 1'), infinity);
    assert.ok(infinity.includes('%lf writes an infinity as -inf, with no digits') && !infinity.includes('rounded'), infinity);
  },

  // From the keyboard alone: into the dump, across a line break with the
  // arrow keys, Enter chooses.
  async 'explain-keyboard'(page) {
    await generate(page);
    await select(page, 5);
    await page.focus('#stdout');
    // The first press comes to the first item; four more, to the fifth,
    // at the start of the next line.
    for (let i = 0; i < 5; i++) await page.press('ArrowRight');
    await page.press('Enter');
    assert.match(await explanation(page), /^HEX item 5 of 8, the byte at offset 4: 44\./);
    assert.deepEqual((await marks(page)).filter(([, , kind]) => kind === 'chosen'), [[4, 16, 'chosen']]);
    await page.press('ArrowLeft');
    await page.press(' ');
    assert.match(await explanation(page), /^HEX item 4 of 8, the byte at offset 3: 4F\./);
    await page.press('ArrowDown');
    await page.press('Enter');
    assert.match(await explanation(page), /^HEX item 8 of 8/);
  },

  // From the keyboard alone: Tab into the dump of 5 and down into its INT
  // section, where the cursor's item is told (to a screen reader, in the
  // engine's accessibility tree) before Enter explains it; then 6, its
  // FLOAT section's jump pressed with Enter, which puts the cursor there;
  // Home and End to the dump's first and last items.
  async 'keyboard-items'(page) {
    await generate(page);
    await select(page, 5);
    await page.focus('#save');
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'stdout');
    const told = () => page.text('#cursor-told');
    for (let i = 0; i < 20 && !/^INT /.test(await told()); i++) await page.press('ArrowDown');
    assert.equal(await told(), 'INT item 1 of 2, offset 0: 1329678659');
    if (page.accessibility) {
      const nodes = await page.accessibility();
      assert.ok(nodes.some(([role, name]) => role === 'status' && name === 'INT item 1 of 2, offset 0: 1329678659'),
        JSON.stringify(nodes.filter(([role]) => role === 'status')));
    }
    assert.match(await explanation(page), /^Choose an item/);
    await page.press('Enter');
    assert.match(await explanation(page), /^INT item 1 of 2, from offset 0: the bytes 43 49 41 4F/);
    await page.press('ArrowRight');
    assert.equal(await told(), 'INT item 2 of 2, offset 4: 1329678660');
    await page.press('ArrowDown');
    assert.match(await told(), /^FLOAT item 1 of 2, offset 0: /);
    await select(page, 6);
    await page.evaluate(() => document.querySelector('#jumps button[aria-label="Go to the FLOAT section"]').focus());
    await page.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'stdout');
    assert.equal(await told(), 'FLOAT item 1 of 1, offset 0: 3242803968.000000');
    await page.press(' ');
    assert.match(await explanation(page), /^FLOAT item 1 of 1, from offset 0: the bytes 43 49 41 4F/);
    await page.press('Home');
    assert.equal(await told(), 'HEX item 1 of 4, offset 0: 43');
    await page.press('ArrowDown');
    await page.press('ArrowDown');
    assert.equal(await told(), 'ASCII item 1 of 4, offset 0: “C”');
    await page.press('End');
    assert.equal(await told(), 'FLOAT item 1 of 1, offset 0: 3242803968.000000');
  },

  // A cell of the table: its code, its character, and why the title says
  // ASCII.
  async 'explain-table'(page) {
    await select(page, 99);
    await clickText(page, 'Ç');
    const text = await explanation(page);
    assert.ok(text.includes('Code 128 (0x80): “Ç”, from the upper half of code page 850'), text);
    assert.ok(text.includes('ASCII ends at 0x7F'), text);
    await clickText(page, '@ A B');
    assert.ok((await explanation(page)).includes('Code 65 (0x41): “A”, a printable ASCII character'));
    await clickText(page, '⌂');
    assert.ok((await explanation(page)).includes('Code 127 (0x7F): DEL, the last code of ASCII: a control'));
  },

  // An INT item's sign bit flipped in its explanation: every section's
  // reading and every C type's of the changed bytes at once, then written
  // into the file, and the program agreeing.
  async 'explain-bits'(page) {
    await generate(page);
    await select(page, 5);
    await clickText(page, '[1329678659]');
    await page.click({ role: 'button', name: 'Bit 31, sign: 0', exact: true });
    await page.waitFor(() => document.querySelector('#explain-body .readings') !== null);
    const readings = await page.innerText('#explain-body .readings');
    // (the ASCII row as the program writes it: 0xCF is the home console's ¤)
    for (const reading of ['HEX\t[43] [49] [41] [CF]', 'ASCII\t[C] [I] [A] [¤]', 'INT\t[-817804989]', 'SHORT\t[18755] [-12479]',
      'FLOAT\t[-3242803968.000000]', 'float\t−3242803968.000000 (type it as −3242804000)', 'int\t−817804989',
      'unsigned int\t3477162307', 'unsigned char\t67, 73, 65, 207']) {
      assert.ok(readings.includes(reading), `${reading} in ${readings}`);
    }
    assert.ok((await explanation(page)).includes('Changed bytes: 43 49 41 CF in place of 43 49 41 4F (offset 0)'));
    await press(page, { role: 'button', name: 'Write it into the file and run Mostrabyte 5 again' }, 'Mostrabyte 5');
    const dump = await panel(page).stdout();
    assert.ok(dump.includes('[43] [49] [41] [CF]') && dump.includes('[-817804989] [1329678660]'), dump);
    assert.ok((await fileSizes(page)).includes('File_NI_int.dat 8'));
    // The file changed after the item was explained: nothing is written
    // into the new one, and the page says why.
    await clickText(page, '[1329678660]');
    await page.click({ role: 'button', name: 'Bit 31, sign: 0', exact: true });
    await page.waitFor(() => document.querySelector('#explain-body .readings') !== null);
    await upload(page, 'File_NI_int.dat', Buffer.from([1, 2]));
    await page.click({ role: 'button', name: 'Write it into the file and run Mostrabyte 5 again' });
    await page.waitFor(() => document.querySelector('#explain-body .stale') !== null);
    assert.equal(await page.text('#explain-body .stale'), 'File_NI_int.dat has changed since this item was ' +
      'explained: nothing was written. Run Mostrabyte 5 again to have the file explained as it is now.');
    assert.ok((await fileSizes(page)).includes('File_NI_int.dat 2'));
    assert.equal(await page.evaluate(() => document.body.dataset.ran), 'Mostrabyte 5');
  },

  // The writer: -2 and 300 as shorts into 14, its bytes as typed, then
  // Mostrabyte 14 on it; 3.14 as a float into 6's name, what it holds, and
  // the program's [3.140000]; an INT's sign bit flipped from the keyboard,
  // every reading changed, and the program agreeing; a value out of range
  // refused, and nothing written.
  async writer(page) {
    await writerDrawn(page);
    await page.choose({ label: 'File', exact: true }, 'File_NI_NegShort.dat');
    await page.choose({ label: 'Type of row 1' }, 'short');
    await page.fill({ label: 'Values of row 1' }, '-2, 300');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .row-bytes')?.textContent === 'FE FF2C 01');
    assert.match(await page.text('#writer-bytes'), /^0000 {2}FE FF 2C 01 +short\n4 bytes in all\.$/);
    // (the program is drawn once its panel is opened)
    await page.click('#writer-program-panel summary');
    await page.waitFor(() => document.getElementById('writer-program').textContent !== '');
    assert.match(await page.text('#writer-program'), /short v1\[\] = \{ -2, 300 \};[^]*fopen\("File_NI_NegShort\.dat", "wb"\)[^]*fwrite\(v1, sizeof v1, 1, f\);/);
    await writeAndRun(page, 'File_NI_NegShort.dat', 14, 4);
    const shorts = await panel(page).stdout();
    assert.ok(shorts.includes('[FE] [FF] [2C] [01]'), shorts);
    assert.ok(shorts.includes('[-2] [300]'), shorts);
    assert.ok((await fileSizes(page)).includes('File_NI_NegShort.dat 4'));
    // a row edited after Put is not written yet, and says so; Run runs the
    // file as the folder holds it
    await page.fill({ label: 'Values of row 1' }, '-2, 301');
    await page.waitFor(() => document.getElementById('writer-message').textContent.startsWith('The rows have changed'));
    assert.equal(await page.text('#writer-message'), 'The rows have changed since File_NI_NegShort.dat was put in the ' +
      'folder, and the changes are not in the file yet: Put puts them there; Run Mostrabyte 14 runs the file as the ' +
      'folder holds it now.');
    await press(page, { role: 'button', name: 'Run Mostrabyte 14', exact: true }, 'Mostrabyte 14');
    assert.ok((await panel(page).stdout()).includes('[-2] [300]'));

    await page.choose({ label: 'File', exact: true }, 'File_NR_float.dat');
    await page.choose({ label: 'Type of row 1' }, 'float');
    await page.fill({ label: 'Values of row 1' }, '3.14');
    await page.waitFor(() => !document.getElementById('writer-bits').hidden &&
      document.getElementById('writer-bits').textContent.includes('3.1400001049041748046875'));
    const held = await page.text('#writer-bits');
    assert.ok(held.includes('As a float it holds exactly 3.1400001049041748046875, an error of about 1.05 × 10⁻⁷ from the value typed.'), held);
    assert.ok(held.includes('The next float up: 3.1400003'), held);
    // a step up and back down: the value typed anew, the focus on the step
    for (const [name, value, step, back] of [['The next float up', '3.1400003', 'writerStepUp', 'writerStepDown'],
      ['The next float down', '3.14', 'writerStepDown', 'writerStepUp']]) {
      await page.click({ role: 'button', name });
      await page.waitFor((v) => document.querySelector('#writer-rows li:first-child input').value === v, value);
      // (the steps drawn for the new value: the other one leads back)
      await page.waitFor(([b, was]) => document.querySelector(`#writer-bits [data-step="${b}"]`)?.textContent
        .endsWith(`: ${was}`), [back, value === '3.14' ? '3.1400003' : '3.14']);
      assert.equal(await page.evaluate(() => document.activeElement?.dataset.step), step);
    }
    // a decimal comma: two values, as C reads it, and said
    await page.fill({ label: 'Values of row 1' }, '3,14');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .problem').textContent !== '');
    assert.equal(await page.text('#writer-rows li:first-child .problem'), '3,14 is two values here, 3 and 14: in C ' +
      'the decimal separator is the point (3.14).3,14');
    assert.equal(await page.attribute('#writer-rows li:first-child input', 'aria-invalid'), 'false');
    await page.fill({ label: 'Values of row 1' }, '3.14');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .problem').textContent === '');
    await writeAndRun(page, 'File_NR_float.dat', 6, 4);
    assert.ok((await panel(page).stdout()).includes('[3.140000]'));
    // (the file has Preparadati's size, but not its bytes)
    assert.equal(await page.text('#holds'), 'This file is not the one Preparadati writes (it has its 4 bytes, but ' +
      'other values): the dump\'s sections show its bytes as they are.');
    // what a zero's, a negative zero's and an infinity's exponent field is
    for (const [text, fields, held] of [
      ['0', 'Sign 0; exponent field 0: the exponent is the least, 1 − 127: the power is 2⁻¹²⁶, and the fraction has no ' +
        `implicit 1: ${'0'.repeat(23)}. It is a zero.`, 'As a float it holds exactly 0: the value typed.'],
      ['-0', 'Sign 1; exponent field 0: the exponent is the least', 'As a float it holds exactly −0: the value typed.'],
      ['inf', `Sign 0; exponent field 255, all ones: no power of two, a special value; fraction ${'0'.repeat(23)}. ` +
        'It is an infinity.', null],
    ]) {
      await page.fill({ label: 'Values of row 1' }, text);
      await page.waitFor((t) => document.getElementById('writer-bits').textContent.includes(t), fields);
      if (held) assert.ok((await page.text('#writer-bits')).includes(held), `${text}: ${await page.text('#writer-bits')}`);
    }

    // the sign bit of an INT, flipped with the keyboard: 5 becomes −2147483643
    await page.choose({ label: 'File', exact: true }, 'File_NI_NegInt.dat');
    await page.choose({ label: 'Type of row 1' }, 'int');
    await page.fill({ label: 'Values of row 1' }, '5');
    await page.click({ role: 'button', name: 'Row 1, value 1, 5: bytes 05 00 00 00' });
    await page.waitFor(() => document.activeElement?.dataset.bit === '0');
    assert.equal(await page.attribute('[data-bit="0"]', 'aria-label'), 'Bit 31, sign: 0');
    await page.press('ArrowRight');
    await page.press('ArrowLeft');
    await page.press('Space');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child input').value === '-2147483643');
    await page.waitFor(() => document.querySelector('[data-bit="0"]').textContent === '1');
    const readings = await page.innerText('#writer-bits .readings');
    for (const reading of ['int\t−2147483643', 'unsigned int\t2147483653', 'short\t5, −32768', 'unsigned char\t5, 0, 0, 128',
      'float\t−0.000000 (type it as −7e-45)']) {
      assert.ok(readings.includes(reading), `${reading} in ${readings}`);
    }
    await writeAndRun(page, 'File_NI_NegInt.dat', 15, 4);
    const ints = await panel(page).stdout();
    assert.ok(ints.includes('[05] [00] [00] [80]') && ints.includes('[-2147483643]'), ints);

    // refused: nothing is written
    await page.fill({ label: 'Values of row 1' }, '5, 3000000000');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .problem').textContent !== '');
    assert.equal(await page.text('#writer-rows li:first-child .problem'),
      '3000000000 is out of the range of int, which goes from −2147483648 to 2147483647. In a variable of type int, on ' +
      'these machines, it would become −1294967296 (the value reduced modulo 2³²).5, 3000000000');
    assert.equal(await page.text('#writer-rows li:first-child .problem mark'), '3');
    await page.click({ role: 'button', name: 'Put the file made here in the folder' });
    assert.match(await page.text('#writer-message'), /^Nothing was written\. Row 1: 3000000000 is out of the range of int/);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Values of row 1');
    // a character that is not ASCII: its code on the home console to type
    await page.choose({ label: 'Type of row 1' }, 'char');
    await page.fill({ label: 'Values of row 1' }, "'è'");
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .problem').textContent.includes('ASCII'));
    assert.match(await page.text('#writer-rows li:first-child .problem'), /^“è” is not a printable ASCII character: write its code as an escape sequence, \\x8A, the code of “è” in the home console's code page 850 \('\\x8A' as a character, \\x8A inside a string\)\./);
  },

  // The writer's corners: the sign bit read from the most significant
  // byte, the bytes over the bits numbered as in the file, a value's
  // offset in bytes, the arrows and End at the picture's ends; a
  // subnormal's exponent, and flips to −0; a row of exactly 64 values and
  // one more; the caret on the fault of a refused Put; Put refused while a
  // program runs; Run withdrawn once another file is chosen; the focus
  // after the last row is removed.
  async 'writer-corners'(page, browser) {
    const held = await openPage(browser, undefined, 'en-US', { hold: true });
    await generate(held);
    await writerDrawn(held);
    await held.fill({ label: 'Values of row 1' }, '-2, 128');
    await writerShows(held, '0000  FE FF 80 00');
    await held.click({ role: 'button', name: 'Row 1, value 2, 128: bytes 80 00' });
    await held.waitFor(() => document.getElementById('writer-bits').textContent.includes('The bits of 128 as short'));
    const facts = await held.text('#writer-bits');
    for (const fact of ['In the file, from offset 2: 80 00, in this order (the least significant byte first).',
      'The most significant bit is the sign bit: 0. In two\'s complement 1 means negative, 0 positive or zero.']) {
      assert.ok(facts.includes(fact), `${fact} in ${facts}`);
    }
    assert.deepEqual(await held.evaluate(() => [...document.querySelectorAll('#writer-bits .byte-label')]
      .map((label) => label.textContent)), ['byte 1 (00)', 'byte 0 (80)']);
    await held.waitFor(() => document.activeElement?.dataset.bit === '0');
    for (const [key, bit] of [['ArrowLeft', '0'], ['End', '15'], ['ArrowRight', '15'], ['Home', '0']]) {
      await held.press(key);
      assert.equal(await held.evaluate(() => document.activeElement?.dataset.bit), bit, key);
    }

    // a subnormal; its sign, then its last bit flipped: −0
    await held.choose({ label: 'Type of row 1' }, 'float');
    await held.fill({ label: 'Values of row 1' }, '1e-45');
    await held.click({ role: 'button', name: 'Row 1, value 1, 1e-45: bytes 01 00 00 00' });
    await held.waitFor(() => document.getElementById('writer-bits').textContent.includes('The bits of 1e-45 as float'));
    assert.ok((await held.text('#writer-bits')).includes('Sign 0; exponent field 0: the exponent is the least, ' +
      `1 − 127: the power is 2⁻¹²⁶, and the fraction has no implicit 1: ${'0'.repeat(22)}1. It is a subnormal number.`));
    await held.click({ role: 'button', name: 'Bit 31, sign: 0', exact: true });
    await held.waitFor(() => document.querySelector('#writer-rows input').value === '-1e-45');
    // (the bits drawn for the new value before the next press)
    await held.waitFor(() => document.getElementById('writer-bits').textContent.includes('The bits of -1e-45 as float'));
    await held.click({ role: 'button', name: 'Bit 0, fraction: 1', exact: true });
    await held.waitFor(() => document.querySelector('#writer-rows input').value === '-0');
    await writerShows(held, '0000  00 00 00 80');

    // 64 values show their bytes each; one more is said
    await held.choose({ label: 'Type of row 1' }, 'char');
    const sixtyFour = Array(64).fill('7').join(', ');
    await held.fill({ label: 'Values of row 1' }, sixtyFour);
    await held.waitFor(() => document.querySelectorAll('#writer-rows .value-bytes').length === 64);
    assert.equal(await held.text('#writer-rows .row-bytes'), '07'.repeat(64));
    await held.fill({ label: 'Values of row 1' }, `${sixtyFour}, 7`);
    await held.waitFor(() => document.querySelector('#writer-rows .row-bytes').textContent.endsWith('in the file\'s bytes below.'));
    assert.equal(await held.text('#writer-rows .row-bytes'), `${'07'.repeat(64)}… and 1 more value, in the file's bytes below.`);

    // refused: the caret on the fault
    await held.choose({ label: 'Type of row 1' }, 'int');
    await held.fill({ label: 'Values of row 1' }, '5, 3000000000');
    await held.waitFor(() => document.querySelector('#writer-rows .problem').textContent !== '');
    await held.click({ role: 'button', name: 'Put the file made here in the folder' });
    await held.waitFor(() => document.getElementById('writer-message').textContent.startsWith('Nothing was written'));
    assert.deepEqual(await held.evaluate(() => [document.activeElement.getAttribute('aria-label'),
      document.activeElement.selectionStart, document.activeElement.selectionEnd]), ['Values of row 1', 3, 4]);

    // while a program runs, Put writes nothing; once it ended, it does
    await held.fill({ label: 'Values of row 1' }, '5');
    await writerShows(held, '0000  05 00 00 00');
    await held.evaluate(() => window.driverHold.add('result'));
    await held.choose({ label: 'Mostrabyte', exact: true }, '5');
    await held.click('#run-selection');
    await held.waitFor(() => document.body.dataset.running === 'Mostrabyte 5');
    await held.click({ role: 'button', name: 'Put the file made here in the folder' });
    assert.equal(await held.attribute('#writer-put', 'aria-disabled'), 'true');
    assert.ok(!(await fileSizes(held)).some((file) => file.startsWith('File_NI_NegShort.dat')));
    await held.evaluate(() => window.driverRelease());
    await settled(held, 'Mostrabyte 5');
    await writeAndRun(held, 'File_NI_NegShort.dat', 14, 4);
    // another file chosen: Run would run that one, not the rows
    assert.equal(await held.evaluate(() => document.getElementById('writer-run').disabled), false);
    await held.choose({ label: 'File', exact: true }, 'File_NI_NegInt.dat');
    assert.equal(await held.evaluate(() => document.getElementById('writer-run').disabled), true);

    // the last row removed: the focus on the row above
    await held.click({ role: 'button', name: 'Add a row' });
    await held.waitFor(() => document.activeElement?.getAttribute('aria-label') === 'Values of row 2');
    await held.click({ role: 'button', name: 'Remove row 2' });
    await held.waitFor(() => document.querySelectorAll('#writer-rows li').length === 1);
    assert.equal(await held.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Values of row 1');
    // a row added is drawn whole within the press: what lies under the
    // pointer then is what the page will show, a frame later too
    const moved = await held.evaluate(async () => {
      document.getElementById('writer-add').click();
      const remove = [...document.querySelectorAll('#writer-rows button')]
        .find((b) => (b.getAttribute('aria-label') ?? b.textContent) === 'Remove row 2');
      const at = remove.getBoundingClientRect().top;
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      return remove.getBoundingClientRect().top - at;
    });
    assert.ok(Math.abs(moved) <= 1, `Remove row 2 moved by ${moved} pixels after the press`);
    await held.close();
  },

  // Rows added, moved and removed; a file of the folder opened as values
  // (a rest too short for one kept as bytes) and written back unchanged;
  // the panel in Italian.
  async 'writer-rows'(page) {
    await generate(page);
    await writerDrawn(page);
    await page.choose({ label: 'Start from a file of the folder' }, 'File_NI_short.dat');
    await page.choose({ label: 'read as' }, 'int');
    await page.click({ role: 'button', name: 'Open it here' });
    await page.waitFor(() => document.querySelectorAll('#writer-rows li').length === 1);
    assert.equal(await page.evaluate(() => document.getElementById('writer-rows').querySelector('input').value),
      '1111638593');
    assert.equal(await page.text('#writer-message'), 'File_NI_short.dat read as int: 4 bytes, in the rows above. Undo');
    await writerShows(page, '0000  41 42 42 42');
    await page.choose({ label: 'Start from a file of the folder' }, 'File_NI_int.dat');
    await page.choose({ label: 'read as' }, 'short');
    await page.click({ role: 'button', name: 'Open it here' });
    await page.waitFor(() => document.querySelector('#writer-rows input').value === '18755, 20289, 18756, 20289');
    await writerShows(page, '0000  43 49 41 4F 44 49 41 4F');
    await page.click({ role: 'button', name: 'Add a row' });
    await page.waitFor(() => document.activeElement?.getAttribute('aria-label') === 'Values of row 2');
    await page.type("'\\n'");
    await page.choose({ label: 'Type of row 2' }, 'char');
    // (the drawing of a char's bits in place of a short's can shorten the
    // page, and so move the row under a press that came before it)
    await page.waitFor(() => /\n0008 {2}0A +char\n/.test(document.getElementById('writer-bytes').textContent));
    await page.click({ role: 'button', name: 'Move row 2 up' });
    await page.waitFor(() => document.getElementById('writer-bytes').textContent.startsWith('0000  0A'));
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Values of row 1');
    assert.match(await page.text('#writer-bytes'), /^0000 {2}0A +char\n0001 {2}43 49 41 4F 44 49 41 4F +short\n9 bytes in all\.$/);
    await page.click({ role: 'button', name: 'Remove row 1' });
    await page.waitFor(() => document.querySelectorAll('#writer-rows li').length === 1);
    await writerShows(page, '0000  43 49 41 4F 44 49 41 4F');
    await writeAndRun(page, 'File_NI_int.dat', 5, 8);
    assert.ok((await panel(page).stdout()).includes('[1329678659] [1329678660]'));
    // a file too short for one value, and one too large to be opened as
    // values
    await upload(page, 'File_NI_NegInt.dat', Buffer.from([1, 2, 3]));
    await page.choose({ label: 'Start from a file of the folder' }, 'File_NI_NegInt.dat');
    await page.choose({ label: 'read as' }, 'int');
    await page.click({ role: 'button', name: 'Open it here' });
    await writerShows(page, '0000  01 02 03');
    assert.equal(await page.text('#writer-message'), 'File_NI_NegInt.dat has only 3 bytes, too few for one value of ' +
      'int: they stay bytes (unsigned char), in the row above. Undo');
    await page.click({ role: 'button', name: 'Undo', exact: true });
    await page.waitFor(() => document.querySelector('#writer-rows input').value === '18755, 20289, 18756, 20289');
    await upload(page, 'File_NI_NegInt.dat', Buffer.alloc(65537));
    await page.choose({ label: 'Start from a file of the folder' }, 'File_NI_NegInt.dat');
    await page.click({ role: 'button', name: 'Open it here' });
    await page.waitFor(() => document.getElementById('writer-message').textContent.includes('65,537'));
    assert.equal(await page.text('#writer-message'),
      'File_NI_NegInt.dat has 65,537 bytes: files of up to 64 KiB (65,536 bytes) can be opened here.');
    assert.equal(await page.evaluate(() => document.querySelector('#writer-rows input').value), '18755, 20289, 18756, 20289');
    // one of 64 KiB, whose every other float is a NaN of its own: more
    // rows than the writer holds, so its bytes in rows of bytes; and undone
    const turns = Buffer.alloc(65536);
    for (let i = 0; i < turns.length; i += 8) turns.set([0, 0, 0x80, 0x3f, 1, 0, 0x80, 0x7f], i);
    await upload(page, 'File_NI_NegInt.dat', turns);
    await page.choose({ label: 'read as' }, 'float');
    await page.click({ role: 'button', name: 'Open it here' });
    await writerShows(page, '0000  00 00 80 3F 01 00 80 7F 00 00 80 3F 01 00 80 7F  unsigned char\n');
    assert.equal(await page.text('#writer-message'), 'Read as float, File_NI_NegInt.dat would need more than 256 rows: ' +
      'each value that no C constant gives (a NaN of its own, say) takes a row of unsigned char. So its 65,536 bytes ' +
      'were opened as unsigned char, in the rows above. Undo');
    await page.waitFor(() => document.querySelectorAll('#writer-rows li').length === 64);
    assert.ok((await page.text('#writer-bytes')).endsWith('\n65,536 bytes in all.'));
    // (the rows opened kept first, as leaving the page keeps them: the
    // rows that Undo then puts back must be kept again)
    await page.evaluate(() => dispatchEvent(new Event('pagehide')));
    await page.click({ role: 'button', name: 'Undo', exact: true });
    await page.waitFor(() => document.querySelector('#writer-rows input').value === '18755, 20289, 18756, 20289');
    assert.equal(await page.text('#writer-message'), 'Undone.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'writer-open-button');
    // (the rows put back are kept: a reload shows them, not the file opened)
    await reload(page);
    await writerDrawn(page);
    assert.equal(await page.evaluate(() => document.querySelector('#writer-rows input').value), '18755, 20289, 18756, 20289');
    // the rows, and the file that they are for, kept over a reload
    await page.choose({ label: 'File', exact: true }, 'File_NI_int.dat');
    await reload(page);
    await writerDrawn(page);
    assert.deepEqual(await page.evaluate(() => [document.querySelector('#writer-rows input').value,
      document.getElementById('writer-name').value]), ['18755, 20289, 18756, 20289', 'File_NI_int.dat']);

    await page.choose('#language', 'it');
    await page.waitFor(() => document.getElementById('writer-title').textContent === 'Scrivi un file');
    assert.equal(await page.attribute('#writer-rows input', 'aria-label'), 'Valori della riga 1');
    await page.fill({ label: 'Valori della riga 1' }, '1, 99999');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .problem')?.textContent !== '');
    assert.equal(await page.text('#writer-rows li:first-child .problem'),
      '99999 è fuori dall\'intervallo di short, che va da −32768 a 32767. In una variabile short, su queste ' +
      'macchine, diventerebbe −31073 (il valore ridotto modulo 2¹⁶).1, 99999');
    await page.fill({ label: 'Valori della riga 1' }, '1, 2x');
    await page.waitFor(() => document.querySelector('#writer-rows li:first-child .problem mark')?.textContent === 'x');
    assert.match(await page.text('#writer-rows li:first-child .problem'), /^Non è un intero scritto come in C .*: l'errore è qui\./);
    // a file of many rows opened again: a row added past the first ones
    // is there at once to take the focus, and the Undo of the Open goes,
    // since the rows changed by hand
    await page.choose('#writer-source', 'File_NI_NegInt.dat');
    await page.choose('#writer-source-type', 'float');
    await page.click('#writer-open-button');
    await page.waitFor(() => document.querySelectorAll('#writer-rows li').length === 64 &&
      !document.getElementById('writer-rows').dataset.drawing);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#writer-message button').length), 1);
    // (pressed from the keyboard: below rows laid out as they come into
    // sight, the button may still move under a pointer)
    await page.focus('#writer-add');
    await page.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement === document.querySelectorAll('#writer-rows input')[64]),
      true);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#writer-message button').length), 0);
  },

  // Records: the struct of the room's example laid out as on the course's
  // machine (its offsets, its padding, its bytes, written down here by
  // hand from the ABIs), the file put in the folder and read by
  // Mostrabyte, the machine switched and the difference said; a fault.
  async records(page) {
    await page.click('#records-open-panel > summary');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'i686-windows');
    const table = () => page.evaluate(() => [...document.querySelectorAll('#records-layout tbody tr')]
      .map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.equal(await page.text('#records-sizeof'), 'sizeof (struct student) = 32, aligned at 8');
    assert.deepEqual(await table(), [['name', 'char[10]', '0', '10'], ['(padding)', '', '10', '2'], ['id', 'long', '12', '4'],
      ['age', 'short', '16', '2'], ['(padding)', '', '18', '6'], ['mark', 'double', '24', '8']]);
    assert.equal(await page.text('#records-difference'), 'On the course\'s machine, 32-bit Windows, this record is 32 bytes.');
    const record0 = '41 64 61 00 00 00 00 00 00 00 00 00 17 07 00 00 24 00 00 00 00 00 00 00 00 00 00 00 00 00 23 40';
    const record1 = '41 6C 61 6E 00 00 00 00 00 00 00 00 78 07 00 00 29 00 00 00 00 00 00 00 00 00 00 00 00 00 24 40';
    const bytes = await page.evaluate(() => ({ text: document.getElementById('records-bytes').textContent,
      padding: [...document.querySelectorAll('#records-bytes .pad')].map((pad) => Number(pad.dataset.at)) }));
    const shown = bytes.text.split('\n').filter((line) => /^[0-9A-F]{4} /.test(line))
      .map((line) => line.replace(/^[0-9A-F]{4} +/, '')).join(' ');
    assert.equal(shown, `${record0} ${record1}`);
    assert.deepEqual(bytes.padding, [10, 11, 18, 19, 20, 21, 22, 23, 42, 43, 50, 51, 52, 53, 54, 55]);
    assert.match(bytes.text, /\n64 bytes in all: 2 records of 32 bytes\.$/);
    assert.match(await page.text('#records-program'), /memset\(r, 0, sizeof r\);[\s\S]*memcpy\(r\[0\]\.name, "Ada", 4\);[\s\S]*r\[1\]\.id = 1912;[\s\S]*fwrite\(r, sizeof r\[0\], 2, f\)/);
    // into the folder, and through Mostrabyte
    await page.choose({ label: 'File', exact: true }, 'File_NI_NegInt.dat');
    await page.click('#records-put');
    await page.waitFor(() => document.getElementById('records-message').textContent !== '');
    assert.equal(await page.text('#records-message'), 'File_NI_NegInt.dat is in the folder: 64 bytes.');
    await press(page, '#records-run', 'Mostrabyte 15');
    const dump = await panel(page).stdout();
    const hex = dump.slice(dump.indexOf('- HEX dump'), dump.indexOf('\n---', dump.indexOf('- HEX dump')));
    assert.equal([...hex.matchAll(/\[([0-9A-F]{2})\]/g)].map((m) => m[1]).join(' '), `${record0} ${record1}`);
    // records changed after the Put, or another file chosen: Run waits for
    // the next Put (it would run the file as the folder holds it)
    const values = await page.evaluate(() => document.getElementById('records-values').value);
    await page.fill('#records-values', '{ "Ada", 1815, 36, 9.5 }');
    await page.waitFor(() => document.getElementById('records-run').disabled);
    await page.fill('#records-values', values);
    await page.click('#records-put');
    await page.waitFor(() => !document.getElementById('records-run').disabled);
    await page.choose({ label: 'File', exact: true }, 'File_NI_NegShort.dat');
    await page.waitFor(() => document.getElementById('records-run').disabled);
    assert.equal(await page.text('#records-run'), 'Run Mostrabyte 14');
    await page.choose({ label: 'File', exact: true }, 'File_NI_NegInt.dat');
    // the dump's items explained as the records too: a SHORT item that is
    // half of the id, with its record whole, and a HEX item of padding (line
    // 5, column 26: the eleventh byte), its bits marked so
    await page.click({ label: 'as these records too' });
    await page.evaluate(() => {
      const lines = String.fromCharCode(...window.mostrabyteOutput()).split('\n');
      const line = lines.findIndex((text) => text.includes('[1815]'));
      window.mostrabyteChoose(line, lines[line].indexOf('[1815]'));
    });
    const lead = 'As these records (32-bit Windows (MinGW, Visual C++), the course\'s machine, 32 bytes each):';
    await page.waitFor(() => document.querySelector('#explain-body .records-note') !== null);
    assert.equal(await page.text('#explain-body .records-note'),
      `${lead} bytes 12 to 13 are part of r[0].id (long, bytes 12 to 15), which holds 1815.`);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#explain-body .records-fields li')]
      .map((item) => item.textContent)), ['[0] = { .name = "Ada", .id = 1815, .age = 36, .mark = 9.5 },']);
    await page.evaluate(() => window.mostrabyteChoose(5, 26));
    await page.waitFor(() => document.querySelector('#explain-body .records-note')?.textContent.includes('padding'));
    assert.equal(await page.text('#explain-body .records-note'), `${lead} byte 10 is padding of r[0].`);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#explain-body .bit-row > *')]
      .map((element) => (element.classList.contains('pad') ? 'pad' : '') + (element.classList.contains('bit') ? 'bit' : 'label'))),
    ['padlabel', ...Array(8).fill('padbit')]);
    assert.match(await page.text('#explain-body .byte-label'), /\(padding\)$/);
    // Preparadati's complex numbers read as the two floats they are, and
    // as the two doubles, without a struct declared; no other file so
    await generate(page);
    await page.click({ label: 'as Preparadati\'s complex numbers too' });
    await select(page, 8);
    const int = (value) => page.evaluate((item) => {
      const lines = String.fromCharCode(...window.mostrabyteOutput()).split('\n');
      const line = lines.findIndex((text) => text.includes(item));
      window.mostrabyteChoose(line, lines[line].lastIndexOf(item));
    }, value);
    // (43 49 41 4F, little-endian: 0x4F414943, an int of 1329678659 and a
    // float of (1 + 0x414943 / 2²³) × 2³¹, 3242803968, exactly)
    await int('[1329678659]');
    await page.waitFor(() => document.querySelector('#explain-body .records-note') !== null);
    const machine = '32-bit Windows (MinGW, Visual C++), the course\'s machine';
    assert.equal(await page.text('#explain-body .records-note'), `As Preparadati's complex numbers, struct { float re; ` +
      `float im; } (${machine}, 8 bytes each): bytes 4 to 7 are r[0].im (float), which holds 3242803968.`);
    assert.equal(await page.text('#explain-body .records-fields'), '[0] = { .re = 3242803968, .im = 3242803968 },');
    await select(page, 9);
    await int('[1329678660]');
    await page.waitFor(() => document.querySelector('#explain-body .records-note')?.textContent.includes('double'));
    assert.equal(await page.text('#explain-body .records-note'), `As Preparadati's complex numbers, struct { double re; ` +
      `double im; } (${machine}, 16 bytes each): bytes 4 to 7 are part of r[0].re (double, bytes 0 to 7), which holds ` +
      `6.108413841489966e+73.`);
    // (a phone's width: the note and the record whole wrap within it)
    await page.setViewport(375, 740);
    const wide = await page.evaluate(() => [document.documentElement.clientWidth,
      ...['.records-note', '.records-fields code'].map((s) => document.querySelector(`#explain-body ${s}`).getBoundingClientRect().right)]);
    assert.ok(wide.slice(1).every((right) => right <= wide[0] + 1), `at ${wide[0]} pixels: ${wide.slice(1).join(', ')}`);
    await page.setViewport(1024, 900);
    await select(page, 5);
    await int('[1329678660]');
    await page.waitFor(() => document.querySelector('#explain-body .bits') !== null);
    assert.equal(await page.evaluate(() => document.querySelector('#explain-body .records-note')), null);
    // other machines
    for (const [machine, said, size] of [
      ['x86_64-linux', 'On x86-64 Linux this record is 40 bytes, not 32: long is 8 bytes, not 4.', 40],
      ['i686-linux', 'On 32-bit x86 Linux this record is 28 bytes, not 32: double and long long are aligned at 4 inside a ' +
        'struct, not at 8.', 28],
      ['s390x-linux', 'On s390x Linux this record is 40 bytes, not 32: long is 8 bytes, not 4; each value of more than ' +
        'one byte has its bytes the other way round (big-endian).', 40],
      ['wasm32-wasi', 'On WebAssembly (wasm32-wasi) this record is laid out as on the course\'s machine: 32 bytes.', 32]]) {
      await page.choose({ label: 'Laid out as on' }, machine);
      await page.waitFor((m) => document.getElementById('records-body').dataset.drawn === m, machine);
      assert.equal(await page.text('#records-difference'), said);
      assert.match(await page.text('#records-sizeof'), new RegExp(`= ${size},`));
    }
    // at a phone's width: nothing wider than the screen but the table and
    // the bytes, which scroll in their own boxes; every control a target of
    // 24 pixels at least
    await page.setViewport(375, 740);
    const phone = await page.evaluate(() => {
      const width = document.documentElement.clientWidth;
      const controls = [...document.querySelectorAll('.records button, .records select, .records textarea, .records summary, .records input')]
        .filter((e) => e.getClientRects().length);
      const boxes = ['.records-table', '#records-bytes'].map((s) => document.querySelector(s).getBoundingClientRect().right);
      return { width, page: document.documentElement.scrollWidth,
        wide: controls.filter((e) => e.getBoundingClientRect().right > width + 1).map((e) => e.id || e.textContent),
        boxes: boxes.filter((right) => right > width + 1),
        small: controls.filter((e) => Math.round(e.getBoundingClientRect().height) < 24).map((e) => e.id || e.textContent) };
    });
    assert.deepEqual([phone.wide, phone.boxes, phone.small], [[], [], []], `at ${phone.width} pixels`);
    assert.ok(phone.page <= phone.width + 1, `the page ${phone.page} pixels wide at ${phone.width}`);
    await page.setViewport(1024, 900);
    // (s390x: the id, 1815, in 8 bytes from the most significant)
    await page.choose({ label: 'Laid out as on' }, 's390x-linux');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 's390x-linux');
    assert.ok((await page.text('#records-bytes')).includes('00 00 00 00 00 00 07 17'));
    // a nested struct in an array, and padding after the last field: every
    // offset from the record's start, the padding at the end listed, and
    // each element's padding marked (the layout by hand from the course's
    // ABI: double aligned at 8 inside a struct)
    await page.fill({ label: 'The struct, as C declares it' },
      'struct t { char tag; struct { short x; double y; } p[2]; char end; };');
    await page.fill('#records-values', "{ 'T', { { 1, 0.5 }, { 2, 1.5 } }, 'E' }");
    await page.choose({ label: 'Laid out as on' }, 'i686-windows');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'i686-windows' &&
      document.getElementById('records-sizeof').textContent.includes('struct t'));
    assert.equal(await page.text('#records-sizeof'), 'sizeof (struct t) = 48, aligned at 8');
    assert.deepEqual(await table(), [['tag', 'char', '0', '1'], ['(padding)', '', '1', '7'], ['p', 'struct[2]', '8', '32'],
      ['p[0].x', 'short', '8', '2'], ['(padding)', '', '10', '6'], ['p[0].y', 'double', '16', '8'], ['end', 'char', '40', '1'],
      ['(padding)', '', '41', '7']]);
    const marked = await page.evaluate(() => [...document.querySelectorAll('#records-bytes .pad')].map((pad) => Number(pad.dataset.at)));
    const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
    assert.deepEqual(marked, [...range(1, 7), ...range(10, 15), ...range(26, 31), ...range(41, 47)]);
    // a plain char on ARM64: unsigned there, said; 200 fits it, as its
    // compiler takes it (and as it would not on the course's machine); the
    // record written with C's designators
    await page.fill({ label: 'The struct, as C declares it' }, 'struct s { char c; short n; };');
    await page.fill('#records-values', '{ .n = 1, .c = 200 }');
    await page.choose({ label: 'Laid out as on' }, 'aarch64-linux');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'aarch64-linux');
    assert.equal(await page.text('#records-difference'), 'On ARM64 Linux this record is laid out as on the course\'s ' +
      'machine, 4 bytes, but plain char is unsigned there (from 0 to 255), where the course\'s machine has it signed.');
    assert.ok((await page.text('#records-bytes')).includes('C8 00 01 00'));
    // a struct of 2 GiB: no compiler of 32-bit Windows takes it
    await page.fill({ label: 'The struct, as C declares it' },
      'struct s { struct { struct { char c[1024]; } b[1024]; } a[1024], z[1024]; };');
    await page.choose({ label: 'Laid out as on' }, 'i686-windows');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'fault');
    assert.match(await page.text('#records-problem'), /^In the struct: This struct is 2,147,483,648 bytes: on 32-bit Windows .* no object can be larger than 2,147,483,647 bytes, and its compiler refuses it\./);
    // (kept so, the room opens after a reload, and says so again)
    await reload(page);
    await page.click('#records-open-panel > summary');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'fault');
    assert.match(await page.text('#records-problem'), /^In the struct: This struct is 2,147,483,648 bytes/);
    // a fault, said where it is, and nothing written
    await page.fill({ label: 'The struct, as C declares it' }, 'struct s { lon id; };');
    await page.waitFor(() => !document.getElementById('records-problem').hidden);
    assert.match(await page.text('#records-problem'), /^In the struct: lon is not a type of a field here: .*struct s \{ lon id; \};$/);
    await page.click('#records-put');
    await page.waitFor(() => document.getElementById('records-message').textContent.startsWith('Nothing'));
    // kept over a reload, and in Italian
    await reload(page);
    await page.click('#records-open-panel > summary');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'fault');
    assert.equal(await page.evaluate(() => document.getElementById('records-declaration').value), 'struct s { lon id; };');
    await page.click('#records-put');
    await page.waitFor(() => document.getElementById('records-message').textContent.startsWith('Nothing'));
    await page.choose('#language', 'it');
    await page.waitFor(() => document.getElementById('records-title').textContent === 'Record: una struct in un file');
    assert.match(await page.text('#records-problem'), /^Nella struct: lon non è un tipo di campo ammesso qui/);
    // (what was said, said again in Italian)
    assert.match(await page.text('#records-message'), /^Non è stato scritto nulla/);
  },

  // The lesson: a teacher makes a set and takes its link; a page opened at
  // the link shows the same exercises; one answered wrong (its items
  // marked, one explained), then right; the progress kept over a reload;
  // the worksheet printed with its key on a page of its own; the set as a
  // Moodle quiz, each question named with its right answer. The answers
  // here are the bytes that fwrite writes for each value, reckoned from the
  // declaration shown: little-endian two's complement.
  async lesson(page, browser) {
    await page.click('#lesson-open-panel > summary');
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn);
    await page.click('#lesson-teacher > summary');
    for (const name of ['What does Mostrabyte print?', 'What value do the bytes hold?', 'positive integers',
      'byte order', 'floats held exactly', 'floats rounded', 'subnormal floats', 'infinity, NaN and overflow',
      'characters of the console (CP850)']) {
      await page.click({ label: name, exact: true });
    }
    await page.fill({ label: 'Number of exercises', exact: true }, '3');
    await page.fill({ label: 'Seed', exact: true }, 'Abc');
    // an exercise of the teacher's own, refused until it reads whole
    await page.fill({ label: 'Exercises of your own', exact: true }, 'short -2, 300000');
    await page.click({ role: 'button', name: 'Make the set' });
    await page.waitFor(() => document.getElementById('lesson-teacher-message').textContent.startsWith('Line 1 '));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'lesson-own');
    await page.fill({ label: 'Exercises of your own', exact: true }, '\nshort -2, 300\n');
    await page.click({ role: 'button', name: 'Make the set' });
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'abc');
    const link = await page.evaluate(() => document.getElementById('lesson-link').value);
    assert.match(link, /^file:.*mostrabyte\.html#lesson=1&k=bytes&s=negative&n=3&x=short%3A-2%2C%20300&seed=abc$/);
    // (from disk, the link is no hand-out: it would name this machine's path)
    assert.equal(await page.hidden('#lesson-link-row'), true);
    assert.match(await page.text('#lesson-link-note'), /^The page is open from disk, so a link to it would hold this computer's path/);
    // (a set with exercises of one's own has no code: its file holds them)
    assert.equal(await page.evaluate(() => document.getElementById('lesson-code').value), '');
    assert.equal(await page.text('#lesson-code-note'), 'A code holds no exercises of your own: hand out the set file.');
    const questions = (tab) => tab.evaluate(() => [...document.querySelectorAll('#lesson-exercises .question')]
      .map((q) => q.textContent));
    const asked = await questions(page);
    assert.equal(asked.length, 4);
    assert.equal(asked[3], 'A program declares short v[] = { -2, 300 }; and writes v to a file with fwrite(v, sizeof v, 1, f). ' +
      'Which bytes does the file hold? Type them in hexadecimal, in the file\'s order, one space between (such as 2A 00).');
    const answers = asked.map(fwriteBytes);
    // (the first exercise of more than one byte, answered as a learner who
    // writes the most significant byte first)
    const n = answers.findIndex((bytes) => bytes.length > 1) + 1;
    assert.ok(n > 0, `no exercise of more than one byte among ${asked}`);
    const check = async (k, typed) => {
      const tries = await page.evaluate((i) => document.querySelector(`#lesson-exercises li[data-n="${i}"]`)
        .dataset.tries, k);
      await page.fill(`#lesson-answer-${k}`, typed);
      await page.click(`#lesson-exercises li[data-n="${k}"] button[type="submit"]`);
      await page.waitFor(([i, before]) => document.querySelector(`#lesson-exercises li[data-n="${i}"]`)
        .dataset.tries !== before, [k, tries], { timeout: 90000 });
      return page.evaluate((i) => {
        const item = document.querySelector(`#lesson-exercises li[data-n="${i}"]`);
        return { state: item.dataset.state, said: item.querySelector('.notice').textContent,
          items: [...item.querySelectorAll('.lesson-items li')].map((li) => [li.dataset.ok, li.textContent]) };
      }, k);
    };
    const reversed = [...answers[n - 1]].reverse();
    const wrong = await check(n, reversed.join(' '));
    assert.equal(wrong.state, 'wrong');
    const differ = answers[n - 1].filter((byte, i) => byte !== reversed[i]).length;
    assert.match(wrong.said, new RegExp(`^${differ} of ${answers[n - 1].length} items? (do|does) not match what Mostrabyte 15 printed`));
    assert.equal(wrong.items.length, answers[n - 1].length);
    assert.deepEqual(wrong.items.map(([ok]) => ok), reversed.map((byte, i) => String(byte === answers[n - 1][i])));
    // the console ran it: the file's dump, with the exercise's bytes
    assert.equal(await page.evaluate(() => document.body.dataset.ran), 'Mostrabyte 15');
    const first = wrong.items.findIndex(([ok]) => ok === 'false') + 1;
    await page.click({ role: 'button', name: `Explain item ${first} of exercise ${n} in the console` });
    await page.waitFor(() => !document.getElementById('explain').hidden);
    await page.waitFor(([k, count, byte]) => document.getElementById('explain-body').textContent
      .startsWith(`HEX item ${k} of ${count}, the byte at offset ${k - 1}: ${byte}.`),
    [first, answers[n - 1].length, answers[n - 1][first - 1]]);
    const right = await check(n, answers[n - 1].join(' ').toLowerCase());
    assert.equal(right.state, 'right');
    assert.equal(right.said, 'Right: Mostrabyte 15 printed just that.');
    assert.equal(await page.text(`#lesson-exercises li[data-n="${n}"] .hint`), 'right at try 2');
    const other = n === 1 ? 2 : 1;
    assert.equal((await check(other, answers[other - 1].join(' '))).state, 'right');
    assert.equal(await page.text('#lesson-summary'), 'Right the first time: 1 of 4. Right in all: 2 of 4.');
    // (the page's address names the set made)
    assert.equal(await page.evaluate(() => location.hash), '#lesson=1&k=bytes&s=negative&n=3&x=short%3A-2%2C%20300&seed=abc');
    // another seed of the set: a progress of its own, none yet
    await page.fill({ label: 'Seed', exact: true }, 'abd');
    await page.click({ role: 'button', name: 'Make the set' });
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'abd');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#lesson-exercises li')]
      .map((li) => li.dataset.state)), ['', '', '', '']);
    assert.equal(await page.text('#lesson-summary'), 'Right the first time: 0 of 4. Right in all: 0 of 4.');
    await page.fill({ label: 'Seed', exact: true }, 'abc');
    await page.click({ role: 'button', name: 'Make the set' });
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'abc');
    assert.equal(await page.text('#lesson-summary'), 'Right the first time: 1 of 4. Right in all: 2 of 4.');
    // a link that names a set wrongly: said, and the set shown stays
    await page.evaluate(() => { location.hash = '#lesson=1&k=guess&s=negative&n=3&seed=abc'; });
    await page.waitFor(() => document.getElementById('lesson-problem').textContent.includes('“k=…” is not valid'));
    assert.equal(await page.evaluate(() => document.getElementById('lesson-body').dataset.drawn), 'abc');
    await page.evaluate(() => { history.replaceState(null, '', '#lesson=1&k=bytes&s=negative&n=3&x=short%3A-2%2C%20300&seed=abc'); });

    // a page opened at the link: the same exercises, the progress kept
    const learner = await page.newTab();
    await learner.waitFor(() => document.body.dataset.ready === 'true');
    await learner.evaluate((address) => { location.href = address; }, link);
    await learner.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'abc');
    await kept(page);
    await learner.reload();
    await learner.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'abc');
    assert.equal(await learner.evaluate(() => document.getElementById('lesson-open-panel').open), true);
    assert.deepEqual(await questions(learner), asked);
    assert.deepEqual(await learner.evaluate(() => [...document.querySelectorAll('#lesson-exercises li')]
      .map((li) => li.dataset.state)), [1, 2, 3, 4].map((k) => (k === n || k === other ? 'right' : '')));
    assert.equal(await learner.text('#lesson-summary'), 'Right the first time: 1 of 4. Right in all: 2 of 4.');
    assert.equal(await learner.evaluate((k) => document.getElementById(`lesson-answer-${k}`).value, n),
      answers[n - 1].join(' ').toLowerCase());
    await learner.close();

    // the worksheet: the questions, then the key on a page of its own
    await page.evaluate(() => {
      window.print = () => { window.driverPrinted = (window.driverPrinted ?? 0) + 1; };
    });
    await page.click({ role: 'button', name: 'Print the worksheet' });
    await page.waitFor(() => window.driverPrinted === 1, undefined, { timeout: 90000 });
    assert.equal(await page.text('#lesson-teacher-message'),
      'The worksheet is ready to print: its answer key is on a page of its own.');
    const sheet = await page.evaluate(() => ({
      questions: [...document.querySelectorAll('#worksheet > ol > li > p:first-child')].map((p) => p.textContent),
      cells: [...document.querySelectorAll('#worksheet > ol > li')].map((li) => li.querySelectorAll('.cell').length),
      key: [...document.querySelectorAll('#worksheet .worksheet-key li')].map((li) => li.textContent),
      keyTitle: document.querySelector('#worksheet .worksheet-key h2').textContent,
    }));
    assert.deepEqual(sheet.questions, asked);
    assert.deepEqual(sheet.cells, answers.map((bytes) => bytes.length));
    assert.deepEqual(sheet.key, answers.map((bytes) => `HEX: ${bytes.join(' ')}`));
    assert.equal(sheet.keyTitle, 'Answer key (seed abc)');
    if (page.printMedia) {
      await page.printMedia(true);
      const printed = await page.evaluate(() => ({
        sheet: getComputedStyle(document.getElementById('worksheet')).display,
        main: getComputedStyle(document.querySelector('main')).display,
        keyBreak: getComputedStyle(document.querySelector('.worksheet-key')).breakBefore,
      }));
      assert.deepEqual(printed, { sheet: 'block', main: 'none', keyBreak: 'page' });
      if (page.pdf) assert.equal(pdfPages(await page.pdf()), 2);
      await page.printMedia(false);
    } else {
      leftOut('no print media through this protocol: the worksheet is seen as drawn, not as printed');
    }
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    assert.equal(await page.evaluate(() => [document.body.dataset.print ?? null, document.getElementById('worksheet').hidden]
      .join()), ',true');

    // the Moodle quiz: well-formed, a question named for each exercise,
    // its answer the bytes
    const quiz = await page.download({ role: 'button', name: 'Download a Moodle quiz' });
    assert.equal(quiz.name, 'mostrabyte-abc.xml');
    const read = await page.evaluate((xml) => {
      const doc = new DOMParser().parseFromString(xml, 'application/xml');
      if (doc.getElementsByTagName('parsererror').length) return null;
      return [...doc.querySelectorAll('question[type="shortanswer"]')].map((q) => [
        q.querySelector('name > text').textContent, q.querySelector('answer[fraction="100"] > text').textContent]);
    }, quiz.bytes.toString('utf8'));
    assert.deepEqual(read, answers.map((bytes, i) => [`Exercise ${i + 1} (seed abc)`, bytes.join(' ')]));

    // at a phone's width: nothing wider than the screen, every control a
    // target of 24 pixels at least
    await page.setViewport(375, 740);
    const phone = await page.evaluate(() => {
      const width = document.documentElement.clientWidth;
      const controls = [...document.querySelectorAll('.lesson button, .lesson input, .lesson summary')]
        .filter((e) => e.getClientRects().length);
      return { width, wide: controls.filter((e) => e.getBoundingClientRect().right > width + 1).map((e) => e.id || e.textContent),
        small: controls.filter((e) => Math.round(e.getBoundingClientRect().height) < 24).map((e) => e.id || e.textContent) };
    });
    assert.deepEqual([phone.wide, phone.small], [[], []], `at ${phone.width} pixels`);
    await page.setViewport(1024, 900);

    // in Italian
    await page.choose('#language', 'it');
    await page.waitFor(() => document.getElementById('lesson-title').textContent === 'Lezione: prevedere, poi eseguire');
    assert.equal(await page.text(`#lesson-exercises li[data-n="${n}"] h4`), `Esercizio ${n}`);
    assert.equal(await page.text('#lesson-summary'), 'Risolti al primo tentativo: 1 su 4. Risolti in tutto: 2 su 4.');
  },

  // The lesson in a class: a teacher makes a set of characters and hands out
  // its code and its file; a learner, on a copy of the page in another
  // folder with a file of the learner's own in its folder, types the code
  // (mistyped first: refused), answers by typing what the console shows,
  // and checks: the exercise runs on its own file, the learner's file stays
  // as it was; Explain after another exercise's check says to check again;
  // the set file opens the same set in a third copy. The characters'
  // glyphs are code page 850's (Python's table).
  async 'lesson-class'(page, browser) {
    await page.click('#lesson-open-panel > summary');
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn);
    await page.click('#lesson-teacher > summary');
    for (const name of ['What does Mostrabyte print?', 'Which bytes does fwrite write?', 'positive integers',
      'negative integers (two\'s complement)', 'byte order', 'floats held exactly', 'floats rounded', 'subnormal floats',
      'infinity, NaN and overflow']) {
      await page.click({ label: name, exact: true });
    }
    await page.fill({ label: 'Number of exercises', exact: true }, '3');
    await page.fill({ label: 'Seed', exact: true }, 'k3');
    await page.click({ role: 'button', name: 'Make the set' });
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'k3');
    const code = await page.evaluate(() => document.getElementById('lesson-code').value);
    assert.match(code, /^[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{3}$/);
    assert.equal(await page.hidden('#lesson-link-row'), true);
    const questions = (tab) => tab.evaluate(() => [...document.querySelectorAll('#lesson-exercises .question')]
      .map((q) => q.textContent));
    const asked = await questions(page);
    assert.equal(asked.length, 3);
    const setFile = await page.download({ role: 'button', name: 'Download the set file' });
    assert.equal(setFile.name, 'mostrabyte-set-k3.txt');

    // a learner's copy, elsewhere, with a file of the learner's own
    const learner = await openPage(browser, undefined, 'en-US', { hold: true });
    const own = Buffer.from([0x01, 0x02, 0x03]);
    await upload(learner, 'File_NI_NegInt.dat', own);
    await learner.click('#lesson-open-panel > summary');
    await learner.waitFor(() => document.getElementById('lesson-body').dataset.drawn);
    // (the practice set: the learner's own seed, kept over a reload, and not
    // the set's in the teacher's form)
    const practice = await learner.evaluate(() => document.getElementById('lesson-body').dataset.drawn);
    assert.equal(await learner.evaluate(() => document.getElementById('lesson-seed').value), '');
    await reload(learner);
    await learner.click('#lesson-open-panel > summary');
    await learner.waitFor(() => document.getElementById('lesson-body').dataset.drawn);
    assert.equal(await learner.evaluate(() => document.getElementById('lesson-body').dataset.drawn), practice);
    const mistyped = `${code.slice(0, 5)}${code[5] === 'Z' ? 'Y' : 'Z'}${code.slice(6)}`;
    await learner.fill({ label: 'Code of a set', exact: true }, mistyped.toLowerCase());
    await learner.click({ role: 'button', name: 'Open the set' });
    await learner.waitFor(() => document.getElementById('lesson-open-message').textContent.startsWith('This is no set'));
    assert.equal(await learner.evaluate(() => document.activeElement.id), 'lesson-code-typed');
    await learner.fill({ label: 'Code of a set', exact: true }, code.toLowerCase().replace(/-/g, ' '));
    await learner.click({ role: 'button', name: 'Open the set' });
    await learner.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'k3');
    assert.deepEqual(await questions(learner), asked);
    // (the page's address names the set opened: a reload keeps it)
    assert.match(await learner.evaluate(() => location.hash), /^#lesson=1&k=value&s=characters&n=3&seed=k3$/);

    const glyphOf = (question) => {
      const [, byte] = question.match(/holds the byte ([0-9A-F]{2})\./);
      return execFileSync('python3', ['-c', 'import sys; sys.stdout.write(bytes([int(sys.argv[1], 16)]).decode("cp850"))',
        byte]).toString('utf8');
    };
    const check = async (k, typed) => {
      const tries = await learner.evaluate((i) => document.querySelector(`#lesson-exercises li[data-n="${i}"]`)
        .dataset.tries, k);
      await learner.fill(`#lesson-answer-${k}`, typed);
      await learner.click(`#lesson-exercises li[data-n="${k}"] button[type="submit"]`);
      await learner.waitFor(([i, before]) => document.querySelector(`#lesson-exercises li[data-n="${i}"]`)
        .dataset.tries !== before, [k, tries], { timeout: 90000 });
      return learner.evaluate((i) => {
        const item = document.querySelector(`#lesson-exercises li[data-n="${i}"]`);
        return { state: item.dataset.state, said: item.querySelector('.notice').textContent,
          items: [...item.querySelectorAll('.lesson-items li')].map((li) => li.textContent) };
      }, k);
    };
    // exercise 1 answered wrong, then as the console shows its item
    const wrong = await check(1, '[?] [?]');
    assert.equal(wrong.state, 'wrong');
    assert.equal(await learner.evaluate(() => document.body.dataset.ran), 'Mostrabyte 15');
    assert.equal(await learner.text('#notice'), 'Exercise 1\'s file, in a folder of its own: the folder below is left as it is.');
    const glyph = glyphOf(asked[0]);
    assert.match(wrong.items[0], new RegExp(`^✗item 1: typed \\?, printed ${glyph.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&')}`
      .replace('\u00ad', '\u2010')));
    // (the learner's own file is still there, byte for byte)
    const kept = await learner.download({ role: 'button', name: 'Download File_NI_NegInt.dat' });
    assert.deepEqual([...kept.bytes], [...own]);
    // Explain after another exercise's check: not that exercise's item
    await check(2, '[?]');
    await learner.click({ role: 'button', name: 'Explain item 1 of exercise 1 in the console' });
    await learner.waitFor(() => document.querySelector('#lesson-exercises li[data-n="1"] .notice').textContent
      .startsWith('The console shows another run now: check exercise 1 again'));
    await check(1, '[?]');
    await learner.click({ role: 'button', name: 'Explain item 1 of exercise 1 in the console' });
    const byte = asked[0].match(/holds the byte ([0-9A-F]{2})\./)[1];
    await learner.waitFor((b) => document.getElementById('explain-body').textContent
      .startsWith(`ASCII item 1 of 1, the byte at offset 0: ${b}.`), byte);
    // typed as shown: right
    const typed = glyph === '\u00a0' || glyph === ' ' ? '[ ]' : glyph === '\u00ad' ? '-' : glyph;
    const right = await check(1, typed);
    assert.equal(right.state, 'right', JSON.stringify(right));
    assert.equal(right.said, 'Right: Mostrabyte 15 printed just that.');
    // and by its code
    const byCode = await check(1, `0x${byte.toLowerCase()}`);
    assert.equal(byCode.state, 'right', JSON.stringify(byCode));
    assert.equal(await learner.text(`#lesson-exercises li[data-n="1"] .hint`), 'right at try 3');
    assert.equal(await learner.text('#lesson-summary'), 'Right the first time: 0 of 3. Right in all: 1 of 3.');
    // once right, then wrong: shown wrong, still counted right in all
    assert.equal((await check(1, '[?]')).state, 'wrong');
    assert.equal(await learner.text('#lesson-summary'), 'Right the first time: 0 of 3. Right in all: 1 of 3.');
    // Check while a program runs: said, nothing run; a check whose run is
    // stopped: said
    await learner.evaluate(() => window.driverHold.add('result'));
    await learner.fill('#lesson-answer-1', typed);
    await learner.click('#lesson-exercises li[data-n="1"] button[type="submit"]');
    await learner.waitFor(() => document.body.dataset.running === 'Mostrabyte 15');
    await learner.fill('#lesson-answer-2', '[?]');
    await learner.click('#lesson-exercises li[data-n="2"] button[type="submit"]');
    await learner.waitFor(() => document.querySelector('#lesson-exercises li[data-n="2"] .notice').textContent ===
      'A program is running: check once it has ended.');
    await learner.click({ role: 'button', name: 'Stop the program that runs' });
    await learner.waitFor(() => document.querySelector('#lesson-exercises li[data-n="1"] .notice').textContent ===
      'The run of Mostrabyte 15 was stopped: check again to compare what it prints.');
    await learner.evaluate(() => window.driverRelease());
    assert.equal(await learner.evaluate(() => document.querySelector('#lesson-exercises li[data-n="1"]').dataset.tries), '5');
    const after = await learner.download({ role: 'button', name: 'Download File_NI_NegInt.dat' });
    assert.deepEqual([...after.bytes], [...own]);
    await learner.close();

    // the set file, opened in a third copy: the same exercises
    const third = await openPage(browser);
    await third.click('#lesson-open-panel > summary');
    await third.waitFor(() => document.getElementById('lesson-body').dataset.drawn);
    const dir = mkdtempSync(join(tmpdir(), 'set-'));
    try {
      writeFileSync(join(dir, setFile.name), setFile.bytes);
      await third.upload({ label: 'or a set file', exact: true }, join(dir, setFile.name));
      await third.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'k3');
    } finally {
      rmSync(dir, { recursive: true });
    }
    assert.deepEqual(await questions(third), asked);
    assert.equal(await third.text('#lesson-open-message'), 'The set of mostrabyte-set-k3.txt is open: its exercises are below.');
    // in Italian
    await third.choose('#language', 'it');
    await third.waitFor(() => document.getElementById('lesson-title').textContent === 'Lezione: prevedere, poi eseguire');
    assert.match((await questions(third))[0], /^Un file contiene il byte [0-9A-F]{2}\. Quale carattere mostra Mostrabyte 15 nella sezione ASCII\? Scrivere ogni carattere tra parentesi quadre/);
    await third.close();
  },

  // The screenshots of the README: the page after Preparadati and 5; and
  // the second INT item of 5 explained (beside it, explain.png).
  async screenshot(page) {
    await generate(page);
    await select(page, 5);
    await page.setViewport(1024, 1400);
    await page.screenshot(screenshot, { fullPage: true });
    await clickText(page, '[1329678660]');
    await page.screenshot(join(dirname(screenshot), basename(screenshot).replace('screenshot', 'explain')),
      { clip: '.console' });
    // an exercise of the lesson, answered with its bytes the wrong way round
    await page.evaluate(() => { location.hash = '#lesson=1&k=bytes&s=negative&n=2&seed=abc'; });
    await page.waitFor(() => document.getElementById('lesson-body').dataset.drawn === 'abc');
    const question = await page.text('#lesson-question-1');
    await page.fill('#lesson-answer-1', fwriteBytes(question).reverse().join(' '));
    await page.click('#lesson-exercises li[data-n="1"] button[type="submit"]');
    await page.waitFor(() => document.querySelector('#lesson-exercises li[data-n="1"]').dataset.tries === '1',
      undefined, { timeout: 90000 });
    await page.screenshot(join(dirname(screenshot), basename(screenshot).replace('screenshot', 'lesson')),
      { clip: '.lesson' });
    // the records' example, laid out as on x86-64 Linux
    await page.evaluate(() => { document.getElementById('lesson-open-panel').open = false; });
    await page.click('#records-open-panel > summary');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'i686-windows');
    await page.choose({ label: 'Laid out as on' }, 'x86_64-linux');
    await page.waitFor(() => document.getElementById('records-body').dataset.drawn === 'x86_64-linux');
    await page.screenshot(join(dirname(screenshot), basename(screenshot).replace('screenshot', 'records')),
      { clip: '.records' });
  },
};

// --list: the cases, one a line, for CMake to make a test of each in each
// engine (the screenshot is a target of its own).
if (process.argv[2] === '--list') {
  console.log(Object.keys(CASES).filter((name) => name !== 'screenshot').join('\n'));
  process.exit(0);
}
const run = CASES[testCase];
if (!run) {
  console.error(`no case ${testCase}; the cases: ${Object.keys(CASES).join(', ')}`);
  process.exit(2);
}
let browser;
try {
  browser = await launch(engine, nodeModules);
} catch (error) {
  if (!(error instanceof Skip)) throw error;
  console.log(`SKIP: ${error.message}`);
  process.exit(77);
}
try {
  const page = await openPage(browser);
  await run(page, browser);
  for (const tab of opened.filter((t) => !t.closed)) await checkClean(tab);
  console.log(`${testCase} in ${engine}: passed`);
} finally {
  await browser.close();
}
