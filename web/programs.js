// The page's side of the programs: starts the worker (from the script that
// the page carries), hands it the two modules, and runs one program at a
// time there. Stop ends the worker and starts a new one; the folder lives
// on the page, so a stopped run changes nothing. Where the browser has no
// workers, the same code runs on the page.

// The page carries its worker's script as text, and the modules as base64
// text of their gzip-compressed bytes, which the worker inflates.

// What the page lacks to run the programs at all, or null.
export function missingFeature() {
  if (typeof WebAssembly === 'undefined') return 'WebAssembly';
  if (typeof DecompressionStream === 'undefined') return 'DecompressionStream';
  return null;
}

// workerScript: the worker's script; modules: name to the compressed
// module text. Returns { ready, run(request), stop(), busy() }.
export function createPrograms(workerScript, modules) {
  let worker = null;
  let local = null; // the worker's code on the page, where there are no workers
  let ready = null;
  let pending = null; // { id, resolve }
  let nextId = 1;

  const answer = (message) => {
    if (message.type === 'first' && pending && message.id === pending.id) {
      pending.onFirst?.(message.bytes);
    } else if (message.type === 'result' && pending && message.id === pending.id) {
      const { resolve } = pending;
      pending = null;
      resolve(message);
    }
  };

  async function start() {
    const script = workerScript;
    if (typeof Worker === 'undefined') {
      const element = document.createElement('script');
      element.textContent = script;
      document.head.append(element);
      local = globalThis.mostrabyteWorker;
      await local.handle({ type: 'init', modules }, () => {});
      return;
    }
    const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    await new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        if (event.data.type === 'ready') resolve();
        else if (event.data.type === 'failed') reject(new Error(event.data.error));
        else answer(event.data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        if (pending) answer({ type: 'result', id: pending.id, error: event.message || 'the worker failed' });
        reject(new Error(event.message || 'the worker failed'));
      };
      worker.postMessage({ type: 'init', modules });
    });
  }

  ready = start();

  return {
    ready,
    busy: () => pending !== null,
    // request: { name, args, files: Map, environment, limit, labels,
    // onFirst(bytes) }. Resolves with the result, or { stopped: true } after
    // stop().
    async run({ onFirst, ...request }) {
      await ready;
      if (pending) throw new Error('a program is running already');
      const id = nextId++;
      const message = { type: 'run', id, ...request, files: [...request.files] };
      const result = new Promise((resolve) => {
        pending = { id, resolve, onFirst };
      });
      if (local) local.handle(message, (reply) => answer(reply));
      else worker.postMessage(message);
      return result;
    },
    // Ends the running program: the worker goes, a new one comes.
    stop() {
      if (!pending || local) return;
      worker.terminate();
      const { resolve } = pending;
      pending = null;
      resolve({ stopped: true });
      ready = start();
    },
  };
}
