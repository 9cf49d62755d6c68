// Opens the built web page from disk in headless Chromium and uses it as a
// learner would: buttons, the selection, the argument field, the folder's
// files, uploads and downloads. Every case also checks that the page asked
// the network for nothing.
//
//   node web-page.mjs NODE_MODULES PAGE.html CASE [GOLDEN_DIR EXPECTED_DIR [SCREENSHOT]]
//
// GOLDEN_DIR holds the hand-written golden outputs, EXPECTED_DIR those that
// expected.py makes. Chromium is found on PATH, or named by $CHROMIUM.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [nodeModules, pagePath, testCase, goldenDir, expectedDir, screenshot] =
  process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(join(resolve(nodeModules), 'noop.js'))('playwright-core');
const golden = (name) => readFileSync(join(goldenDir, name), 'utf8');
const expected = (name) => readFileSync(join(expectedDir, name), 'utf8');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  console.log('SKIP: no chromium on PATH, and $CHROMIUM is not set');
  process.exit(77);
}

// Without these Chromium reaches for Google's servers on its own.
const QUIET = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-default-apps',
];

// The page alone, copied into an empty folder, opened from there with the
// network off.
const folders = [];
// The browser's language is English unless a case asks for another; limit,
// if given, is the page's output limit, and without the names of the APIs
// that the browser is to lack, both set before the page's script runs.
async function openPage(browser, viewport = { width: 1024, height: 900 }, locale = 'en-US',
  { limit, without = [], ready = true } = {}) {
  folders.push(mkdtempSync(join(tmpdir(), 'page-')));
  const alone = join(folders.at(-1), 'mostrabyte.html');
  copyFileSync(pagePath, alone);
  const url = pathToFileURL(alone).href;
  const context = await browser.newContext({
    viewport, acceptDownloads: true, offline: true, locale,
  });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  // A request that the page's security policy blocks is never made, but
  // it is an attempt all the same: the policy reports it, and so does the
  // console.
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') errors.push(message.text());
  });
  await page.addInitScript((outputLimit) => {
    document.addEventListener('securitypolicyviolation', (event) => {
      window.blocked = [...(window.blocked || []), event.blockedURI];
    });
    if (outputLimit) window.mostrabyteOutputLimit = outputLimit;
    // Every task of the main thread over 50 ms, from the start.
    window.longTasks = [];
    if (PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longTasks.push(entry);
      }).observe({ type: 'longtask', buffered: true });
    }
  }, limit ?? 0);
  await page.addInitScript((names) => {
    for (const name of names) delete window[name];
  }, without);
  await page.goto(url);
  if (ready) await page.waitForSelector('body[data-ready="true"]');
  page.requestsOtherThanThePage = async () => [
    // (The page's own worker comes from a blob of its own text.)
    ...requests.filter((asked) => asked !== url && !/^(blob|data):/.test(asked)),
    ...(await page.evaluate(() => window.blocked || [])),
  ];
  page.errors = errors;
  return page;
}

