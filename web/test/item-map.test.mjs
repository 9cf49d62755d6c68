// The map of a dump against the layout's own list of items: every item
// stands where the layout puts it, and the item found at its place is it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { catalog } from '../model/catalog.js';
import { dumpLines, items } from '../model/dump-layout.js';
import { itemAt, mapDump, placeOf, stepCell, stepItem } from '../model/item-map.js';
import { randomBytes } from './files.mjs';

test('every item where the layout puts it, and found there again', () => {
  const files = [
    new Uint8Array(0), Uint8Array.of(0x41), Uint8Array.of(0x41, 0x0a, 0x42), Uint8Array.of(0x0a),
    Uint8Array.of(0x0a, 0x0a, 0x0a, 0x0a, 0x0a), randomBytes(9, 1), randomBytes(257, 2, 5),
    randomBytes(1023, 3, 3), randomBytes(4099, 4),
  ];
  for (const bytes of files) {
    for (const { number } of catalog.selections) {
      const map = mapDump(catalog, number, bytes);
      assert.equal(map.lineCount, dumpLines(catalog, number, bytes).length);
      for (const item of items(catalog, number, bytes)) {
        const place = placeOf(map, item.section, item.index);
        assert.deepEqual([place.line, place.column], [item.line, item.column],
          `${bytes.length} bytes as ${number}, ${item.label} item ${item.index}`);
        const found = itemAt(map, item.line, item.column);
        assert.deepEqual([found?.section, found?.index], [item.section, item.index]);
      }
    }
  }
});

test('nothing is found on a header, a label or a line of dashes', () => {
  const map = mapDump(catalog, 5, Uint8Array.of(0x43, 0x49, 0x41, 0x4f, 0x44, 0x49, 0x41, 0x4f));
  for (const [line, column] of [[0, 0], [1, 5], [3, 3], [5, 10], [3, 40]]) assert.equal(itemAt(map, line, column), null);
});

// The keyboard's cursor: from the first item, Right reaches every item of
// the dump in order and Left comes back; Down and Up cross from section to
// section and reach the first and last items; Home and End are those; no
// step leaves the dump.
test('the cursor reaches every item from the first, and back', () => {
  const key = (c) => `${c.section}:${c.index}`;
  for (const bytes of [Uint8Array.of(0x41), randomBytes(9, 1), randomBytes(257, 2, 5), randomBytes(31, 5, 4)]) {
    for (const { number } of catalog.selections) {
      const map = mapDump(catalog, number, bytes);
      const all = [...items(catalog, number, bytes)].map((item) => `${item.section}:${item.index}`);
      const first = stepItem(map, null, 'right');
      assert.equal(key(first), all[0]);
      assert.equal(key(stepItem(map, null, 'end')), all.at(-1), `${number}: End goes to the last item`);
      assert.equal(key(stepItem(map, first, 'home')), all[0]);
      const seen = [key(first)];
      let at = first;
      for (let i = 1; i < all.length; i++) seen.push(key(at = stepItem(map, at, 'right')));
      assert.deepEqual(seen, all, `${bytes.length} bytes as ${number}: Right`);
      assert.equal(key(stepItem(map, at, 'right')), all.at(-1), 'past the last item');
      assert.equal(key(stepItem(map, at, 'down')), all.at(-1), 'below the last item');
      for (let i = all.length - 2; i >= 0; i--) assert.equal(key(at = stepItem(map, at, 'left')), all[i]);
      assert.equal(key(stepItem(map, at, 'left')), all[0], 'before the first item');
      assert.equal(key(stepItem(map, at, 'up')), all[0], 'above the first item');
      // Down alone visits every section that has items, in order, and ends
      // on the last row; Up alone comes back to the first row.
      const sections = [...new Set(all.map((k) => k.split(':')[0]))];
      const visited = new Set([first.section]);
      at = first;
      for (let i = 0; i < all.length; i++) {
        const from = at;
        at = stepItem(map, at, 'down');
        visited.add(at.section);
        if (at.section !== from.section) {
          assert.ok(at.index < map.sections[at.section].perLine, `${number}: Down lands on the next section's first line`);
          const back = stepItem(map, at, 'up');
          assert.equal(back.section, from.section, `${number}: Up goes back`);
        }
      }
      assert.deepEqual([...visited].map(String), sections, `${number}: Down`);
      const section = map.sections[at.section];
      assert.ok(at.index >= Math.floor((section.count - 1) / section.perLine) * section.perLine);
      for (let i = 0; i < all.length; i++) at = stepItem(map, at, 'up');
      assert.equal(at.section, first.section);
      assert.ok(at.index < map.sections[at.section].perLine);
      // A page is that many rows.
      assert.deepEqual(stepItem(map, first, 'pageDown', 3),
        stepItem(map, stepItem(map, stepItem(map, first, 'down'), 'down'), 'down'));
    }
  }
});

test('the cursor over the table\'s cells', () => {
  assert.deepEqual(stepCell(null, 'right', 14, 16), { row: 0, column: 0 });
  assert.deepEqual(stepCell(null, 'end', 14, 16), { row: 13, column: 15 });
  assert.deepEqual(stepCell({ row: 0, column: 15 }, 'right', 14, 16), { row: 1, column: 0 });
  assert.deepEqual(stepCell({ row: 1, column: 0 }, 'left', 14, 16), { row: 0, column: 15 });
  assert.deepEqual(stepCell({ row: 13, column: 15 }, 'right', 14, 16), { row: 13, column: 15 });
  assert.deepEqual(stepCell({ row: 0, column: 3 }, 'up', 14, 16), { row: 0, column: 3 });
  assert.deepEqual(stepCell({ row: 4, column: 3 }, 'pageDown', 14, 16), { row: 13, column: 3 });
});

// A line feed in the ASCII section breaks its item's line: the "] " that
// starts the next line is still that item's, and the next item follows it.
test('the tail of a line feed\'s item is that item', () => {
  const bytes = Uint8Array.of(0x41, 0x0a, 0x42, 0x43, 0x0a, 0x0a, 0x44, 0x45, 0x46);
  for (const selection of [1, 14]) {
    const map = mapDump(catalog, selection, bytes);
    const s = map.sections.findIndex((section) => section.reading === 'char');
    for (let k = 0; k < map.sections[s].count; k++) {
      const place = placeOf(map, s, k);
      if (!place.text.includes('\n')) continue;
      for (const column of [0, 1]) {
        const found = itemAt(map, place.line + 1, column);
        assert.deepEqual([found?.section, found?.index], [s, k], `item ${k}, column ${column} of its tail`);
      }
      const after = itemAt(map, place.line + 1, 2);
      if (k + 1 < map.sections[s].count) assert.deepEqual([after?.section, after?.index], [s, k + 1]);
    }
  }
});
