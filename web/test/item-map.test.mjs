// The map of a dump against the layout's own list of items: every item
// stands where the layout puts it, and the item found at its place is it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { catalog } from '../catalog.js';
import { dumpLines, items } from '../dump-layout.js';
import { itemAt, mapDump, placeOf } from '../item-map.js';

function randomBytes(size, seed, feeds = 0) {
  const bytes = new Uint8Array(size);
  let x = seed;
  for (let i = 0; i < size; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 23;
    if (feeds && x % feeds === 0) bytes[i] = 0x0a;
  }
  return bytes;
}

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
