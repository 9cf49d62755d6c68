// The one layer between the page's cases and the browser engines a class
// has: Chromium over the DevTools protocol and Firefox over WebDriver BiDi,
// both through puppeteer-core, and WebKitGTK's MiniBrowser over W3C
// WebDriver (WebKitWebDriver), in an X server of its own. A case asks for
// what a learner does (open, click, type, press a key, choose, upload, save)
// and reads the page through evaluate(); what only some engines can do
// (slow the CPU, print media, the accessibility tree) is there where they
// can, and null elsewhere, so that a case says what it leaves out.
//
//   const browser = await launch(engine, nodeModules);
//   const page = await browser.open(pageFile, { viewport, locale, init });
//
// open() copies the page alone into an empty folder and opens it from there;
// each open() is a fresh profile, with nothing stored; init functions run
// before the page's own script, on every load. MOSTRABYTE_DEVICE_SCALE, where
// set, is Chromium's device scale factor (1.25: a laptop's screen), so that
// the cases can be run as on another machine's screen, as FONTCONFIG_FILE
// gives them another machine's fonts.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync,
  writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
// A press comes once the page has drawn its next frame: what it put off to
// that frame (a redraw after a keystroke, which can move what lies under the
// pointer) is done by then, as it is by the time a user sees where to press.
// (A page that draws no frame gives up waiting after a second.)
const nextFrame = 'new Promise((done) => { requestAnimationFrame(() => done()); setTimeout(done, 1000); })';
export class Skip extends Error {}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const which = (...names) => {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return null;
};
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib/i386-linux-gnu',
  '/usr/lib/s390x-linux-gnu', '/usr/lib'].map((dir) => `${dir}/webkit2gtk-4.1/MiniBrowser`);

// Where each engine is on this machine, or why it is not there.
export function findEngine(engine) {
  if (engine === 'chromium') {
    return process.env.CHROMIUM || which('chromium', 'chromium-browser', 'google-chrome') ||
      new Skip('no chromium on PATH, and $CHROMIUM is not set');
  }
  if (engine === 'firefox') {
    return process.env.FIREFOX || which('firefox-esr', 'firefox') ||
      new Skip('no firefox-esr on PATH, and $FIREFOX is not set');
  }
  if (engine === 'webkit') {
    const driver = which('WebKitWebDriver');
    const mini = MINIBROWSER.find((path) => existsSync(path));
    if (!driver || !mini) return new Skip('no WebKitWebDriver or MiniBrowser (webkit2gtk-driver)');
    if (!which('Xvfb')) return new Skip('no Xvfb (xvfb)');
    return { driver, mini };
  }
  throw new Error(`no engine ${engine}; the engines: ${ENGINES.join(', ')}`);
}

// What runs in the page before its own script, in every engine: errors,
// violations of the page's security policy, each download the page offers
// (its name and bytes, kept here: the save dialogs of the engines differ,
// and the bytes are what the page gives), and, where the engine times them,
// the main thread's tasks over 50 ms.
function recorder() {
  window.driverErrors = [];
  window.driverBlocked = [];
  window.driverDownloads = [];
  window.driverLongTasks = null;
  if (PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
    window.driverLongTasks = [];
    new PerformanceObserver((list) => {
      for (const { startTime, duration } of list.getEntries()) window.driverLongTasks.push({ startTime, duration });
    }).observe({ type: 'longtask', buffered: true });
  }
  addEventListener('error', (event) => window.driverErrors.push(`error: ${event.message}`));
  addEventListener('unhandledrejection', (event) => window.driverErrors.push(`unhandled: ${event.reason}`));
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = (...args) => {
      window.driverErrors.push(`console.${level}: ${args.join(' ')}`);
      original.apply(console, args);
    };
  }
  document.addEventListener('securitypolicyviolation', (event) => window.driverBlocked.push(event.blockedURI));
  const objects = new Map();
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = (object) => {
    const url = createObjectURL.call(URL, object);
    objects.set(url, object);
    return url;
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function clickLink() {
    if (this.hasAttribute('download') && objects.has(this.href)) {
      window.driverDownloads.push({ name: this.download, blob: objects.get(this.href) });
      return undefined;
    }
    return click.call(this);
  };
}

