// Where each item of a dump stands, and which item stands at a place, found
// from the layout and the file's bytes by arithmetic, so that a file of
// millions of items needs no list of them: the line of a section's label,
// the items' rows, and, in the ASCII section, the line-feed bytes that
// break a line inside their items. Lines and columns count from 0, in
// characters of the output as a terminal that takes UTF-8 shows it (each
// byte of the ASCII section is one character there, as it is one byte in
// a file).
import { itemText, shownSections } from './dump-layout.js';

const LINE_FEED = 0x0a;

function lowerBound(sorted, value) {
  let lo = 0;
  let hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid] < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The offsets of the line-feed bytes of a file, in order: counted first,
// so that a file of line feeds alone takes one typed array, not a list of
// millions of numbers.
export function lineFeeds(data) {
  let count = 0;
  for (let at = data.indexOf(LINE_FEED); at >= 0; at = data.indexOf(LINE_FEED, at + 1)) count++;
  const feeds = new Uint32Array(count);
  for (let at = data.indexOf(LINE_FEED), i = 0; at >= 0; at = data.indexOf(LINE_FEED, at + 1)) feeds[i++] = at;
  return feeds;
}

// The map of the dump of bytes as selection; feeds, if given, are the
// file's line feeds, found already (by the page's worker, say).
export function mapDump(catalog, selection, bytes, feeds = null) {
  const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  feeds ??= lineFeeds(data);
  // The header: a rule, the file's line, a rule. Items start where the
  // continuation leaves a line (past the label); an ASCII item is its
  // template with one character for "%c", and after a line feed's item the
  // line starts with the rest of that template.
  const ruleLines = catalog.headerRule.split('\n').length - 1;
  const indent = catalog.continuation.length - 1;
  const sections = [];
  let line = 2 * ruleLines + 1;
  for (const section of shownSections(catalog, selection)) {
    const count = Math.floor(data.byteLength / section.width);
    const rows = Math.max(1, Math.ceil(count / section.perLine));
    const char = section.reading === 'char';
    const breaks = char ? lowerBound(feeds, count) : 0;
    const after = char ? section.template.length - section.template.indexOf('%c') - 2 : 0;
    sections.push({ ...section, index: sections.length, count, firstLine: line, lines: rows + breaks, indent,
      charWidth: char ? section.template.length - 1 : 0, afterFeed: after });
    line += rows + breaks + 1; // and the section end's line of dashes
  }
  return { data, view, feeds, sections, lineCount: line, selection };
}

// The line and column of item k of section s, and its text.
export function placeOf(map, s, k) {
  const section = map.sections[s];
  const { perLine } = section;
  const row = Math.floor(k / perLine);
  const first = row * perLine;
  const text = itemText(section, map.view, k);
  if (section.reading === 'char') {
    const before = lowerBound(map.feeds, k); // line feeds among items 0 .. k-1
    const line = section.firstLine + row + before;
    // After a line-feed item of the same row, the line starts with "] ".
    const feedOfRow = before > 0 && map.feeds[before - 1] >= first ? map.feeds[before - 1] : -1;
    const { charWidth, afterFeed, indent } = section;
    const column = feedOfRow >= 0 ? afterFeed + charWidth * (k - feedOfRow - 1) : indent + charWidth * (k - first);
    return { section: s, index: k, line, column, text };
  }
  let column = section.indent;
  for (let j = first; j < k; j++) column += itemText(section, map.view, j).length;
  return { section: s, index: k, line: section.firstLine + row, column, text };
}

// The item whose text covers the place (its trailing space included), or
// null: { section, index, line, column, text }.
export function itemAt(map, line, column) {
  const section = map.sections.findLast((s) => s.firstLine <= line);
  if (!section || line >= section.firstLine + section.lines || section.count === 0) return null;
  const s = section.index;
  const covers = (place) => {
    const feed = place.text.indexOf('\n');
    if (feed < 0) return place.line === line && column >= place.column && column < place.column + place.text.length;
    return (place.line === line && column >= place.column && column < place.column + feed) ||
      (place.line + 1 === line && column < place.text.length - feed - 1);
  };
  let k;
  if (section.reading === 'char') {
    // The first item whose line is at or past this one.
    let lo = 0;
    let hi = section.count;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (placeOf(map, s, mid).line < line) lo = mid + 1;
      else hi = mid;
    }
    k = Math.max(0, lo - 1);
  } else {
    k = (line - section.firstLine) * section.perLine;
  }
  for (let j = k; j < Math.min(section.count, k + section.perLine + 2); j++) {
    const place = placeOf(map, s, j);
    if (covers(place)) return place;
  }
  return null;
}

