// Starts the programs' worker from the script that the page carries and
// hands it the modules. What the worker says (its messages, its errors) is
// kept, in order, until the page listens: the page's first worker is
// started by start.js while the page is still being read, before the
// page's own script can listen.

// What the page lacks to run the programs at all, or null.
export function missingFeature() {
  if (typeof WebAssembly === 'undefined') return 'WebAssembly';
  if (typeof DecompressionStream === 'undefined') return 'DecompressionStream';
  return null;
}

// The worker's script and the modules, as the page carries them (by the
// ids that the build gives them), or null where the page carries none.
export function carriedPrograms() {
  const text = (id) => document.getElementById(id)?.textContent.trim();
  const script = text('worker.js');
  if (!script) return null;
  return { script, modules: { Mostrabyte: text('Mostrabyte.wasm'), Preparadati: text('Preparadati.wasm') } };
}

// A worker started from script: { worker, early, listener, handed }; the
// modules handed to it now, or later (handOver) where the page has not
// been read so far yet.
export function startWorker(script, modules = null) {
  const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
  const worker = new Worker(url);
  performance.mark('mostrabyte:worker made');
  // (let go once the worker has said anything: by then its script is read,
  // where an engine reads it later than the worker is made)
  let revoked = false;
  const revoke = () => {
    if (!revoked) URL.revokeObjectURL(url);
    revoked = true;
  };
  const started = { worker, early: [], listener: null, handed: false };
  for (const kind of ['message', 'error', 'messageerror']) {
    worker[`on${kind}`] = (event) => {
      revoke();
      if (kind === 'error') event.preventDefault(); // (told by the page)
      if (started.listener) started.listener(event);
      else started.early.push(event);
    };
  }
  if (modules) handOver(started, modules);
  return started;
}

// The modules handed to a started worker, once.
export function handOver(started, modules) {
  if (started.handed) return;
  started.handed = true;
  started.worker.postMessage({ type: 'init', modules });
}

// Where the page now listens to a started worker.
export function listen(started, listener) {
  started.listener = listener;
  for (const event of started.early.splice(0)) listener(event);
}
