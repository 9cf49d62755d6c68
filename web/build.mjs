// Makes the page one self-contained HTML file: the style (with its font),
// the page's script, the programs' worker (with the WASI library bundled
// in) and the two WebAssembly modules go inside it, so that it works
// opened from disk, from any web host and offline. The modules are carried
// gzip-compressed, as base-85 text, and inflated by the browser
// (DecompressionStream) in the worker.
//
//   [ZOPFLI=zopfli] node build.mjs OUTPUT.html NODE_MODULES Mostrabyte.wasm Preparadati.wasm
//
// NODE_MODULES is the folder where npm ci put the page's packages.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';
import { base85Text } from './model/base85.js';

const [output, nodeModules, ...modules] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const esbuild = createRequire(join(resolve(nodeModules), 'noop.js'))('esbuild');

async function bundle(entry, format, more = {}) {
  const built = await esbuild.build({
    entryPoints: [join(here, entry)],
    bundle: true,
    format,
    minify: true,
    write: false,
    nodePaths: [nodeModules],
    // (the engines that have all the page needs: DecompressionStream came last,
    // with Firefox 113 and Safari 16.4)
    target: ['chrome100', 'firefox113', 'safari16.4'],
    legalComments: 'none',
    metafile: true,
    ...more,
  });
  // (the files read: not the modules that a plugin made)
  const inputs = Object.keys(built.metafile.inputs).filter((path) => !/^[\w-]+:/.test(path));
  return { text: built.outputFiles[0].text.trim(), inputs: inputs.map((path) => resolve(path)) };
}

// The rooms loaded on first use (rooms/on-demand.js): each goes in as a
// script of its own, compressed, with the texts that it alone names, and
// rooms/carried.js runs it. What it shares with the page's script (the
// models, the texts) it takes from the page's, through
// globalThis.mostrabyteShared; it hands its exports to
// globalThis.mostrabyteLoaded.
const ON_DEMAND = { loadLesson: 'rooms/lesson-panel.js', loadWriter: 'rooms/writer-panel.js',
  loadRecords: 'rooms/records-panel.js' };