// The items of every section that read any of the bytes from offset to
// offset + size - 1: for each section, the first and last index.
export function itemsOverBytes(map, offset, size) {
  return map.sections.map((section) => {
    const first = Math.floor(offset / section.width);
    const last = Math.min(section.count - 1, Math.floor((offset + size - 1) / section.width));
    return { section: section.index, first, last: first <= last ? last : -1 };
  });
}

// The keyboard's cursor, one step: from item { section, index } by move
// (left, right, up, down, home, end, pageUp, pageDown; screen: the lines a
// page moves by) to the item it lands on, across the sections as they
// follow each other, never past the first or the last item of the dump.
// Left and right go item by item, on from a section's last item to the next
// section's first; up and down by a row, on from a section's last row to
// the next section's first in the same column (or its last item, where
// that row is shorter). null cursor: the first item.
export function stepItem(map, cursor, move, screen = 1) {
  const shown = map.sections.filter((s) => s.count > 0);
  if (!shown.length) return null;
  const first = { section: shown[0].index, index: 0 };
  const last = { section: shown.at(-1).index, index: shown.at(-1).count - 1 };
  if (move === 'end') return last;
  if (!cursor || move === 'home') return first;
  const at = shown.findIndex((s) => s.index === cursor.section);
  const section = shown[at];
  const { perLine, count } = section;
  switch (move) {
    case 'left':
      if (cursor.index > 0) return { section: section.index, index: cursor.index - 1 };
      return at > 0 ? { section: shown[at - 1].index, index: shown[at - 1].count - 1 } : cursor;
    case 'right':
      if (cursor.index < count - 1) return { section: section.index, index: cursor.index + 1 };
      return at < shown.length - 1 ? { section: shown[at + 1].index, index: 0 } : cursor;
    case 'down': {
      if (cursor.index + perLine < count) return { section: section.index, index: cursor.index + perLine };
      const row = Math.floor(cursor.index / perLine);
      if (row < Math.floor((count - 1) / perLine)) return { section: section.index, index: count - 1 };
      if (at === shown.length - 1) return cursor;
      const next = shown[at + 1];
      return { section: next.index, index: Math.min(cursor.index % perLine, next.perLine - 1, next.count - 1) };
    }
    case 'up': {
      if (cursor.index >= perLine) return { section: section.index, index: cursor.index - perLine };
      if (at === 0) return cursor;
      const before = shown[at - 1];
      const lastRow = Math.floor((before.count - 1) / before.perLine) * before.perLine;
      const column = Math.min(cursor.index % perLine, before.perLine - 1);
      return { section: before.index, index: Math.min(lastRow + column, before.count - 1) };
    }
    case 'pageDown':
    case 'pageUp': {
      let moved = cursor;
      for (let i = 0; i < Math.max(1, screen); i++) moved = stepItem(map, moved, move === 'pageDown' ? 'down' : 'up');
      return moved;
    }
    default:
      return cursor;
  }
}

// The same over the cells of the character table, rows × columns: a row
// at a time for up and down, a page to the first or last row.
export function stepCell(cell, move, rows, columns) {
  if (move === 'end') return { row: rows - 1, column: columns - 1 };
  if (!cell || move === 'home') return { row: 0, column: 0 };
  const clamp = (value, most) => Math.min(most, Math.max(0, value));
  const index = cell.row * columns + cell.column;
  switch (move) {
    case 'left':
    case 'right': {
      const next = clamp(index + (move === 'left' ? -1 : 1), rows * columns - 1);
      return { row: Math.floor(next / columns), column: next % columns };
    }
    case 'up': return { row: clamp(cell.row - 1, rows - 1), column: cell.column };
    case 'down': return { row: clamp(cell.row + 1, rows - 1), column: cell.column };
    case 'pageUp': return { row: 0, column: cell.column };
    case 'pageDown': return { row: rows - 1, column: cell.column };
    default: return cell;
  }
}