// Bytes as base64 text, the way out of the page for them.
function base64(bytes) {
  if (!bytes) return null;
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// One script of the init functions, each [function, argument], with the
// cases' helpers.
const initScript = (init) => [
  `window.driverFind = ${findTarget};`,
  `window.driverBase64 = ${base64};`,
  ...[[recorder], ...init].map(([fn, arg]) => `(${fn})(${JSON.stringify(arg ?? null)});`),
].join('\n');

// Finds what a case names, in the page: a CSS selector, or
// { role: 'button' | 'cell', name | pattern, exact }, or { label, exact }.
// A button's name is its aria-label or its text, as the page gives them; a
// name not exact is a part of it, in any case.
function findTarget(target) {
  const text = (element) => element.textContent.trim().replace(/\s+/g, ' ');
  const fits = (value) => {
    if (target.pattern) return new RegExp(target.pattern).test(value);
    return target.exact ? value === target.name : value.toLowerCase().includes(target.name.toLowerCase());
  };
  const shown = (element) => element.getClientRects().length > 0;
  if (typeof target === 'string') return document.querySelector(target);
  if (target.role === 'button') {
    return [...document.querySelectorAll('button')]
      .find((e) => shown(e) && fits(e.getAttribute('aria-label') ?? text(e))) ?? null;
  }
  if (target.role === 'cell') return [...document.querySelectorAll('td, th')].find((e) => fits(text(e))) ?? null;
  if (target.label) {
    const matches = (value) => (target.exact ? value === target.label
      : value.toLowerCase().includes(target.label.toLowerCase()));
    const label = [...document.querySelectorAll('label')].find((l) => matches(text(l)));
    return label?.control ?? [...document.querySelectorAll('[aria-label]')]
      .find((e) => matches(e.getAttribute('aria-label'))) ?? null;
  }
  throw new Error(`cannot find ${JSON.stringify(target)}`);
}
const describe = (target) => (typeof target === 'string' ? target : JSON.stringify(target));

// The page's side, the same in every engine, over three primitives that
// each engine gives: evaluate, element (a handle on what findTarget finds)
// and the engine's own input and pictures.
function commonPage(page) {
  const earlier = { requests: [], errors: [] };
  const requestsInPage = () => page.evaluate(() => [
    ...performance.getEntriesByType('resource').map((entry) => entry.name),
    ...window.driverBlocked,
  ]);
  const errorsInPage = () => page.evaluate(() => window.driverErrors);
  const { reload } = page;
  async function setValue(target, value, events) {
    await common.element(target);
    await page.evaluate(([t, v, names]) => {
      const e = window.driverFind(t);
      e.focus();
      e.value = v;
      for (const name of names) e.dispatchEvent(new Event(name, { bubbles: true }));
    }, [target, value, events]);
  }
  const common = {
    async waitFor(fn, arg, { timeout = 60000, what = `waiting for ${String(fn).slice(0, 200)}` } = {}) {
      const until = Date.now() + timeout;
      for (;;) {
        const value = await page.evaluate(fn, arg);
        if (value) return value;
        if (Date.now() > until) throw new Error(`timed out: ${what}`);
        await sleep(25);
      }
    },
    // Waits for the target to be there and shown, then gives its handle.
    async element(target, { timeout = 30000 } = {}) {
      await common.waitFor((t) => {
        const e = window.driverFind(t);
        return !!e && e.getClientRects().length > 0;
      }, target, { timeout, what: `no ${describe(target)} on the page` });
      return page.handle(target);
    },
    waitForTarget: (target, options) => common.element(target, options),
    text: (selector) => page.evaluate((s) => document.querySelector(s).textContent, selector),
    innerText: (selector) => page.evaluate((s) => document.querySelector(s).innerText, selector),
    attribute: (selector, name) => page.evaluate(([s, n]) => document.querySelector(s).getAttribute(n),
      [selector, name]),
    hidden: (selector) => page.evaluate((s) => {
      const e = document.querySelector(s);
      return !e || e.getClientRects().length === 0 || getComputedStyle(e).visibility === 'hidden';
    }, selector),
    box: (selector) => page.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, selector),
    // Sets a select's value as a choice from its list does (input, then
    // change).
    choose: (target, value) => setValue(target, String(value), ['input', 'change']),
    // Replaces a field's text, as pasting over a selection of all of it.
    fill: (target, value) => setValue(target, value, ['input']),
    focus: (selector) => page.evaluate((s) => document.querySelector(s).focus(), selector),
    // The file that clicking target makes the page offer: { name, bytes },
    // or, with digest, its size and SHA-256 in place of the bytes.
    async download(target, { digest = false } = {}) {
      const before = await page.evaluate(() => window.driverDownloads.length);
      await page.click(target);
      await common.waitFor((n) => window.driverDownloads.length > n, before);
      const got = await page.evaluate(async ([n, wantDigest]) => {
        const { name, blob } = window.driverDownloads[n];
        const bytes = new Uint8Array(await blob.arrayBuffer());
        if (!wantDigest) return { name, base64: window.driverBase64(bytes) };
        const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        return { name, size: bytes.length, sha256: [...hash].map((b) => b.toString(16).padStart(2, '0')).join('') };
      }, [before, digest]);
      return digest ? got : { name: got.name, bytes: Buffer.from(got.base64, 'base64') };
    },
    // The bytes of a Uint8Array that fn gives in the page.
    async bytes(fn, arg) {
      const base64 = await page.evaluate(`async (a) => window.driverBase64(await (${fn})(a))`, arg);
      return base64 === null ? null : Buffer.from(base64, 'base64');
    },
    // What the page asked for besides itself (at any fragment): what it
    // loaded, and what its security policy refused.
    async requests() {
      return [...page.protocolRequests, ...earlier.requests, ...await requestsInPage()]
        .filter((url) => url.replace(/#.*$/s, '') !== page.url && !/^(blob|data):/.test(url));
    },
    errors: async () => [...page.protocolErrors, ...earlier.errors, ...await errorsInPage()],
    // What the page recorded is kept across a reload, which starts it anew.
    async reload() {
      earlier.requests.push(...await requestsInPage());
      earlier.errors.push(...await errorsInPage());
      await reload();
    },
    // The longest task of the page's main thread that began after since
    // (ms from its start; 0: none over 50 ms), or null where the engine
    // does not time them.
    longestTaskSince: (since) => page.evaluate((mark) => window.driverLongTasks && Math.max(0,
      ...window.driverLongTasks.filter((task) => task.startTime >= mark).map((task) => task.duration)), since),
    fullPageHeight: () => page.evaluate(() => Math.ceil(document.documentElement.scrollHeight)),
  };
  return Object.assign(page, common);
}

// Puts the page alone in an empty folder; in WebKit, with the init script
// written into it (WebDriver has no script that runs before the page's own).
function placePage(pageFile, folders, script) {
  const folder = mkdtempSync(join(tmpdir(), 'page-'));
  folders.push(folder);
  const alone = join(folder, 'mostrabyte.html');
  if (script === undefined) {
    copyFileSync(pageFile, alone);
  } else {
    const html = readFileSync(pageFile, 'utf8');
    const at = html.indexOf('<meta charset="utf-8">') + '<meta charset="utf-8">'.length;
    writeFileSync(alone, `${html.slice(0, at)}\n<script>${script}</script>${html.slice(at)}`);
  }
  return alone;
}

// --- Chromium and Firefox, through puppeteer-core ---------------------------------

// Without these Chromium reaches for Google's servers on its own.
const CHROMIUM_QUIET = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-default-apps',
];

async function puppeteerBrowser(engine, executable, nodeModules) {
  const scale = Number(process.env.MOSTRABYTE_DEVICE_SCALE || 1);
  const sized = (viewport) => (engine === 'chromium' ? { ...viewport, deviceScaleFactor: scale } : viewport);
  const puppeteer = createRequire(join(resolve(nodeModules), 'noop.js'))('puppeteer-core');
  const folders = [];
  const launched = new Map(); // locale → browser process
  const language = (locale) => locale.split('-')[0];
  const launchFor = async (locale) => {
    if (!launched.has(locale)) {
      launched.set(locale, engine === 'chromium'
        ? puppeteer.launch({
          browser: 'chrome', executablePath: executable, headless: true, timeout: 120000,
          // (as root, Chromium starts only without its sandbox)
          args: [...CHROMIUM_QUIET, ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
            `--lang=${locale}`, `--accept-lang=${locale},${language(locale)}`],
        })
        : puppeteer.launch({
          browser: 'firefox', executablePath: executable, headless: true, timeout: 120000,
          extraPrefsFirefox: {
            'intl.accept_languages': `${locale}, ${language(locale)}`,
            // The Clipboard API's reading, for the cases, without a prompt.
            'dom.events.testing.asyncClipboard': true,
          },
        }));
    }
    return launched.get(locale);
  };

  // Input goes to the tab in front, as a user's: a tab behind draws nothing.
  let front = null;
  // (before a press, the frame that the page has work put off to: see nextFrame)
  async function wrap(tab, url, script, context) {
    const toFront = async () => {
      if (front !== tab) await tab.bringToFront();
      front = tab;
    };
    const page = {
      engine, url, tab, protocolRequests: [], protocolErrors: [],
      evaluate: (fn, arg) => tab.evaluate(`(${fn})(${JSON.stringify(arg ?? null)})`),
      handle: async (target) => (await tab.evaluateHandle((t) =>
        window.driverFind(t), target)).asElement(),
      async click(target) {
        await toFront();
        for (let tries = 1; ; tries++) {
          const element = await page.element(target);
          await tab.evaluate(nextFrame);
          try {
            await element.click();
            return;
          } catch (error) {
            // (a page still laying itself out, as after a reload, may have
            // the element without a box for a frame: found again, then
            // pressed; any other failure is the case's)
            if (tries > 3 || !/not clickable/.test(String(error?.message))) throw error;
          }
        }
      },
      async clickAt(x, y) {
        await toFront();
        await tab.mouse.click(x, y);
      },
      async press(key) {
        await toFront();
        const [modifier, plain] = key.includes('+') ? key.split('+') : [null, key];
        if (modifier) await tab.keyboard.down(modifier);
        await tab.keyboard.press(plain === ' ' || plain === 'Space' ? ' ' : plain.length === 1 ? plain.toLowerCase() : plain);
        if (modifier) await tab.keyboard.up(modifier);
      },
      async type(text) {
        await toFront();
        await tab.keyboard.type(text);
      },
      async upload(target, path) {
        await (await page.element(target)).uploadFile(path);
      },
      setViewport: (width, height) => tab.setViewport(sized({ width, height })),
      reload: () => tab.reload(),
      async newTab() {
        const other = await context.newPage();
        return wrap(other, url, script, context);
      },
      async close() {
        await tab.close();
        page.closed = true;
      },
      async screenshot(path, { fullPage = false, clip } = {}) {
        if (clip) {
          await (await page.element(clip)).screenshot({ path });
        } else {
          await tab.screenshot({ path, fullPage });
        }
      },
      pdf: async () => Buffer.from(await tab.pdf()),
      // Print media, where the engine can show the page as printed; off is
      // none, not screen, which a PDF would then be printed with.
      printMedia: engine === 'chromium' ? (on) => tab.emulateMediaType(on ? 'print' : null) : null,
      throttle: engine === 'chromium' ? (rate) => tab.emulateCPUThrottling(rate) : null,
      // The accessibility tree's buttons, regions and live status lines:
      // [role, name]. Firefox gives no tree over BiDi, but finds nodes by
      // role and by name: each one's name as the page means it is kept
      // where Firefox finds a node of that role by that name.
      accessibility: engine === 'chromium' ? async () => {
        const cdp = await tab.createCDPSession();
        const { nodes } = await cdp.send('Accessibility.getFullAXTree');
        await cdp.detach();
        return nodes.filter((node) => !node.ignored).map((node) => [node.role?.value, node.name?.value]);
      } : async () => {
        const nodes = [];
        for (const role of ['button', 'region', 'status']) {
          for (const node of await tab.$$(`::-p-aria([role="${role}"])`)) {
            const meant = await node.evaluate((e) => {
              const by = e.getAttribute('aria-labelledby');
              return (e.getAttribute('aria-label') ?? (by ? document.getElementById(by).textContent : e.textContent))
                .trim().replace(/\s+/g, ' ');
            });
            const found = await tab.$$(`::-p-aria([name=${JSON.stringify(meant)}][role="${role}"])`);
            nodes.push([role, found.length ? meant : null]);
          }
        }
        return nodes;
      },
      async clipboardText() {
        await toFront();
        return tab.evaluate(() => navigator.clipboard.readText());
      },
    };
    tab.on('request', (request) => page.protocolRequests.push(request.url()));
    tab.on('pageerror', (error) => page.protocolErrors.push(String(error)));
    await tab.evaluateOnNewDocument(script);
    await tab.goto(url);
    return commonPage(page);
  }

  return {
    engine,
    async open(pageFile, { viewport = { width: 1024, height: 900 }, locale = 'en-US', init = [] } = {}) {
      const url = pathToFileURL(placePage(pageFile, folders)).href;
      const browser = await launchFor(locale);
      const context = await browser.createBrowserContext();
      const tab = await context.newPage();
      await tab.setViewport(sized(viewport));
      if (engine === 'chromium') {
        await tab.setOfflineMode(true);
        // The Clipboard API, granted as a user grants it.
        await context.overridePermissions('file://', ['clipboard-read', 'clipboard-write']);
      }
      return wrap(tab, url, initScript(init), context);
    },
    async close() {
      for (const browser of launched.values()) await (await browser).close().catch(() => {});
      for (const folder of folders) rmSync(folder, { recursive: true, force: true });
    },
  };
}

// --- WebKitGTK, through WebKitWebDriver ---------------------------------------

// An X server of its own: -displayfd has it take a display that is free,
// so that cases side by side never race for one. With no window manager, X
// gives the keyboard focus to the window under the pointer, which stays in
// the screen's middle: on a screen this small that is inside every window
// (all stand at its corner, none smaller than MiniBrowser's least), so the
// window a case switches to is raised and gets the focus, as a user's
// click would give it. (Windows larger than the screen draw whole.)
function startXvfb() {
  return new Promise((ready, failed) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '800x1200x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let said = '';
    let errors = '';
    server.stderr.on('data', (chunk) => { errors += chunk; });
    server.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) ready({ display: `:${said.trim()}`, stop: () => server.kill() });
    });
    server.on('exit', (code) => failed(new Error(`Xvfb ended (${code}): ${errors.trim()}`)));
  });
}

