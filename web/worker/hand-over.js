// Hands the worker that start.js started the modules, as soon as the page
// has read their texts.
import { carriedPrograms, handOver } from './start-worker.js';

const started = globalThis.mostrabyteStarted;
const carried = started && carriedPrograms();
if (carried) handOver(started, carried.modules);
