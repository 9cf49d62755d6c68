// The programs' worker: compiles the two modules once, then runs one
// program per message, off the page's main thread, and indexes its output.
// It keeps no folder: each run gets the files and gives back the folder as
// the run left it. Where the page has no workers, it runs this same code
// itself, through globalThis.mostrabyteWorker.
import { base85Bytes } from '../model/base85.js';
import { lineFeeds } from '../model/item-map.js';
import { indexOutput } from '../model/output-index.js';
import { BLOCK, now, run } from './runner.js';

const compiled = {};
// When this script began to run: the worker's own start, for the page's
// timeline.
const begun = now();

// base-85 text of gzip-compressed bytes, back to the bytes. They are
// written into the inflater itself: a Blob's stream cannot be read in a
// worker of WebKitGTK.
async function inflate(text) {
  const bytes = base85Bytes(text);
  if (!bytes) throw new Error('the module\'s text is not base 85');
  const inflater = new DecompressionStream('gzip');
  const writer = inflater.writable.getWriter();
  // (a failure shows in the reading below)
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return new Uint8Array(await new Response(inflater.readable).arrayBuffer());
}

// The folder a run gets, name to bytes: each file's bytes go to the WASI
// library's file as they are, with no copy (they are the worker's own).
const ownBuffer = (bytes) =>
  (bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes.buffer : bytes);

// One run, its whole answer: the program's run, the index of its output, the
// line feeds of the file explained, and the posting of the result. Whatever
// fails in any of them is that run's error.
async function runOne(message, reply) {
  const { id, name, args, files, environment, limit, errorLimit, labels, explained } = message;
  const folder = new Map(files);
  // The first screens go to the page while the program still writes.
  const onFirst = (bytes) => reply({ type: 'first', id, bytes }, [bytes.buffer]);
  const given = new Map([...folder].map(([file, bytes]) => [file, ownBuffer(bytes)]));
  const started = now();
  const result = await run(compiled[name], name, args, given, { environment, limit, errorLimit, onFirst });
  const ran = now();
  const output = { ...result.stdout, blockSize: BLOCK };
  const stderr = { ...result.stderr, blockSize: BLOCK };
  const index = indexOutput(output, labels);
  const phases = [[`instance of ${name}`, ...result.instantiated], [`run ${name}`, started, ran],
    [`index ${name}`, ran, now()]];
  const written = [...result.written];
  // The line feeds of the file that the page explains, found here, off the
  // page's thread.
  const file = explained && folder.get(explained);
  const feeds = file ? lineFeeds(file) : null;
  reply(
    {
      type: 'result',
      id,
      stdout: output,
      stderr,
      status: result.status,
      cut: result.cut,
      errorCut: result.errorCut,
      error: result.error,
      written,
      removed: result.removed,
      index,
      feeds,
      phases,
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

// Answers one message through reply(message, transfer). Its phases (name,
// start, end) go with the answer, for the page to mark.
async function handle(message, reply) {
  if (message.type === 'init') {
    const names = Object.keys(message.modules);
    const phases = [['worker script', begun, begun], ['modules handed over', now(), now()]];
    const modules = await Promise.all(names.map(async (name) => {
      const start = now();
      const bytes = await inflate(message.modules[name]);
      const inflated = now();
      const module = await WebAssembly.compile(bytes);
      phases.push([`inflate ${name}`, start, inflated], [`compile ${name}`, inflated, now()]);
      return module;
    }));
    names.forEach((name, i) => {
      compiled[name] = modules[i];
    });
    reply({ type: 'ready', phases }, []);
    return;
  }
  try {
    await runOne(message, reply);
  } catch (thrown) {
    reply({ type: 'result', id: message.id, error: String(thrown?.message ?? thrown) }, []);
  }
}

globalThis.mostrabyteWorker = { handle };
if (typeof WorkerGlobalScope !== 'undefined' && globalThis instanceof WorkerGlobalScope) {
  // A failure to start is told to the page, which waits for the worker; a
  // run's own failure is its answer (above).
  globalThis.onmessage = (event) =>
    handle(event.data, (message, transfer) => globalThis.postMessage(message, transfer)).catch((thrown) =>
      globalThis.postMessage(event.data.type === 'init'
        ? { type: 'failed', error: String(thrown?.message ?? thrown) }
        : { type: 'result', id: event.data.id, error: String(thrown?.message ?? thrown) }));
}