// A port for a driver, below the range that the system hands out for port
// 0 (where the other engines' own ports come from), picked by this process's
// number, so that cases side by side try different ones; one in use is
// passed over.
const portIsFree = (port) => new Promise((done) => {
  const server = createServer();
  server.on('error', () => done(false));
  server.listen(port, '127.0.0.1', () => server.close(() => done(true)));
});
async function freePort(attempt) {
  for (let step = 0; ; step++) {
    const port = 10000 + ((process.pid * 7 + (attempt * 64 + step) * 7919) % 20000);
    if (await portIsFree(port)) return port;
  }
}

// WebKitGTK takes the browser's language from the locale, which must be
// there: each is made once, from the locales package's sources, into a
// folder of the cases' own (the machine's own locales are left as they are).
function localePath(locale) {
  const source = locale.replace('-', '_');
  const name = `${source}.UTF-8`;
  const top = join(tmpdir(), 'mostrabyte-webkit-locales');
  if (existsSync(join(top, name, 'LC_CTYPE'))) return { top, name };
  if (!existsSync(`/usr/share/i18n/locales/${source}`)) {
    throw new Skip(`no sources for the locale ${name} (the locales package)`);
  }
  mkdirSync(top, { recursive: true });
  const building = mkdtempSync(join(top, `${name}.`));
  try {
    execFileSync('localedef', ['-i', source, '-f', 'UTF-8', join(building, name)],
      { stdio: 'ignore' });
  } catch {
    // localedef warns with a non-zero status; what it wrote is checked.
  }
  try {
    renameSync(join(building, name), join(top, name));
  } catch {
    // made by another case meanwhile
  }
  rmSync(building, { recursive: true, force: true });
  if (!existsSync(join(top, name, 'LC_CTYPE'))) throw new Error(`localedef made no ${name}`);
  return { top, name };
}

