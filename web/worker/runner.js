// Runs one program as a console runs a command: its arguments, its
// environment (a UTF-8 locale at least), a current folder of files, and a
// standard output that is a terminal (a character device), so that the
// programs write the home console's characters as they do on a real
// terminal that takes UTF-8. No DOM: the same in the page's worker, on the
// page itself and under Node.
import {
  ConsoleStdout,
  File as MemoryFile,
  OpenFile,
  PreopenDirectory,
  WASI,
} from '@bjorn3/browser_wasi_shim';

// What a terminal keeps comes in blocks of this size, each its own buffer,
// so that they can be handed on without a copy.
export const BLOCK = 4 << 20;


// A moment on the clock that the page and its worker share: ms since the
// epoch.
export const now = () => performance.timeOrigin + performance.now();

// What a terminal hands on first, before the program ends: enough for the
// first screens of output.
export const FIRST = 16 << 10;

// A terminal for standard output or standard error: it keeps the bytes, up
// to limit, in blocks; a write past the limit keeps what fits and ends the
// program. onFirst, if given, gets a copy of the first FIRST bytes once they
// are there.
function terminal(limit, onFirst = null) {
  // (thrown when it is full: it ends the program where it stands)
  const full = Symbol('the terminal is full');
  const blocks = [];
  let size = 0;
  let first = onFirst;
  const fd = new ConsoleStdout((data) => {
    let at = 0;
    while (at < data.byteLength) {
      if (size === limit) throw full;
      const offset = size % BLOCK;
      if (offset === 0) blocks.push(new Uint8Array(Math.min(BLOCK, limit - size)));
      const block = blocks.at(-1);
      const n = Math.min(data.byteLength - at, block.byteLength - offset);
      block.set(data.subarray(at, at + n), offset);
      at += n;
      size += n;
    }
    if (first && size >= FIRST) {
      first(blocks[0].slice(0, FIRST));
      first = null;
    }
  });
  return {
    fd,
    full,
    // The blocks, the last cut to what it holds.
    result: () => ({
      blocks: blocks.map((b, i) => (i < blocks.length - 1 ? b : b.subarray(0, size - i * BLOCK))),
      size,
    }),
  };
}

// Runs the compiled program name with args in a folder of files (file name
// to bytes, or to an ArrayBuffer that becomes the file without a copy). Returns what it wrote on each stream, in blocks, its exit
// status (null where it did not end by itself), whether standard output
// reached limit, or standard error its own (and the program was ended
// there), a thrown error's text,
// and what it changed in the folder: the files written (name to bytes) and
// the names removed; and when its instance was being made (from, to: ms
// since the epoch).
export async function run(module, name, args, files, { environment, limit, errorLimit, onFirst }) {
  const stdout = terminal(limit, onFirst);
  const stderr = terminal(errorLimit);
  const before = new Map();
  const contents = new Map();
  for (const [file, bytes] of files) {
    const inode = new MemoryFile(bytes);
    before.set(file, inode.data);
    contents.set(file, inode);
  }
  const fds = [
    new OpenFile(new MemoryFile([])),
    stdout.fd,
    stderr.fd,
    new PreopenDirectory('.', contents),
  ];
  // The library's own logging off: it would fill the browser's console.
  const shim = new WASI([name, ...args], environment, fds, { debug: false });
  const making = now();
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: shim.wasiImport,
  });
  const instantiated = [making, now()];
  let status = null;
  let cut = false;
  let errorCut = false;
  let error = null;
  try {
    status = shim.start(instance);
  } catch (thrown) {
    if (thrown === stdout.full) cut = true;
    else if (thrown === stderr.full) errorCut = true;
    else error = String(thrown?.message ?? thrown);
  }
  // A file written anew has new bytes; one only read keeps its own.
  const written = new Map();
  for (const [file, inode] of contents) {
    if (inode instanceof MemoryFile && inode.data !== before.get(file)) written.set(file, inode.data);
  }
  const removed = [...before.keys()].filter((file) => !(contents.get(file) instanceof MemoryFile));
  return { stdout: stdout.result(), stderr: stderr.result(), status, cut, errorCut, error, written, removed,
    instantiated };
}