// Runs a command through the page and waits until the console shows it.
async function press(page, locator, commandLine) {
  const before = await page.evaluate(() => document.body.dataset.shownAt ?? '');
  await locator.click();
  await page.waitForFunction(([line, earlier]) => document.body.dataset.ran === line &&
    (document.body.dataset.shownAt ?? '') !== earlier && !document.body.dataset.running,
  [commandLine, before], { timeout: 60000 });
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
  bytes: async () => Buffer.from(await page.evaluate(() => [...window.mostrabyteOutput()])),
  stderr: () => page.locator('#stderr').textContent(),
  status: () => page.locator('#status').textContent(),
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

// Pseudo-random bytes, the same on every run.
function randomBytes(size, seed = 7) {
  const bytes = Buffer.alloc(size);
  let x = seed;
  for (let i = 0; i < size; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 23;
  }
  return bytes;
}

async function saved(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save').click()]);
  return readFileSync(await download.path());
}

// Clicks the drawn text, the nth time it stands in the lines on screen.
async function clickText(page, text, nth = 0) {
  await page.waitForFunction(() => document.body.dataset.taught === document.body.dataset.ran);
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
  await page.mouse.click(x, y);
}

// The marks drawn over the output: [line, column, kind].
async function marks(page) {
  return page.locator('#stdout .mark').evaluateAll((boxes) =>
    boxes.map((b) => [Number(b.dataset.line), Number(b.dataset.column), b.className.replace('mark mark-', '')]));
}
const explanation = (page) => page.locator('#explain-body').innerText();

// The page's main thread had no task over the limit since mark (ms).
async function longestTaskSince(page, mark) {
  return page.evaluate((since) => Math.max(0, ...window.longTasks
    .filter((entry) => entry.startTime >= since).map((entry) => entry.duration)), mark);
}

async function generate(page) {
  await press(page, page.getByRole('button', { name: 'Preparadati' }), 'Preparadati');
  assert.equal(await panel(page).stdout(), 'Files generati!');
  assert.equal(await panel(page).status(), '0');
}

async function select(page, selection) {
  await page.getByLabel('Mostrabyte', { exact: true }).selectOption(String(selection));
  await press(page, page.locator('#run-selection'), `Mostrabyte ${selection}`);
}

async function runArgument(page, argument, commandLine) {
  await page.getByLabel('Mostrabyte, any argument').fill(argument);
  await press(page, page.locator('#run-argument'), commandLine);
}

async function upload(page, name, bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'upload-'));
  try {
    const path = join(dir, 'mine.bin');
    writeFileSync(path, bytes);
    await page.getByLabel('A file of your own').setInputFiles(path);
    await page.getByLabel('named').selectOption(name);
    await page.getByRole('button', { name: 'Put it in the folder' }).click();
    await page.getByRole('cell', { name, exact: true }).waitFor();
  } finally {
    rmSync(dir, { recursive: true });
  }
}

async function fileSizes(page) {
  return page.locator('#files tbody tr').evaluateAll((rows) =>
    rows.map((row) => `${row.cells[0].textContent} ${row.cells[1].textContent}`));
}

// The nine files as the folder table lists them (by name), with their sizes,
// from the suite's list of what Preparadati writes.
const SAMPLE_SIZES = golden('samples.list').split('\n')
  .filter((line) => line.startsWith('File_'))
  .map((line) => `${line.split(':')[0]} ${line.split(':')[1].trim().split(/\s+/).length}`)
  .sort();

