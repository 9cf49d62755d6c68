// Makes the page one self-contained HTML file: the style, the script (with
// the WASI library bundled in) and the two WebAssembly modules go inside it,
// so that it works opened from disk, from any web host and offline.
//
//   node build.mjs OUTPUT.html NODE_MODULES Mostrabyte.wasm Preparadati.wasm
//
// NODE_MODULES is the folder where npm ci put the page's packages.
import { readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [output, nodeModules, ...modules] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const esbuild = createRequire(join(resolve(nodeModules), 'noop.js'))('esbuild');

const bundle = await esbuild.build({
  entryPoints: [join(here, 'main.js')],
  bundle: true,
  format: 'esm',
  minify: true,
  write: false,
  nodePaths: [nodeModules],
  target: ['chrome100', 'firefox100', 'safari15'],
  legalComments: 'none',
});
const script = bundle.outputFiles[0].text;
const { code: style } = await esbuild.transform(await readFile(join(here, 'style.css'), 'utf8'), {
  loader: 'css',
  minify: true,
});

let page = await readFile(join(here, 'index.html'), 'utf8');
// The script and the modules come last, as in the page's sources; a "</"
// inside them would end the element early, so the script has none.
if (script.includes('</script')) throw new Error('the script holds </script');
const embedded = [];
for (const path of modules) {
  const text = (await readFile(path)).toString('base64');
  embedded.push(`<script type="application/wasm" id="${basename(path)}">${text}</script>`);
}
const replace = (from, to) => {
  if (!page.includes(from)) throw new Error(`index.html lacks ${from}`);
  page = page.replace(from, () => to);
};
replace('<link rel="stylesheet" href="style.css">', `<style>${style.trim()}</style>`);
replace(
  '<script type="module" src="main.js"></script>',
  `${embedded.join('\n')}\n<script type="module">${script.trim()}</script>`,
);
await writeFile(output, page);
console.log(`${output}: ${page.length} bytes`);
