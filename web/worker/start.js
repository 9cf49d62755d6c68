// Starts the programs' worker while the page is still being read, ahead of
// the page's own script and of the modules' texts: of all the page's start,
// the worker takes longest to be ready, and it starts its script while the
// page reads the rest (hand-over.js then gives it the modules). programs.js
// takes it over. Where anything of it is missing, the page's script starts
// the worker itself (or says what the browser lacks).
import { missingFeature, startWorker } from './start-worker.js';

const script = document.getElementById('worker.js')?.textContent.trim();
if (script && typeof Worker !== 'undefined' && !missingFeature()) {
  try {
    globalThis.mostrabyteStarted = startWorker(script);
  } catch {
    // (the page's script starts one)
  }
}
