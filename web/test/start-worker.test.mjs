// The programs' worker, started before the page's script listens: what it
// says meanwhile (its "ready" first of all) reaches the page once it does,
// in order, and what it says after goes straight through.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { handOver, listen, startWorker } from '../worker/start-worker.js';

// A worker that answers its modules at once, as one started early may
// before the page listens.
class EarlyWorker {
  constructor() {
    EarlyWorker.made = this;
  }
  postMessage(message) {
    if (message.type !== 'init') return;
    this.onmessage({ type: 'message', data: { type: 'phases' } });
    this.onmessage({ type: 'message', data: { type: 'ready' } });
  }
  terminate() {}
}

test('what the worker says before the page listens is heard, in order, then the rest', () => {
  globalThis.Worker = EarlyWorker;
  try {
    const started = startWorker('self.onmessage = () => {};', { Mostrabyte: '', Preparadati: '' });
    const heard = [];
    listen(started, (event) => heard.push(event.data?.type ?? event.type));
    assert.deepEqual(heard, ['phases', 'ready']);
    EarlyWorker.made.onmessage({ type: 'message', data: { type: 'result' } });
    assert.deepEqual(heard, ['phases', 'ready', 'result']);
    const errors = [];
    EarlyWorker.made.onerror({ type: 'error', preventDefault: () => errors.push('prevented') });
    assert.deepEqual(heard, ['phases', 'ready', 'result', 'error']);
    assert.deepEqual(errors, ['prevented']);
  } finally {
    delete globalThis.Worker;
  }
});

test('a worker started before the modules are read gets them once, when they are handed over', () => {
  const posted = [];
  globalThis.Worker = class {
    postMessage(message) {
      posted.push(message.type);
    }
  };
  try {
    const started = startWorker('self.onmessage = () => {};');
    assert.deepEqual(posted, []);
    handOver(started, { Mostrabyte: '', Preparadati: '' });
    handOver(started, { Mostrabyte: '', Preparadati: '' });
    assert.deepEqual(posted, ['init']);
  } finally {
    delete globalThis.Worker;
  }
});
