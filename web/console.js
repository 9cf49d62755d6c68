// Runs the two programs as a console runs commands: one after another, in
// one current folder that they share, each with its arguments, a UTF-8
// locale and a standard output that is a terminal (a character device), so
// that the programs write the home console's characters as they do on a
// real terminal that takes UTF-8.
import {
  ConsoleStdout,
  File,
  OpenFile,
  PreopenDirectory,
  WASI,
  wasi,
} from '@bjorn3/browser_wasi_shim';

// The page keeps this much of what a program writes; past it the terminal
// refuses more, as a full disk would, and the program stops with a message.
export const OUTPUT_LIMIT = 4 << 20;


// A terminal for standard output or standard error: it keeps the bytes.
class Terminal extends ConsoleStdout {
  constructor(limit) {
    super(() => {});
    this.chunks = [];
    this.size = 0;
    this.limit = limit;
    this.full = false;
  }

  fd_write(data) {
    if (this.size + data.byteLength > this.limit) {
      this.full = true;
      return { ret: wasi.ERRNO_NOSPC, nwritten: 0 };
    }
    this.chunks.push(data);
    this.size += data.byteLength;
    return { ret: wasi.ERRNO_SUCCESS, nwritten: data.byteLength };
  }

  bytes() {
    const all = new Uint8Array(this.size);
    let at = 0;
    for (const chunk of this.chunks) {
      all.set(chunk, at);
      at += chunk.byteLength;
    }
    return all;
  }
}

// The current folder: file name to File, shared by every run.
export function makeFolder() {
  return new Map();
}

export function putFile(folder, name, bytes) {
  folder.set(name, new File(bytes));
}

// The folder's files, by name, with their bytes.
export function listFiles(folder) {
  return [...folder.entries()]
    .filter(([, inode]) => inode instanceof File)
    .map(([name, inode]) => ({ name, bytes: inode.data }))
    .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// Runs a compiled program with args (without the program's name) in the
// folder, with the environment's variables (a UTF-8 locale at least).
// Returns what it wrote on each stream, as bytes, its exit status, and
// whether standard output reached OUTPUT_LIMIT.
export async function run(module, name, args, folder, environment = ['LANG=C.UTF-8']) {
  const stdout = new Terminal(OUTPUT_LIMIT);
  const stderr = new Terminal(OUTPUT_LIMIT);
  const fds = [
    new OpenFile(new File([])),
    stdout,
    stderr,
    new PreopenDirectory('.', folder),
  ];
  // The library's own logging off: it would fill the browser's console.
  const shim = new WASI([name, ...args], environment, fds, { debug: false });
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: shim.wasiImport,
  });
  const status = shim.start(instance);
  return {
    stdout: stdout.bytes(),
    stderr: stderr.bytes(),
    status,
    cut: stdout.full,
  };
}
