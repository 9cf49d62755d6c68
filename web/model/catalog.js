// What Mostrabyte offers, from catalog.json (which the suite holds equal to
// the viewer's own tables): the selections, the table's number and the
// dump's sections.
import catalog from '../../catalog.json' with { type: 'json' };

export { catalog };
export const SELECTIONS = catalog.selections;
export const TABLE = catalog.table;
