// Mostrabyte run aside, unseen: for the lesson's answers (a worksheet's key,
// a quiz), on an exercise's own file, by a worker of its own made when first
// needed, so that the console and the folder are left as they are.
import { catalog } from '../model/catalog.js';
import { bytesOf } from '../model/output-index.js';
import { createPrograms } from './programs.js';

// carried: the programs' script and modules (programs.js); locale(): the
// programs' locale for the page's language.
export function createAside(carried, locale) {
  let programs = null;
  const fileOf = (selection) => catalog.selections.find((s) => s.number === selection).file;
  return {
    // Mostrabyte on a selection, its file the bytes given: its standard
    // output's bytes.
    async answer(selection, bytes) {
      programs ??= createPrograms(carried.script, carried.modules);
      const answer = await programs.run({
        name: 'Mostrabyte', args: [String(selection)], files: new Map([[fileOf(selection), bytes]]),
        environment: [`LANG=${locale()}`], limit: 1 << 20, errorLimit: 1 << 16,
        labels: catalog.sections.map((s) => s.label),
      });
      if (answer.error || answer.stopped) throw new Error(answer.error ?? 'stopped');
      return bytesOf(answer.stdout, 0, answer.stdout.size);
    },
  };
}