const KEYS = {
  Tab: '\uE004', Enter: '\uE007', ' ': ' ', Space: ' ', Backspace: '\uE003', Control: '\uE009',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Escape: '\uE00C',
  PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
};
// An element's reference, under the key WebDriver gives it (WebKitWebDriver
// names the key its own way).
const ELEMENT = 'element-6066-11e4-a452-ad208aea8ba8';
const referenceOf = (found) => found && (found[ELEMENT] ?? Object.values(found)[0]);
// Ends a driver and the MiniBrowser it started (its process group).
function endGroup(child) {
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // ended already
  }
}

async function webkitBrowser({ driver, mini }) {
  const x = await startXvfb();
  const folders = [];
  const drivers = [];

  // One WebKitWebDriver, one MiniBrowser, one profile in a folder of its own.
  async function session(locale) {
    const home = mkdtempSync(join(tmpdir(), 'webkit-home-'));
    folders.push(home);
    const { top, name } = localePath(locale);
    for (let attempt = 0; ; attempt++) {
      const port = await freePort(attempt);
      const process_ = spawn(driver, [`--port=${port}`], {
        stdio: ['ignore', 'ignore', 'pipe'], detached: true,
        env: {
          ...process.env, DISPLAY: x.display, HOME: home, XDG_DATA_HOME: join(home, 'data'),
          XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'),
          LOCPATH: top, LANG: name, LC_ALL: '', LANGUAGE: '',
        },
      });
      let ended = false;
      process_.on('exit', () => { ended = true; });
      process_.stderr.resume();
      drivers.push(process_);
      const base = `http://127.0.0.1:${port}`;
      while (!ended) {
        try {
          await fetch(`${base}/status`);
          break;
        } catch {
          await sleep(50);
        }
      }
      // A driver that could not listen ends at once: the one that answered
      // was another's, on a port taken meanwhile.
      await sleep(200);
      if (ended) {
        if (attempt < 5) continue;
        throw new Error('WebKitWebDriver did not start');
      }
      const call = async (method, path, body) => {
        const response = await fetch(base + path, {
          method, headers: { 'content-type': 'application/json' },
          body: body === undefined ? undefined : JSON.stringify(body),
        });
        const { value } = await response.json();
        if (!response.ok) throw new Error(`WebDriver ${path}: ${value?.error}: ${value?.message}`);
        return value;
      };
      const made = await call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: mini, args: ['--automation'] } } },
      });
      const id = `/session/${made.sessionId}`;
      await call('POST', `${id}/timeouts`, { script: 120000, pageLoad: 60000 });
      return { call: (method, path, body) => call(method, `${id}${path}`, body), end: () => endGroup(process_),
        windows: 1 };
    }
  }

  async function wrap(webdriver, handle, url, frame) {
    const { call } = webdriver;
    // Every command to this tab's window, and into the page's frame where
    // the page sits in one (a window narrower than MiniBrowser's own least).
    let inFrame = false;
    const enter = async () => {
      if (webdriver.current !== handle) {
        await call('POST', '/window', { handle });
        webdriver.current = handle;
        inFrame = false;
      }
      if (frame && !inFrame) {
        await call('POST', '/frame', { id: null });
        const box = await call('POST', '/element', { using: 'css selector', value: 'iframe' });
        await call('POST', '/frame', { id: box });
        inFrame = true;
      }
    };
    const actions = async (list) => {
      await enter();
      await call('POST', '/actions', { actions: list });
      await call('DELETE', '/actions');
    };
    const keys = (sequence) => actions([{ type: 'key', id: 'keyboard', actions: sequence }]);
    // What to do with an element: WebKitWebDriver now and then fails to
    // resolve a busy page's element, one that is in the document ("stale
    // element", or its own script finding no element), before it acts on
    // it; it is then found and asked again.
    const onElement = async (target, act) => {
      for (let attempt = 0; ; attempt++) {
        try {
          return await act(await page.element(target));
        } catch (error) {
          if (attempt >= 4 || !/stale element|evaluating 'element\./.test(error.message)) throw error;
          await sleep(100);
        }
      }
    };
    const page = {
      engine: 'webkit', url, protocolRequests: [], protocolErrors: [],
      async evaluate(fn, arg) {
        await enter();
        const got = await call('POST', '/execute/async', {
          script: `const [arg, done] = arguments;
            Promise.resolve().then(() => (${fn})(arg)).then(
              (value) => done({ value: value === undefined ? null : value }),
              (error) => done({ error: String(error && error.stack || error) }));`,
          args: [arg ?? null],
        });
        if (got.error) throw new Error(`in the page: ${got.error}`);
        return got.value;
      },
      async handle(target) {
        await enter();
        const found = await call('POST', '/execute/sync', {
          script: 'return window.driverFind(arguments[0]);', args: [target],
        });
        return referenceOf(found);
      },
      async click(target) {
        await onElement(target, async (element) => {
          // (nextFrame written out: the page's policy allows no eval)
          await page.evaluate(async (t) => {
            window.driverFind(t).scrollIntoView({ block: 'center', inline: 'nearest' });
            await new Promise((done) => { requestAnimationFrame(() => done()); setTimeout(done, 1000); });
          }, target);
          await call('POST', `/element/${element}/click`, {});
        });
      },
      clickAt: (x_, y) => actions([{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: Math.round(x_), y: Math.round(y), origin: 'viewport' },
          { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
      }]),
      press(key) {
        const [modifier, plain] = key.includes('+') ? key.split('+') : [null, key];
        const value = KEYS[plain] ?? plain.toLowerCase();
        return keys([
          ...(modifier ? [{ type: 'keyDown', value: KEYS[modifier] }] : []),
          { type: 'keyDown', value }, { type: 'keyUp', value },
          ...(modifier ? [{ type: 'keyUp', value: KEYS[modifier] }] : []),
        ]);
      },
      type: (text) => keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
      async upload(target, path) {
        await onElement(target, (element) => call('POST', `/element/${element}/value`, { text: path }));
      },
      async setViewport(width, height) {
        if (frame) {
          // The page's viewport is its frame, in a window large enough.
          await enter();
          await call('POST', '/frame', { id: null });
          inFrame = false;
          await call('POST', '/execute/sync', {
            script: 'const box = document.querySelector("iframe"); box.width = arguments[0]; box.height = arguments[1];',
            args: [width, height],
          });
          const { width: windowWidth } = await call('GET', '/window/rect');
          await call('POST', '/window/rect', { width: windowWidth, height: height + 200 });
          return;
        }
        await enter();
        // The window is the viewport and MiniBrowser's own frame.
        await call('POST', '/window/rect', { width, height });
        const [innerWidth, innerHeight] = await page.evaluate(() => [innerWidth, innerHeight]);
        await call('POST', '/window/rect', { width: 2 * width - innerWidth, height: 2 * height - innerHeight });
      },
      async reload() {
        await call('POST', '/window', { handle });
        await call('POST', '/refresh', {});
        webdriver.current = handle;
        inFrame = false;
      },
      async newTab() {
        const made = await call('POST', '/window/new', { type: 'tab' });
        webdriver.windows++;
        await call('POST', '/window', { handle: made.handle });
        webdriver.current = made.handle;
        await call('POST', '/url', { url: frame ?? url });
        return wrap(webdriver, made.handle, url, frame);
      },
      // The last window ends its MiniBrowser and its driver.
      async close() {
        await enter();
        if (--webdriver.windows > 0) {
          await call('DELETE', '/window');
        } else {
          await call('DELETE', '');
          webdriver.end();
        }
        webdriver.current = null;
        page.closed = true;
      },
      async screenshot(path, { fullPage = false, clip } = {}) {
        let base64;
        if (clip) {
          // (WebKit's picture of an element comes out black once the page
          // has scrolled: the window is made as tall as the element, which
          // stands at its top, and its whole width is taken)
          const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
          const box = await page.box(clip);
          await page.setViewport(width, Math.ceil(box.height));
          await page.evaluate((s) => new Promise((done) => {
            document.querySelector(s).scrollIntoView({ block: 'start' });
            requestAnimationFrame(() => requestAnimationFrame(done));
          }), clip);
          await enter();
          base64 = await call('GET', '/screenshot');
          await page.setViewport(width, height);
        } else {
          if (fullPage) {
            const [width] = await page.evaluate(() => [innerWidth]);
            await page.setViewport(width, await page.fullPageHeight());
          }
          await enter();
          base64 = await call('GET', '/screenshot');
        }
        writeFileSync(path, Buffer.from(base64, 'base64'));
      },
      pdf: null,
      printMedia: null,
      throttle: null,
      // Each button's and region's computed role and label, as WebDriver
      // gives them.
      async accessibility() {
        await enter();
        const found = await call('POST', '/elements', { using: 'css selector', value: 'button, section, [role]' });
        const nodes = [];
        for (const reference of found) {
          const element = referenceOf(reference);
          const shown = await call('POST', '/execute/sync', {
            script: 'return arguments[0].getClientRects().length > 0', args: [reference],
          });
          if (!shown) continue;
          nodes.push([await call('GET', `/element/${element}/computedrole`),
            await call('GET', `/element/${element}/computedlabel`)]);
        }
        return nodes;
      },
      // What the clipboard holds, pasted into a field of the cases' own as a
      // user pastes (WebKit asks the user before a script reads it).
      async clipboardText() {
        await page.evaluate(() => {
          const area = document.createElement('textarea');
          area.id = 'driver-paste';
          document.body.prepend(area);
        });
        await page.click('#driver-paste');
        await page.press('Control+V');
        const text = await page.evaluate(() => document.getElementById('driver-paste').value);
        await page.evaluate(() => document.getElementById('driver-paste').remove());
        return text;
      },
    };
    return commonPage(page);
  }

  return {
    engine: 'webkit',
    async open(pageFile, { viewport = { width: 1024, height: 900 }, locale = 'en-US', init = [] } = {}) {
      const alone = placePage(pageFile, folders, initScript(init));
      const url = pathToFileURL(alone).href;
      const webdriver = await session(locale);
      const handle = await webdriver.call('GET', '/window');
      webdriver.current = handle;
      await webdriver.call('POST', '/url', { url: 'about:blank' });
      const blank = await wrap(webdriver, handle, url, null);
      await blank.setViewport(viewport.width, viewport.height);
      const width = await blank.evaluate(() => innerWidth);
      let frame = null;
      if (width > viewport.width) {
        // MiniBrowser's window is wider than a phone at least: the page in a
        // frame of the phone's size, which is its viewport.
        frame = pathToFileURL(join(alone, '..', 'phone.html')).href;
        writeFileSync(join(alone, '..', 'phone.html'), `<!doctype html><meta charset="utf-8">
<style>html, body { margin: 0; } iframe { border: 0; display: block; }</style>
<iframe src="mostrabyte.html" width="${viewport.width}" height="${viewport.height}"></iframe>`);
        await webdriver.call('POST', '/window/rect', { width: width + 100, height: viewport.height + 200 });
      }
      await webdriver.call('POST', '/url', { url: frame ?? url });
      return wrap(webdriver, handle, url, frame);
    },
    async close() {
      drivers.forEach(endGroup);
      x.stop();
      await sleep(100);
      for (const folder of folders) rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The engine, started; throws Skip where it is not on this machine.
export async function launch(engine, nodeModules) {
  const found = findEngine(engine);
  if (found instanceof Skip) throw found;
  if (engine === 'webkit') return webkitBrowser(found);
  return puppeteerBrowser(engine, found, nodeModules);
}
