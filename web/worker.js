// The programs' worker: compiles the two modules once, then runs one
// program per message, off the page's main thread, and indexes its output.
// It keeps no folder: each run gets the files and gives back the folder as
// the run left it. Where the page has no workers, it runs this same code
// itself, through globalThis.mostrabyteWorker.
import { lineFeeds } from './item-map.js';
import { indexOutput } from './output-index.js';
import { BLOCK, run } from './runner.js';

const compiled = {};

// base64 text of gzip-compressed bytes, back to the bytes. They are written
// into the inflater itself: a Blob's stream cannot be read in a worker of
// WebKitGTK.
async function inflate(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const inflater = new DecompressionStream('gzip');
  const writer = inflater.writable.getWriter();
  // (a failure shows in the reading below)
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return new Uint8Array(await new Response(inflater.readable).arrayBuffer());
}

// Answers one message through reply(message, transfer).
async function handle(message, reply) {
  if (message.type === 'init') {
    for (const [name, text] of Object.entries(message.modules)) {
      compiled[name] = await WebAssembly.compile(await inflate(text));
    }
    reply({ type: 'ready' }, []);
    return;
  }
  const { id, name, args, files, environment, limit, labels, explained } = message;
  let result;
  try {
    // The first screens go to the page while the program still writes.
    const onFirst = (bytes) => reply({ type: 'first', id, bytes }, [bytes.buffer]);
    result = await run(compiled[name], name, args, new Map(files), { environment, limit, onFirst });
  } catch (thrown) {
    reply({ type: 'result', id, error: String(thrown?.message ?? thrown) }, []);
    return;
  }
  const output = { ...result.stdout, blockSize: BLOCK };
  const stderr = { ...result.stderr, blockSize: BLOCK };
  const index = indexOutput(output, labels);
  const written = [...result.written];
  // The line feeds of the file that the page explains, found here, off the
  // page's thread.
  const file = explained && new Map(files).get(explained);
  const feeds = file ? lineFeeds(file) : null;
  reply(
    {
      type: 'result',
      id,
      stdout: output,
      stderr,
      status: result.status,
      cut: result.cut,
      error: result.error,
      written,
      removed: result.removed,
      index,
      feeds,
    },
    [
      ...output.blocks.map((b) => b.buffer),
      ...stderr.blocks.map((b) => b.buffer),
      ...written.map(([, bytes]) => bytes.buffer),
      index.lineStarts.buffer,
      ...(feeds ? [feeds.buffer] : []),
    ].filter((buffer, i, all) => all.indexOf(buffer) === i),
  );
}

globalThis.mostrabyteWorker = { handle };
if (typeof WorkerGlobalScope !== 'undefined' && globalThis instanceof WorkerGlobalScope) {
  // A failure to start is told to the page, which waits for the worker.
  globalThis.onmessage = (event) =>
    handle(event.data, (message, transfer) => globalThis.postMessage(message, transfer)).catch((thrown) =>
      globalThis.postMessage({ type: 'failed', error: String(thrown?.message ?? thrown) }));
}
