// What Mostrabyte offers, from catalog.json (which the suite holds equal to
// the viewer's own tables): the selections, the table's number and the
// dump's sections.
import catalog from '../catalog.json' with { type: 'json' };

export { catalog };
export const SELECTIONS = catalog.selections;
export const TABLE = catalog.table;

export function selectionOf(number) {
  return SELECTIONS.find((selection) => selection.number === number);
}

// The sections that the dump of a selection shows, in order.
export function sectionsFor(number, from = catalog) {
  const selection = from.selections.find((s) => s.number === number);
  if (!selection) return [];
  return from.sections.filter((s) => s.shownFor === 'all' || s.shownFor === selection.writtenBy);
}
