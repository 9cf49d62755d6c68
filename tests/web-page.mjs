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
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [nodeModules, pagePath, testCase, goldenDir, expectedDir, screenshot] =
  process.argv.slice(2);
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
// The browser's language is English unless a case asks for another.
async function openPage(browser, viewport = { width: 1024, height: 900 }, locale = 'en-US') {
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
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      window.blocked = [...(window.blocked || []), event.blockedURI];
    });
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  page.requestsOtherThanThePage = async () => [
    ...requests.filter((asked) => asked !== url),
    ...(await page.evaluate(() => window.blocked || [])),
  ];
  page.errors = errors;
  return page;
}

// Runs a command through the page and waits until the console shows it.
async function press(page, locator, commandLine) {
  await locator.click();
  await page.waitForFunction((line) => document.body.dataset.ran === line, commandLine);
}
const panel = (page) => ({
  stdout: () => page.locator('#stdout').textContent(),
  stderr: () => page.locator('#stderr').textContent(),
  status: () => page.locator('#status').textContent(),
});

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
    assert.equal(table, expected('table.utf8.out'));
  },

  // A learner's own file of all 256 bytes as 14: the sections expected.
  async 'upload-all-bytes-14'(page) {
    await upload(page, 'File_NI_NegShort.dat', readFileSync(join(expectedDir, 'all-bytes.dat')));
    assert.deepEqual(await fileSizes(page), ['File_NI_NegShort.dat 256']);
    await select(page, 14);
    assert.equal(await panel(page).stdout(), expected('all-bytes.utf8.out'));
    assert.equal(await panel(page).status(), '0');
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
  },

  // A generated file, downloaded, holds the bytes of the README's table; a
  // removed one is gone for the programs too.
  async 'download-and-remove'(page) {
    await generate(page);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('link', { name: 'Download File_NR_double.dat' }).click(),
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
    assert.equal(await panel(page).stdout(), expected('table.utf8.out'));
  },

  // On a phone 375 pixels wide every control stays on the screen; only the
  // console's panel scrolls sideways.
  async 'phone-width'(page, browser) {
    const phone = await openPage(browser, { width: 375, height: 740 });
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
    await italian.getByLabel('Lingua').selectOption('en');
    assert.equal(await lang('html'), 'en');
    assert.equal(await lang('#stdout'), 'it');
    assert.equal(await panel(italian).status(), '1');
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

  // The screenshot of the README: the page after Preparadati and 5.
  async screenshot(page) {
    await generate(page);
    await select(page, 5);
    await page.setViewportSize({ width: 1024, height: 1400 });
    await page.screenshot({ path: screenshot, fullPage: true });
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
