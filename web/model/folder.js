// The current folder that the programs share: file names and their bytes,
// kept in the browser's own storage for the page (IndexedDB), so that a
// reload finds it again, and shared by every tab of the page. Where the
// browser gives no storage, the folder lives as long as the page.
//
// Between tabs: every write to storage takes the next number of a counter
// kept beside the files (the generation), and stamps each file it writes
// or removes with it. A tab reads the counter alone when it is told of a
// change, or comes back to the front; where it moved on, it reads the
// stamps and then only the files stamped since. Per file, the newest write
// wins; a write of this tab still on its way is not undone by what storage
// held before it. No DOM: the page calls refresh() when its tab comes back
// to the front (a change that no message told of: WebKit gives pages
// opened from a file no channel between tabs).

const FILES = 'files';
const STAMPS = 'stamps'; // name -> { generation, removed }; '' -> the counter
const COUNTER = '';
const VERSION = 2;

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

// A transaction's end; refused, with the reason that storage gave (at its
// quota a request fails, then the transaction is aborted with that error).
function done(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = (event) => reject(transaction.error ?? event.target?.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('the write was aborted'));
  });
}

const reasonOf = (thrown) => String(thrown?.message ?? thrown ?? 'the write was refused');

// The stamps stored that this tab has still to read: those newer than the
// ones it knows, but for names with a write of this tab on its way (newer
// still, or looked at again once it has landed: skipped).
export function newerStamps(stored, known, writing) {
  const newer = [];
  let skipped = false;
  for (const [key, mark] of stored) {
    if (key === COUNTER || mark.generation <= (known.get(key) ?? 0)) continue;
    if (writing.has(key)) skipped = true;
    else newer.push([key, mark]);
  }
  return { newer, skipped };
}

// The counter this tab has read after its own write took generation: moved
// on only where no other tab's write came between (that write is then
// still to be read).
export const seenAfterWrite = (seen, generation) => (generation === seen + 1 ? generation : seen);

