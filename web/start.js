// Starts the programs' worker while the page is still being read, ahead of
// the page's own script: of all the page's start, the worker takes longest
// to be ready. programs.js takes it over. Where anything of it is missing,
// the page's script starts the worker itself (or says what the browser
// lacks).
import { missingFeature, startWorker } from './start-worker.js';

const text = (id) => document.getElementById(id)?.textContent.trim();
const script = text('worker.js');
if (script && typeof Worker !== 'undefined' && !missingFeature()) {
  try {
    globalThis.mostrabyteStarted = startWorker(script, {
      Mostrabyte: text('Mostrabyte.wasm'),
      Preparadati: text('Preparadati.wasm'),
    });
  } catch {
    // (the page's script starts one)
  }
}
