// The page's side of the programs: starts the worker (from the script that
// the page carries), hands it the two modules, and runs one program at a
// time there. Stop ends the worker and starts a new one; the folder lives
// on the page, so a stopped run changes nothing. Where the browser has no
// workers, the same code runs on the page.

// The page carries its worker's script as text, and the modules as base-85
// text of their gzip-compressed bytes, which the worker inflates.

import { handOver, listen, startWorker } from './start-worker.js';

export { carriedPrograms, missingFeature } from './start-worker.js';

const reason = (thrown) => String(thrown?.message ?? thrown);

// The phases of the worker's work as marks of the page's own timeline,
// named mostrabyte:…, so that a browser's tools show them beside the
// page's (where the engine takes a measure's start and end).
function markPhases(phases = []) {
  for (const [name, start, end] of phases) {
    try {
      performance.measure(`mostrabyte:${name}`,
        { start: start - performance.timeOrigin, end: end - performance.timeOrigin });
    } catch {
      // (an engine without User Timing's options: no mark)
    }
  }
}

// workerScript: the worker's script; modules: name to the compressed
// module text. Returns { ready, run(request), stop() }.
export function createPrograms(workerScript, modules) {
  let worker = null;
  let local = null; // the worker's code on the page, where there are no workers
  let ready = null;
  // The run waiting for its answer: { id, resolve, onFirst, posted }. Every
  // run gets one answer, once: its result, { stopped: true } or { error }.
  let pending = null;
  let nextId = 1;

  const settle = (answer) => {
    const { resolve } = pending;
    pending = null;
    resolve(answer);
  };
  const answer = (message) => {
    if (!pending || message.id !== pending.id) return; // a run that is over
    if (message.type === 'first') pending.onFirst?.(message.bytes);
    else if (message.type === 'result') settle(message);
  };

  async function start() {
    if (typeof Worker === 'undefined') {
      const element = document.createElement('script');
      element.textContent = workerScript;
      document.head.append(element);
      local = globalThis.mostrabyteWorker;
      await local.handle({ type: 'init', modules }, () => {});
      return;
    }
    // The first worker is the one that the page started as it was read.
    const started = globalThis.mostrabyteStarted ?? startWorker(workerScript, modules);
    delete globalThis.mostrabyteStarted;
    handOver(started, modules);
    worker = started.worker;
    await new Promise((resolve, reject) => {
      listen(started, (event) => {
        if (event.type === 'message') {
          markPhases(event.data.phases);
          if (event.data.type === 'ready') resolve();
          else if (event.data.type === 'failed') reject(new Error(event.data.error));
          else answer(event.data);
        } else if (event.type === 'error') {
          // A worker that fails outside a run's own answer fails the run
          // that waits (or its start), and a new one takes its place.
          const error = event.message || 'the worker failed';
          reject(new Error(error));
          if (pending?.posted) {
            settle({ type: 'result', id: pending.id, error });
            restart();
          }
        } else if (pending?.posted) {
          // (an answer that could not be read here)
          settle({ type: 'result', id: pending.id, error: 'its answer could not be read' });
        }
      });
    });
  }

  function restart() {
    worker?.terminate();
    worker = null;
    ready = start();
    ready.catch(() => {}); // (said by the run that waits for it)
  }

  ready = start();

  return {
    get ready() {
      return ready;
    },
    // request: { name, args, files: Map, environment, limit, errorLimit,
    // labels, explained, onFirst(bytes) }. Resolves with the result, { stopped:
    // true } after stop(), or { error } where the run could not be had.
    run({ onFirst, ...request }) {
      if (pending) return Promise.reject(new Error('a program is running already'));
      const id = nextId++;
      const result = new Promise((resolve) => {
        pending = { id, resolve, onFirst, posted: false };
      });
      const mine = pending;
      const message = { type: 'run', id, ...request, files: [...request.files] };
      ready.then(
        () => {
          if (pending !== mine) return; // stopped while the programs started
          mine.posted = true;
          const failed = (thrown) => answer({ type: 'result', id, error: reason(thrown) });
          if (!local) {
            try {
              worker.postMessage(message);
            } catch (thrown) {
              failed(thrown);
            }
            return;
          }
          // (the folder's own bytes stay the page's: the run gets a copy, as
          // through a worker)
          const copied = { ...message, files: message.files.map(([file, bytes]) => [file, bytes.slice()]) };
          local.handle(copied, (reply) => answer(reply)).catch(failed);
        },
        (thrown) => {
          if (pending === mine) settle({ type: 'result', id, error: reason(thrown) });
        },
      );
      return result;
    },
    // Ends the running program, or the run that waits for the programs to
    // start: it is answered { stopped: true }. A worker that ran it goes,
    // and a new one comes. (On the page itself a program cannot be ended:
    // its answer is only left unheard.)
    stop() {
      if (!pending) return false;
      const { posted } = pending;
      settle({ stopped: true });
      if (posted && !local) restart();
      return true;
    },
  };
}