// Returns the folder: { ready, kept(), unkept(), list(), get(name), put,
// remove, apply, clear, refresh(), onChange(fn), onRefused(fn),
// onWriting(fn), onStorage(fn) }; ready resolves once the kept files are
// there. A change is made here at once, then written to storage; where
// storage refuses it, onRefused's fn gets { names, restored, reason }: the
// files written stay here, said to be not kept (names); the files removed
// are back, since storage still holds them (restored). onWriting's fn gets
// the number of writes on their way to storage, at each change of it.
// onStorage's fn is told 'blocked' while an older tab of the page holds
// the storage (this tab waits for it), and 'released' where a newer one
// asked for it: this tab lets it go, and keeps nothing more.
// storage and channel are the browser's, or a test's.
export function createFolder({
  name = 'mostrabyte',
  storage = globalThis.indexedDB,
  channel = typeof BroadcastChannel === 'undefined' ? null : new BroadcastChannel(`${name}-folder`),
} = {}) {
  const files = new Map();
  const listeners = { change: [], refused: [], writing: [], storage: [] };
  const tell = (kind, what) => {
    for (const listener of listeners[kind]) listener(what);
  };
  let inFlight = 0;
  const counted = (step) => {
    inFlight += step;
    tell('writing', inFlight);
  };
  let db = null;
  let released = false;
  // What this tab knows of storage: the counter it read last, each file's
  // stamp; the names with a write on its way, the names storage refused.
  let seen = 0;
  const stamps = new Map();
  const writing = new Map(); // name -> writes on their way
  const unkept = new Set();

  async function open() {
    try {
      if (!storage) return;
      const opening = storage.open(name, VERSION);
      opening.onupgradeneeded = () => {
        const made = opening.result.objectStoreNames;
        if (!made.contains(FILES)) opening.result.createObjectStore(FILES);
        if (!made.contains(STAMPS)) opening.result.createObjectStore(STAMPS);
      };
      opening.onblocked = () => tell('storage', 'blocked');
      db = await request(opening);
      // A newer page's tab asks for the storage: let it have it.
      db.onversionchange = () => {
        db.close();
        db = null;
        released = true;
        tell('storage', 'released');
      };
      const transaction = db.transaction([FILES, STAMPS], 'readonly');
      const store = transaction.objectStore(FILES);
      const stamped = transaction.objectStore(STAMPS);
      const [keys, values, names, marks] = await Promise.all([
        request(store.getAllKeys()), request(store.getAll()),
        request(stamped.getAllKeys()), request(stamped.getAll())]);
      // (a file put here while storage opened is newer than its stored one)
      keys.forEach((key, i) => writing.has(key) || files.set(key, new Uint8Array(values[i])));
      names.forEach((key, i) => (key === COUNTER ? (seen = marks[i]) : stamps.set(key, marks[i].generation)));
    } catch {
      db = null; // no storage here: the folder lives as long as the page
    }
    if (channel) channel.onmessage = () => refresh();
    if (files.size) tell('change', { fromAnotherTab: false });
  }

  // Reads what other tabs wrote since this tab last looked: the counter
  // alone where nothing changed. Asked again while it reads, it reads once
  // more afterwards (what it was told of may have come after its read of
  // the counter).
  let refreshing = null;
  let again = false;
  function refresh() {
    if (!db) return Promise.resolve();
    if (refreshing) {
      again = true;
      return refreshing;
    }
    refreshing = (async () => {
      do {
        again = false;
        try {
          await read();
        } catch {
          // (storage let go meanwhile, or failed: the next look tries again)
        }
      } while (again && db);
    })().finally(() => {
      refreshing = null;
    });
    return refreshing;
  }
  async function read() {
    const transaction = db.transaction(STAMPS, 'readonly');
    const stamped = transaction.objectStore(STAMPS);
    const generation = (await request(stamped.get(COUNTER))) ?? 0;
    if (generation === seen) return;
    const [names, marks] = await Promise.all([request(stamped.getAllKeys()), request(stamped.getAll())]);
    const found = newerStamps(names.map((key, i) => [key, marks[i]]), stamps, writing);
    let { skipped } = found;
    let any = false;
    if (found.newer.length) {
      const store = db.transaction(FILES, 'readonly').objectStore(FILES);
      const got = await Promise.all(found.newer.map(([key, mark]) => (mark.removed ? null : request(store.get(key)))));
      // (a write of this tab that began meanwhile is newer still)
      const bytesOf = new Map(found.newer.map(([key], i) => [key, got[i]]));
      const still = newerStamps(found.newer, stamps, writing);
      skipped ||= still.skipped;
      for (const [key, mark] of still.newer) {
        const bytes = bytesOf.get(key);
        stamps.set(key, mark.generation);
        unkept.delete(key);
        if (mark.removed || bytes === undefined) files.delete(key);
        else files.set(key, new Uint8Array(bytes));
        any = true;
      }
    }
    // A file left for this tab's own write to land is looked at again
    // once it has: that write may be the older one.
    if (skipped) recheck = true;
    else seen = Math.max(seen, generation);
    if (any) tell('change', { fromAnotherTab: true });
  }
  let recheck = false;

  // Writes changes (name to bytes, or null for a name removed) to storage,
  // each stamped with the next generation, then tells the other tabs.
  // before: what the removed names were here (their bytes, and whether
  // they were kept), put back where storage refuses the removal.
  async function keep(changes, before) {
    for (const key of changes.keys()) writing.set(key, (writing.get(key) ?? 0) + 1);
    counted(1);
    try {
      // (a change made while storage opens is written once it is open)
      await ready;
      if (!db) return;
      const transaction = db.transaction([FILES, STAMPS], 'readwrite');
      const store = transaction.objectStore(FILES);
      const stamped = transaction.objectStore(STAMPS);
      let generation = 0;
      let thrown = null;
      const counting = stamped.get(COUNTER);
      counting.onsuccess = () => {
        try {
          generation = (counting.result ?? 0) + 1;
          stamped.put(generation, COUNTER);
          for (const [key, bytes] of changes) {
            if (bytes) store.put(bytes, key);
            else store.delete(key);
            stamped.put({ generation, removed: !bytes }, key);
          }
        } catch (error) {
          // (refused at once, as a value that cannot be stored)
          thrown = error;
          transaction.abort();
        }
      };
      await done(transaction).catch((error) => {
        throw thrown ?? error;
      });
      for (const key of changes.keys()) {
        stamps.set(key, generation);
        unkept.delete(key);
      }
      seen = seenAfterWrite(seen, generation);
      channel?.postMessage('changed');
    } catch (thrown) {
      refused(changes, before, thrown);
    } finally {
      for (const key of changes.keys()) {
        const left = writing.get(key) - 1;
        if (left) writing.set(key, left);
        else writing.delete(key);
      }
      if (recheck && writing.size === 0) {
        recheck = false;
        refresh();
      }
      counted(-1);
    }
  }

  // Storage refused changes: what was written stays here, not kept; what
  // was removed is back (storage still holds it), unless this tab changed
  // it again meanwhile.
  function refused(changes, before, thrown) {
    const names = [];
    const restored = [];
    for (const [key, bytes] of changes) {
      if (bytes) {
        unkept.add(key);
        names.push(key);
      } else if (before.has(key) && writing.get(key) === 1 && !files.has(key)) {
        const { bytes: old, wasUnkept } = before.get(key);
        files.set(key, old);
        if (wasUnkept) unkept.add(key);
        restored.push(key);
      }
    }
    if (restored.length) tell('change', { fromAnotherTab: false });
    tell('refused', { names, restored, reason: reasonOf(thrown) });
  }

  const change = (changes) => {
    if (changes.size === 0) return Promise.resolve();
    const before = new Map();
    for (const [key, bytes] of changes) {
      if (bytes) files.set(key, bytes);
      else {
        if (files.has(key)) before.set(key, { bytes: files.get(key), wasUnkept: unkept.has(key) });
        files.delete(key);
        unkept.delete(key);
      }
    }
    tell('change', { fromAnotherTab: false });
    return keep(changes, before);
  };

  const ready = open();
  return {
    ready,
    // Whether the folder is kept in storage; unkept(): the names of files
    // here that storage refused to keep.
    kept: () => db !== null,
    released: () => released,
    unkept: () => [...unkept].sort(),
    list: () => [...files].map(([file, bytes]) => ({ name: file, bytes }))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)),
    get: (file) => files.get(file),
    put: (file, bytes) => change(new Map([[file, bytes]])),
    remove: (file) => change(new Map([[file, null]])),
    // What a run changed: the files it wrote, the names it removed.
    apply: (written, removed) => change(new Map([...written, ...removed.map((file) => [file, null])])),
    clear: () => change(new Map([...files.keys()].map((file) => [file, null]))),
    refresh,
    onChange: (listener) => listeners.change.push(listener),
    onRefused: (listener) => listeners.refused.push(listener),
    onWriting: (listener) => listeners.writing.push(listener),
    onStorage: (listener) => listeners.storage.push(listener),
  };
}
