// A room that the page as built carries compressed, run on its first use
// (build.mjs puts a loader that calls this one in the place of
// on-demand.js). The rooms' scripts are inflated together from the text of
// one element, the first time one is wanted; a room's style goes into the
// page, and its script is run as one of the page's scripts (the security
// policy holds the hashes of both).
// It takes the modules it shares with the page's script from shared (so
// that those are in the page once, and are the same modules), and hands
// over its exports; the rooms' texts, carried beside them, join the page's
// table when the first of them is wanted.
import { base85Bytes } from '../model/base85.js';
import { addTexts } from '../model/texts.js';

// The text of gzip-compressed bytes in base 85, inflated by the browser.
async function inflated(text) {
  const bytes = base85Bytes(text);
  if (!bytes) throw new Error('the rooms\' text is not base 85');
  const inflater = new DecompressionStream('gzip');
  const writer = inflater.writable.getWriter();
  // (a failure shows in the reading below)
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return new Response(inflater.readable).text();
}

// The rooms' scripts, by name, once inflated (null again after a failure,
// so that the next room asked for tries anew).
let carried = null;

// The rooms, from the page's element; a failure is an error whose unpacked
// is false, its message the reason.
async function unpacked() {
  try {
    const { texts, rooms } = JSON.parse(await inflated(document.getElementById('rooms.json').textContent));
    addTexts(texts);
    return rooms;
  } catch (error) {
    carried = null;
    throw Object.assign(new Error(String(error?.message ?? error)), { unpacked: false });
  }
}

// The exports of the room carried under that name.
export async function runCarried(id, shared) {
  carried ??= unpacked();
  const { script: text, style } = (await carried)[id];
  if (style) {
    const element = document.createElement('style');
    element.textContent = style;
    document.head.append(element);
  }
  let room = null;
  globalThis.mostrabyteShared = shared;
  globalThis.mostrabyteLoaded = (exports) => {
    room = exports;
  };
  const element = document.createElement('script');
  element.textContent = text;
  document.head.append(element);
  element.remove();
  delete globalThis.mostrabyteShared;
  delete globalThis.mostrabyteLoaded;
  if (!room) throw new Error(`the script of ${id} did not run`);
  return room;
}
