// Runs a WASI program under Node, as a command would run: its arguments, the
// environment, the standard descriptors and the current folder are its own.
//
//   node --no-warnings wasi-run.mjs PROGRAM.wasm [ARG...]
//
// The exit status is the program's.
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [basename(program, '.wasm'), ...args],
  env: process.env,
  preopens: { '.': process.cwd() },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