const CASES = {
  // Preparadati, then 5: the nine files listed, and the dump of 5.
  async 'generate-then-5'(page) {
    assert.deepEqual(await fileSizes(page), []);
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
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download File_NI_NegShort.dat' }).click(),
    ]);
    assert.deepEqual(readFileSync(await download.path()), readFileSync(join(expectedDir, 'all-bytes.dat')));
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
    await page.getByLabel('Mostrabyte, any argument').fill('5é');
    await page.locator('#run-argument').click();
    assert.match(await page.locator('#notice').textContent(), /ASCII/);
  },

  // A generated file, downloaded, holds the bytes of the README's table; a
  // removed one is gone for the programs too.
  async 'download-and-remove'(page) {
    await generate(page);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download File_NR_double.dat' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'File_NR_double.dat');
    const saved = readFileSync(await download.path());
    assert.deepEqual([...saved], [0x43, 0x49, 0x41, 0x4f, 0x44, 0x49, 0x41, 0x4f]);
    await page.getByRole('button', { name: 'Remove File_NI_int.dat' }).click();
    assert.equal((await fileSizes(page)).length, 8);
    await select(page, 5);
    assert.equal(await panel(page).status(), '1');
  },

  // From the keyboard alone: Tab to each control, Enter or Space on it.
  async keyboard(page) {
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'language');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'run-generator');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.ran === 'Preparadati');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'selection');
    await page.keyboard.press('ArrowDown');  // from 5 to 6
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'run-selection');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.body.dataset.ran === 'Mostrabyte 6');
    assert.equal(await panel(page).stdout(), golden('dump-6.out'));
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'argument');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('99');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.ran === 'Mostrabyte 99');
    assert.equal(await panel(page).stdout(), drawn(expected('table.utf8.out')));
  },

  // On a phone 375 pixels wide every control stays on the screen; only the
  // console's panel scrolls sideways.
  async 'phone-width'(page, browser) {
    const phone = await openPage(browser, { width: 375, height: 740 });
    // A missing file: every line of standard error readable on the screen,
    // and the run's first line in view.
    await select(phone, 5);
    const rects = await phone.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById('stderr'));
      return [...range.getClientRects()].map((r) => [r.left, r.right]);
    });
    assert.ok(rects.length >= 2 && rects.every(([l, r]) => l >= 0 && r <= 375), JSON.stringify(rects));
    const prompt = await phone.locator('#command-line').boundingBox();
    assert.ok(prompt.y >= 0 && prompt.y + prompt.height <= 740, `the command line at ${prompt.y}`);
    const small = await phone.evaluate(() =>
      [...document.querySelectorAll('button, select, input, a')]
        .filter((e) => e.getClientRects().length && e.getBoundingClientRect().height < 24)
        .map((e) => e.id || e.textContent));
    assert.deepEqual(small, []);
    await generate(phone);
    await select(phone, 9);
    const overflow = await phone.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(overflow <= 375, `the page is ${overflow} pixels wide`);
    const outside = await phone.evaluate(() =>
      [...document.querySelectorAll('button, select, input, a, label')]
        .filter((e) => {
          const box = e.getBoundingClientRect();
          return box.width > 0 && (box.left < 0 || box.right > 375);
        })
        .map((e) => e.id || e.textContent.trim()));
    assert.deepEqual(outside, []);
    if (screenshot) await phone.screenshot({ path: screenshot, fullPage: false });
    assert.deepEqual(await phone.requestsOtherThanThePage(), []);
    assert.deepEqual(phone.errors, []);
  },

  // A browser in Italian: the page in Italian, the programs' messages too;
  // the output marked Italian in either language; English chosen on the
  // page, and still English after a reload.
  async italian(page, browser) {
    const italian = await openPage(browser, undefined, 'it-IT');
    const lang = (selector) => italian.locator(selector).evaluate((e) => e.lang);
    assert.equal(await lang('html'), 'it');
    assert.equal(await lang('#stdout'), 'it');
    assert.equal(await lang('#stderr'), 'it');
    assert.equal(await italian.locator('#run-argument').textContent(), 'Esegui');
    await italian.getByRole('button', { name: 'Esegui Mostrabyte con la selezione scelta' }).waitFor();
    await italian.getByLabel('Mostrabyte, un argomento qualsiasi').waitFor();
    assert.equal(await italian.title(), 'Mostrabyte e Preparadati');
    await italian.getByLabel('Mostrabyte', { exact: true }).selectOption('5');
    await press(italian, italian.locator('#run-selection'), 'Mostrabyte 5');
    assert.equal(await panel(italian).stdout(), golden('header-5.out'));
    assert.equal(await panel(italian).stderr(),
      'Mostrabyte: File_NI_int.dat: File o directory non esistente\n' +
      'Mostrabyte: File_NI_int.dat viene scritto da Preparadati: eseguire prima ' +
      'Preparadati in questa cartella\n');
    // An explanation in Italian, then, on the switch, in English.
    await press(italian, italian.locator('#run-generator'), 'Preparadati');
    await italian.getByLabel('Mostrabyte', { exact: true }).selectOption('5');
    await press(italian, italian.locator('#run-selection'), 'Mostrabyte 5');
    await clickText(italian, '[1329678659]');
    assert.match(await explanation(italian), /^Elemento 1 di 2 della sezione INT, dall'offset 0: i byte 43 49 41 4F/);
    assert.match(await italian.locator('#holds').textContent(), /^Preparadati ha scritto in questo file due interi a 32 bit/);
    await italian.getByLabel('Lingua').selectOption('en');
    assert.match(await explanation(italian), /^INT item 1 of 2, from offset 0/);
    assert.match(await italian.locator('#holds').textContent(), /^Preparadati wrote two 32-bit integers/);
    assert.equal(await lang('html'), 'en');
    assert.equal(await lang('#stdout'), 'it');
    await italian.reload();
    await italian.waitForSelector('body[data-ready="true"]');
    assert.equal(await lang('html'), 'en');
    assert.equal(await italian.locator('#run-argument').textContent(), 'Run');
    assert.deepEqual(italian.errors, []);
  },

  // A browser in English (the default of these cases), asked in German
  // first: English, and the programs' messages in English.
  async 'english-browser'(page, browser) {
    const other = await openPage(browser, undefined, 'de-DE');
    assert.equal(await other.locator('html').evaluate((e) => e.lang), 'en');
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
    for (const rate of [1, 4]) {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const mark = await page.evaluate(() => performance.now());
      await select(page, 15);
      const longest = await longestTaskSince(page, mark);
      assert.ok(longest <= 50, `a task of ${longest} ms at ${rate}x`);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    }
    const labels = ['HEX', 'DECIMALE', 'SIGN.DEC', 'ASCII', 'SHORT', 'INT'];
    for (const label of labels) {
      await page.getByRole('button', { name: new RegExp(`^Go to - ${label.replace('.', '\\.')}`) }).click();
      await page.waitForFunction((l) => document.querySelector('#stdout .lines').textContent
        .split('\n').some((line) => line.startsWith(`- ${l}`)), label);
    }
    await page.getByRole('button', { name: 'Go to End' }).click();
    await page.waitForFunction(() => document.querySelector('#stdout .lines').textContent
      .trimEnd().endsWith('------------------------------------------------'));
    const got = await saved(page);
    assert.equal(got.length, want.length);
    assert.ok(got.equals(want), 'the saved output differs from the program\'s');
    assert.equal(await page.locator('#cut-note').isHidden(), true);
  },

  // Stop during a long run: the folder as it was, and the next run works.
  async stop(page) {
    await generate(page);
    await upload(page, 'File_NI_NegInt.dat', randomBytes(5 << 20));
    const before = await fileSizes(page);
    await page.getByLabel('Mostrabyte', { exact: true }).selectOption('15');
    await page.locator('#run-selection').click();
    await page.waitForSelector('body[data-running]');
    await page.getByRole('button', { name: 'Stop the program that runs' }).click();
    await page.waitForFunction(() => !document.body.dataset.running);
    assert.match(await page.locator('#notice').textContent(), /stopped/);
    assert.deepEqual(await fileSizes(page), before);
    await select(page, 5);
    assert.equal((await panel(page).bytes()).toString(), golden('dump-5.out'));
  },

  // What a screen reader meets: no two buttons of one name, standard error
  // a region with a name, and each run told through the live summary.
  async 'screen-reader'(page) {
    await select(page, 5);
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const names = nodes.filter((node) => node.role?.value === 'button' && !node.ignored)
      .map((node) => node.name?.value);
    assert.deepEqual(names.filter((name, i) => names.indexOf(name) !== i), [], 'buttons that share a name');
    assert.ok(names.includes('Run Mostrabyte with the chosen selection'));
    const regions = nodes.filter((node) => node.role?.value === 'region').map((node) => node.name?.value);
    assert.ok(regions.includes('Standard output') && regions.includes('Standard error:'), regions.join(', '));
    const summary = await page.locator('#summary').textContent();
    assert.match(summary, /^Mostrabyte 5: 3 lines, exit status 1\./);
    assert.ok(summary.includes('Mostrabyte: File_NI_int.dat: No such file or directory'), summary);
    await generate(page);
    assert.match(await page.locator('#summary').textContent(), /^Preparadati: 1 lines, exit status 0\.$/);
  },

  // Printed, the whole of a dump of some 1,300 lines, black on white.
  async print(page) {
    await upload(page, 'File_NI_NegInt.dat', randomBytes(1024));
    await select(page, 15);
    await page.emulateMedia({ media: 'print' });
    const printed = await page.evaluate(() => {
      const element = document.getElementById('print-output');
      const style = getComputedStyle(element);
      return { text: element.textContent, display: style.display, color: style.color,
        controls: getComputedStyle(document.querySelector('.commands')).display };
    });
    assert.equal(printed.display, 'block');
    assert.equal(printed.controls, 'none');
    assert.equal(printed.color, 'rgb(0, 0, 0)');
    // (its line-feed bytes break a few lines more in the ASCII section)
    const whole = drawn((await panel(page).bytes()).toString('utf8'));
    assert.ok(printed.text.split('\n').length - 1 >= 1289);
    assert.equal(printed.text, whole);
    const pdf = await page.pdf();
    assert.ok(pdf.length > 10000);
    await page.emulateMedia({ media: 'screen' });
  },

  // Copy and Save give the program's bytes; a reload keeps the folder,
  // an uploaded file among it.
  async 'copy-save-reload'(page) {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await generate(page);
    await select(page, 5);
    await page.locator('#copy').click();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), golden('dump-5.out'));
    assert.ok((await saved(page)).equals(Buffer.from(golden('dump-5.out'))));
    await upload(page, 'File_NI_NegShort.dat', readFileSync(join(expectedDir, 'all-bytes.dat')));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.ok((await fileSizes(page)).includes('File_NI_NegShort.dat 256'));
    assert.equal((await fileSizes(page)).length, 10);
  },

  // A browser without what the page uses finds a fallback, or a plain
  // message, never a blank page: without workers the programs run on the
  // page; without storage the folder lives as long as the page, and the
  // page says so; without DecompressionStream the page says what it lacks.
  async 'missing-apis'(page, browser) {
    const noWorker = await openPage(browser, undefined, 'en-US', { without: ['Worker'] });
    await generate(noWorker);
    await select(noWorker, 5);
    assert.equal((await panel(noWorker).bytes()).toString(), golden('dump-5.out'));
    const noStorage = await openPage(browser, undefined, 'en-US', { without: ['indexedDB'] });
    await generate(noStorage);
    assert.match(await noStorage.locator('#kept-note').textContent(), /no storage/);
    const noInflate = await openPage(browser, undefined, 'en-US',
      { without: ['DecompressionStream'], ready: false });
    await noInflate.locator('#page-problem').waitFor();
    assert.match(await noInflate.locator('#page-problem').textContent(), /lacks DecompressionStream/);
    assert.equal(await noInflate.locator('h1').textContent(), 'Mostrabyte and Preparadati');
    for (const tab of [noWorker, noStorage, noInflate]) assert.deepEqual(tab.errors, []);
  },

  // Two tabs of the page share one folder: what one writes, the other
  // lists, and says that another tab changed it.
  async 'two-tabs'(page) {
    const other = await page.context().newPage();
    await other.goto(page.url());
    await other.waitForSelector('body[data-ready="true"]');
    await generate(page);
    await other.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 9);
    assert.match(await other.locator('#folder-message').textContent(), /another tab/);
    await select(other, 5);
    assert.equal((await panel(other).bytes()).toString(), golden('dump-5.out'));
    await other.close();
  },

  // Past what the page keeps: it says so before the run, keeps exactly its
  // limit of the program's bytes, and says where it stopped.
  async 'output-limit'(page, browser) {
    const limited = await openPage(browser, undefined, 'en-US', { limit: 1 << 20 });
    const data = randomBytes(64 << 10);
    await upload(limited, 'File_NI_NegInt.dat', data);
    await select(limited, 15);
    assert.match(await limited.locator('#notice').textContent(), /will be up to .* MB; the page keeps its first 1\.0 MB/);
    assert.equal(await limited.locator('#cut-note').isVisible(), true);
    const got = await saved(limited);
    assert.equal(got.length, 1 << 20);
    assert.ok(got.equals(expectedDump(data, 15).subarray(0, 1 << 20)));
    assert.equal(await panel(limited).stderr(), '');
    assert.deepEqual(limited.errors, []);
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
    assert.equal(await page.locator('#explain-body').getAttribute('data-matches'), 'true');
    assert.match(await page.locator('#holds').textContent(), /two 32-bit integers.*1329678659, 1329678660/);
  },

  // A learner's FE FF as 14: the SHORT item -2, from 65534 by two's complement.
  async 'explain-short'(page) {
    await upload(page, 'File_NI_NegShort.dat', Buffer.from([0xfe, 0xff]));
    await select(page, 14);
    await clickText(page, '[-2]');
    const text = await explanation(page);
    for (const want of ['0xFFFE', '0xFFFE is 65534; the top bit is set, so 65534 − 65536 = -2', 'FE FF']) {
      assert.ok(text.includes(want), `${want} in: ${text}`);
    }
    assert.match(await page.locator('#holds').textContent(), /A file of your own/);
  },

  // 3.14 as a float, C3 F5 48 40 as 6: sign, exponent, its exact value and
  // what %lf shows; and the rest of a file that makes no whole float.
  async 'explain-float'(page) {
    await upload(page, 'File_NR_float.dat', Buffer.from([0xc3, 0xf5, 0x48, 0x40, 0x41]));
    await select(page, 6);
    await clickText(page, '[3.140000]');
    const text = await explanation(page);
    for (const want of ['sign 0', 'exponent 10000000 (128)', '128 − 127 = 1', '3.1400001049041748046875',
      'rounded: 3.140000']) {
      assert.ok(text.includes(want), `${want} in: ${text}`);
    }
    await clickText(page, '[41]');
    assert.match(await explanation(page), /from offset 4 on \(1\) make no whole SHORT item/);
    assert.match(await explanation(page), /make no whole FLOAT item, so the FLOAT section leaves them out/);
  },

  // From the keyboard alone: into the dump, across a line break with the
  // arrow keys, Enter chooses.
  async 'explain-keyboard'(page) {
    await generate(page);
    await select(page, 5);
    await page.locator('#stdout').focus();
    // The first press comes to the first item; four more, to the fifth,
    // at the start of the next line.
    for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    assert.match(await explanation(page), /^HEX item 5 of 8, the byte at offset 4: 44\./);
    assert.deepEqual((await marks(page)).filter(([, , kind]) => kind === 'chosen'), [[4, 16, 'chosen']]);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press(' ');
    assert.match(await explanation(page), /^HEX item 4 of 8, the byte at offset 3: 4F\./);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.match(await explanation(page), /^HEX item 8 of 8/);
  },

  // A cell of the table: its code, its character, and why the title says
  // ASCII.
  async 'explain-table'(page) {
    await select(page, 99);
    await clickText(page, 'Ç');
    const text = await explanation(page);
    assert.ok(text.includes('Code 128 (0x80): Ç, from the upper half of code page 850'), text);
    assert.ok(text.includes('ASCII ends at 0x7F'), text);
    await clickText(page, '@ A B');
    assert.ok((await explanation(page)).includes('Code 65 (0x41): A, of ASCII'));
  },

  // The screenshots of the README: the page after Preparadati and 5; and
  // the second INT item of 5 explained (beside it, explain.png).
  async screenshot(page) {
    await generate(page);
    await select(page, 5);
    await page.setViewportSize({ width: 1024, height: 1400 });
    await page.screenshot({ path: screenshot, fullPage: true });
    await clickText(page, '[1329678660]');
    await page.locator('#console-title').scrollIntoViewIfNeeded();
    const box = await page.locator('.console').boundingBox();
    await page.screenshot({ path: join(dirname(screenshot), 'explain.png'), clip: box });
  },
};

const run = CASES[testCase];
if (!run) {
  console.error(`no case ${testCase}; the cases: ${Object.keys(CASES).join(', ')}`);
  process.exit(2);
}
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: QUIET,
  headless: true,
});
try {
  const page = await openPage(browser);
  await run(page, browser);
  assert.deepEqual(await page.requestsOtherThanThePage(), [], 'the page made requests');
  assert.deepEqual(page.errors, [], 'the page threw');
  console.log(`${testCase}: passed`);
} finally {
  await browser.close();
  for (const folder of folders) rmSync(folder, { recursive: true });
}
