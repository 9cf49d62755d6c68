// Starts the programs' worker while the page is still being read, ahead of
// the page's own script: of all the page's start, the worker takes longest
// to be ready. programs.js takes it over. Where anything of it is missing,
// the page's script starts the worker itself (or says what the browser
// lacks).
import { carriedPrograms, missingFeature, startWorker } from './start-worker.js';

const carried = carriedPrograms();
if (carried && typeof Worker !== 'undefined' && !missingFeature()) {
  try {
    globalThis.mostrabyteStarted = startWorker(carried.script, carried.modules);
  } catch {
    // (the page's script starts one)
  }
}
