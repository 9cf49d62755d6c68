// Makes the page one self-contained HTML file: the style (with its font),
// the page's script, the programs' worker (with the WASI library bundled
// in) and the two WebAssembly modules go inside it, so that it works
// opened from disk, from any web host and offline. The modules are carried
// gzip-compressed, as base64 text, and inflated by the browser
// (DecompressionStream) in the worker.
//
//   node build.mjs OUTPUT.html NODE_MODULES Mostrabyte.wasm Preparadati.wasm
//
// NODE_MODULES is the folder where npm ci put the page's packages.
import { readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createHash } from 'node:crypto';
import { deflateRawSync, gzipSync } from 'node:zlib';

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
    target: ['chrome100', 'firefox100', 'safari15'],
    legalComments: 'none',
    metafile: true,
    ...more,
  });
  return { text: built.outputFiles[0].text.trim(), inputs: Object.keys(built.metafile.inputs).map((p) => resolve(p)) };
}

// The table of texts, carried compressed (both languages are the page's
// largest part) and inflated at once as the page's script starts: a few
// milliseconds, where the browser's own inflater would wait for the event
// loop.
const { TEXTS } = await import(pathToFileURL(join(here, 'model/texts-table.js')).href);
const textsJson = Buffer.from(JSON.stringify(TEXTS));
const packedTexts = `import inflate from 'tiny-inflate';
const binary = atob(${JSON.stringify(deflateRawSync(textsJson, { level: 9 }).toString('base64'))});
const packed = new Uint8Array(binary.length);
for (let i = 0; i < binary.length; i++) packed[i] = binary.charCodeAt(i);
const json = new Uint8Array(${textsJson.length});
inflate(packed, json);
export const TEXTS = JSON.parse(new TextDecoder().decode(json));`;
const textsTable = {
  name: 'texts-table',
  setup(build) {
    build.onResolve({ filter: /texts-table\.js$/ }, (args) => ({ path: resolve(args.resolveDir, args.path), namespace: 'texts' }));
    build.onLoad({ filter: /.*/, namespace: 'texts' }, () => ({ contents: packedTexts, resolveDir: here }));
  },
};

// The rooms loaded on first use (rooms/on-demand.js): each goes in as its
// own script, compressed. What it shares with the page's script (the
// models, the texts) it takes from the page's, through
// globalThis.mostrabyteShared, so that those are in the page once and are
// the same modules; it hands its exports to globalThis.mostrabyteLoaded.
const ON_DEMAND = { loadLesson: 'rooms/lesson-panel.js' };
const onDemandPath = join(here, 'rooms/on-demand.js');
const stubbed = (contents) => ({
  name: 'on-demand',
  setup(build) {
    build.onResolve({ filter: /on-demand\.js$/ }, (args) => {
      const path = resolve(args.resolveDir, args.path);
      return path === onDemandPath ? { path, namespace: 'on-demand' } : undefined;
    });
    build.onLoad({ filter: /.*/, namespace: 'on-demand' }, () => ({ contents, resolveDir: join(here, 'rooms') }));
  },
});
const { inputs: pageInputs } = await bundle('main.js', 'esm', {
  plugins: [textsTable, stubbed(Object.keys(ON_DEMAND).map((name) => `export const ${name} = null;`).join('\n'))],
});
const shared = new Set();
const rooms = [];
for (const [name, entry] of Object.entries(ON_DEMAND)) {
  const { text } = await bundle(entry, 'iife', {
    globalName: 'mostrabyteRoom',
    footer: { js: 'mostrabyteLoaded(mostrabyteRoom);' },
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
  rooms.push({ name, id: basename(entry), text });
}
const loader = [...shared].map((path, i) => `import * as m${i} from ${JSON.stringify(path)};`).concat(
  `const shared = { ${[...shared].map((path, i) => `${JSON.stringify(path.slice(here.length))}: m${i}`).join(', ')} };`,
  `const loaded = new Map();`,
  // (inflated from the text of its element, then run as a script of the
  // page, whose hash the security policy holds)
  `async function load(id) {
    const binary = atob(document.getElementById(id).textContent);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    const inflater = new DecompressionStream('gzip');
    const writer = inflater.writable.getWriter();
    writer.write(bytes).catch(() => {});
    writer.close().catch(() => {});
    const text = await new Response(inflater.readable).text();
    let room = null;
    globalThis.mostrabyteShared = shared;
    globalThis.mostrabyteLoaded = (exports) => { room = exports; };
    const element = document.createElement('script');
    element.textContent = text;
    document.head.append(element);
    element.remove();
    if (!room) throw new Error('the script of ' + id + ' did not run');
    return room;
  }`,
  ...rooms.map(({ name, id }) => `export const ${name} = () => {
    if (!loaded.has(${JSON.stringify(id)})) loaded.set(${JSON.stringify(id)}, load(${JSON.stringify(id)}));
    return loaded.get(${JSON.stringify(id)});
  };`),
).join('\n');
const { text: script } = await bundle('main.js', 'esm', { plugins: [textsTable, stubbed(loader)] });
const { text: worker } = await bundle('worker/worker.js', 'iife');
const { text: starter } = await bundle('worker/start.js', 'iife');
const packed = (bytes) => gzipSync(bytes, { level: 9 }).toString('base64');

// The style, its font put inside it.
let css = await readFile(join(here, 'style.css'), 'utf8');
const font = 'url("fonts/DejaVuSansMono-console.woff2")';
if (!css.includes(font)) throw new Error(`style.css lacks ${font}`);
const fontBytes = await readFile(join(here, 'fonts/DejaVuSansMono-console.woff2'));
css = css.replace(font, `url("data:font/woff2;base64,${fontBytes.toString('base64')}")`);
const { code: style } = await esbuild.transform(css, { loader: 'css', minify: true });

let page = await readFile(join(here, 'index.html'), 'utf8');
// A "</script" inside a script, in any case, would end its element early,
// so none has one.
for (const [name, text] of [['script', script], ['worker', worker], ['starter', starter]]) {
  if (/<\/script/i.test(text)) throw new Error(`the ${name} holds </script`);
}
// The worker's script goes in as it is: inflating it would delay the start.
const embedded = [`<script type="text/plain" id="worker.js">${worker}</script>`];
for (const { id, text } of rooms) {
  embedded.push(`<script type="text/plain" id="${id}">${packed(Buffer.from(text))}</script>`);
}
for (const path of modules) {
  embedded.push(`<script type="text/plain" id="${basename(path)}">${packed(await readFile(path))}</script>`);
}
const replace = (from, to) => {
  if (!page.includes(from)) throw new Error(`index.html lacks ${from}`);
  page = page.replace(from, () => to);
};
replace('<link rel="stylesheet" href="style.css">', `<style>${style.trim()}</style>`);
// The security policy lets run only the page's own scripts and style, by
// their hashes: the module, the worker's starter, the worker's script
// where a browser without workers runs it on the page, and the rooms
// loaded on first use.
const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
replace("script-src 'self'",
  `script-src ${[script, starter, worker, ...rooms.map(({ text }) => text)].map(hash).join(' ')}`);
replace("style-src 'self'", `style-src ${hash(style.trim())}`);
// The carried texts and the starter go in the head, so that the worker starts
// before the body is read.
replace('<script src="start.js"></script>', `${embedded.join('\n')}\n<script>${starter}</script>`);
replace('<script type="module" src="main.js"></script>', `<script type="module">${script}</script>`);
await writeFile(output, page);
console.log(`${output}: ${page.length} bytes`);