const onDemandPath = join(here, 'rooms/on-demand.js');
const textsPath = join(here, 'model/texts.js');
const { TEXTS } = await import(pathToFileURL(textsPath).href);
const keysIn = async (paths) => {
  const words = new Set();
  for (const path of paths) {
    for (const [, word] of (await readFile(path, 'utf8')).matchAll(/['"`](\w+)['"`]/g)) words.add(word);
  }
  // (t() says a count of one with the key's One text, where it has one)
  return new Set(Object.keys(TEXTS.en).filter((key) => words.has(key) || (key.endsWith('One') && words.has(key.slice(0, -3)))));
};
const textsOf = (keys) => Object.fromEntries(Object.entries(TEXTS).map(([code, table]) =>
  [code, Object.fromEntries(Object.entries(table).filter(([key]) => keys.has(key)))]));
// The page's script with the loader in on-demand.js's place, and the table
// of texts with those that the page's own modules name (a room carries
// those that it alone names; those that no module of the page names, of a
// part still to come, are left out).
const plugins = (loader, textsOwn) => [{
  name: 'on-demand',
  setup(build) {
    build.onResolve({ filter: /(on-demand|texts)\.js$/ }, (args) => {
      const path = resolve(args.resolveDir, args.path);
      if (path === onDemandPath) return { path, namespace: 'on-demand' };
      if (path === textsPath && textsOwn) return { path, namespace: 'texts' };
      return undefined;
    });
    build.onLoad({ filter: /.*/, namespace: 'on-demand' }, () => ({ contents: loader, resolveDir: join(here, 'rooms') }));
    // (the catalog's own description is for its readers: the page leaves it
    // out; the home console's glyphs go in as one string of them, each one
    // UTF-16 unit, which the page indexes as it would the array)
    build.onLoad({ filter: /catalog\.json$/ }, async ({ path }) => {
      const { about, ...catalog } = JSON.parse(await readFile(path, 'utf8'));
      if (!catalog.homeGlyphs.every((glyph) => glyph.length === 1)) throw new Error('catalog.json: a glyph of two units');
      catalog.homeGlyphs = catalog.homeGlyphs.join('');
      return { contents: JSON.stringify(catalog), loader: 'json' };
    });
    build.onLoad({ filter: /.*/, namespace: 'texts' }, async () => {
      const source = await readFile(textsPath, 'utf8');
      const table = /^export const TEXTS = \{$.*?^\};$/ms;
      if (!table.test(source)) throw new Error('texts.js: no table of texts');
      return { contents: source.replace(table, () => `export const TEXTS = ${JSON.stringify(textsOf(pageKeys))};`),
        resolveDir: dirname(textsPath) };
    });
  },
}];
const { inputs: pageInputs } = await bundle('main.js', 'esm', {
  plugins: plugins(Object.keys(ON_DEMAND).map((name) => `export const ${name} = null;`).join('\n'), null),
});
const pageKeys = await keysIn([...pageInputs.filter((path) => /\.(js|json)$/.test(path) && path !== textsPath),
  join(here, 'index.html')]);
const shared = new Set();
const rooms = [];
for (const [name, entry] of Object.entries(ON_DEMAND)) {
  const own = [];
  const built = async (footer) => bundle(entry, 'iife', {
    globalName: 'mostrabyteRoom',
    footer: { js: footer },
    plugins: [{
      name: 'shared',
      setup(build) {
        build.onResolve({ filter: /^\./ }, (args) => {
          const path = resolve(args.resolveDir, args.path);
          if (args.importer === '' || !pageInputs.includes(path)) return undefined;
          shared.add(path);
          return { path, namespace: 'shared' };
        });
        build.onLoad({ filter: /.*/, namespace: 'shared' }, ({ path }) => ({
          contents: `module.exports = globalThis.mostrabyteShared[${JSON.stringify(path.slice(here.length))}];`,
        }));
      },
    }],
  });
  const { inputs } = await built('');
  own.push(...inputs.filter((path) => path.endsWith('.js') && !pageInputs.includes(path)));
  const keys = new Set([...await keysIn(own)].filter((key) => !pageKeys.has(key)));
  const { text } = await built('mostrabyteLoaded(mostrabyteRoom);');
  // (its style, where it has one of its own: rooms/NAME.css)
  const cssPath = join(here, entry.replace(/\.js$/, '.css'));
  const style = existsSync(cssPath)
    ? (await esbuild.transform(await readFile(cssPath, 'utf8'), { loader: 'css', minify: true })).code.trim() : '';
  rooms.push({ name, id: basename(entry), text, style, keys });
}
const loader = [`import { runCarried } from './carried.js';`].concat(
  [...shared].map((path, i) => `import * as m${i} from ${JSON.stringify(path)};`),
  `const shared = { ${[...shared].map((path, i) => `${JSON.stringify(path.slice(here.length))}: m${i}`).join(', ')} };`,
  ...rooms.map(({ name, id }) => `export const ${name} = () => runCarried(${JSON.stringify(id)}, shared);`),
).join('\n');
const { text: script } = await bundle('main.js', 'esm', { plugins: plugins(loader, true) });
const { text: worker } = await bundle('worker/worker.js', 'iife');
const { text: starter } = await bundle('worker/start.js', 'iife');
const { text: handing } = await bundle('worker/hand-over.js', 'iife');
// (zopfli's gzip streams, where the build names it: some 5% smaller than
// zlib's best)
const scratch = mkdtempSync(join(tmpdir(), 'mostrabyte-page-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
function packed(bytes) {
  if (!process.env.ZOPFLI) return gzipSync(bytes, { level: 9 });
  const path = join(scratch, 'packed');
  writeFileSync(path, bytes);
  return execFileSync(process.env.ZOPFLI, ['--i200', '-c', path], { maxBuffer: 64 << 20 });
}

// The style, its font put inside it.
let css = await readFile(join(here, 'style.css'), 'utf8');
const font = 'url("fonts/DejaVuSansMono-console.woff2")';
if (!css.includes(font)) throw new Error(`style.css lacks ${font}`);
const fontBytes = await readFile(join(here, 'fonts/DejaVuSansMono-console.woff2'));
css = css.replace(font, `url("data:font/woff2;base64,${fontBytes.toString('base64')}")`);
const { code: style } = await esbuild.transform(css, { loader: 'css', minify: true });

// (its comments and indentation left out: they are for its readers)
let page = (await readFile(join(here, 'index.html'), 'utf8')).replace(/<!--[\s\S]*?-->\n?/g, '')
  .replace(/\n[ ]+/g, '\n');
// A "</script" inside a script, in any case, would end its element early,
// so none has one.
for (const [name, text] of [['script', script], ['worker', worker], ['starter', starter], ['hand-over', handing]]) {
  if (/<\/script/i.test(text)) throw new Error(`the ${name} holds </script`);
}
// The worker's script goes in as it is: inflating it would delay the start.
const embedded = [`<script type="text/plain" id="worker.js">${worker}</script>`];
for (const path of modules) {
  embedded.push(`<script type="text/plain" id="${basename(path)}">${base85Text(packed(await readFile(path)))}</script>`);
}
const replace = (from, to) => {
  if (!page.includes(from)) throw new Error(`index.html lacks ${from}`);
  page = page.replace(from, () => to);
};
replace('<link rel="stylesheet" href="style.css">', `<style>${style.trim()}</style>`);
// The security policy lets run only the page's own scripts and style, by
// their hashes: the module, the worker's starter, the worker's script
// where a browser without workers runs it on the page, and the rooms
// loaded on first use, with their style.
const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
replace("script-src 'self'",
  `script-src ${[script, starter, handing, worker, ...rooms.map(({ text }) => text)].map(hash).join(' ')}`);
replace("style-src 'self'", `style-src ${[style.trim(), ...rooms.map((room) => room.style).filter(Boolean)].map(hash).join(' ')}`);
// The carried texts and the starter go in the head, so that the worker starts
// before the body is read.
// The rooms loaded on first use after the starter: the worker starts
// before they are read. They go in compressed together, as JSON (their
// texts, then each room's script and style by its name), which makes them
// smaller than each alone, in base 85 (read only once a room is wanted).
const carriedKeys = new Set(rooms.flatMap(({ keys }) => [...keys]));
const carriedRooms = JSON.stringify({ texts: textsOf(carriedKeys),
  rooms: Object.fromEntries(rooms.map(({ id, text, style }) => [id, { script: text, style }])) });
// (the starter right after the worker's script: the worker reads its own
// script while the page reads the modules' texts, handed over after them)
replace('<script src="start.js"></script>', [embedded[0], `<script>${starter}</script>`, ...embedded.slice(1),
  `<script>${handing}</script>`,
  `<script type="text/plain" id="rooms.json">${base85Text(packed(Buffer.from(carriedRooms)))}</script>`].join('\n'));
replace('<script type="module" src="main.js"></script>', `<script type="module">${script}</script>`);
await writeFile(output, page);
console.log(`${output}: ${page.length} bytes`);
