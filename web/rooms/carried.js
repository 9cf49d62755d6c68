// A room that the page as built carries compressed, run on its first use
// (build.mjs puts a loader that calls this one in the place of
// on-demand.js). Its script is inflated from the text of its element, then
// run as one of the page's scripts, whose hash the security policy holds.
// It takes the modules it shares with the page's script from shared (so
// that those are in the page once, and are the same modules), and hands
// over its exports and its texts, which join the page's table.
import { addTexts } from '../model/texts.js';

// The text of base64 gzip-compressed bytes, inflated by the browser.
async function inflated(base64) {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const inflater = new DecompressionStream('gzip');
  const writer = inflater.writable.getWriter();
  // (a failure shows in the reading below)
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return new Response(inflater.readable).text();
}

// The exports of the room carried as the element of that id.
export async function runCarried(id, shared) {
  const text = await inflated(document.getElementById(id).textContent);
  let room = null;
  globalThis.mostrabyteShared = shared;
  globalThis.mostrabyteLoaded = (exports, texts) => {
    addTexts(texts);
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
