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
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';

const [output, nodeModules, ...modules] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const esbuild = createRequire(join(resolve(nodeModules), 'noop.js'))('esbuild');

async function bundle(entry, format) {
  const built = await esbuild.build({
    entryPoints: [join(here, entry)],
    bundle: true,
    format,
    minify: true,
    write: false,
    nodePaths: [nodeModules],
    target: ['chrome100', 'firefox100', 'safari15'],
    legalComments: 'none',
  });
  return built.outputFiles[0].text.trim();
}
const script = await bundle('main.js', 'esm');
const worker = await bundle('worker/worker.js', 'iife');
const starter = await bundle('worker/start.js', 'iife');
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
for (const path of modules) {
  embedded.push(`<script type="text/plain" id="${basename(path)}">${packed(await readFile(path))}</script>`);
}
const replace = (from, to) => {
  if (!page.includes(from)) throw new Error(`index.html lacks ${from}`);
  page = page.replace(from, () => to);
};
replace('<link rel="stylesheet" href="style.css">', `<style>${style.trim()}</style>`);
// The security policy lets run only the page's own scripts and style, by
// their hashes: the module, the worker's starter, and the worker's script
// where a browser without workers runs it on the page.
const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
replace("script-src 'self'", `script-src ${hash(script)} ${hash(starter)} ${hash(worker)}`);
replace("style-src 'self'", `style-src ${hash(style.trim())}`);
// The carried texts and the starter go in the head, so that the worker starts
// before the body is read.
replace('<script src="start.js"></script>', `${embedded.join('\n')}\n<script>${starter}</script>`);
replace('<script type="module" src="main.js"></script>', `<script type="module">${script}</script>`);
await writeFile(output, page);
console.log(`${output}: ${page.length} bytes`);
