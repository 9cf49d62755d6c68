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
// wins; a write of this tab still on its way, or one that storage refused,
// is not undone by what storage held before it.

const FILES = 'files';
const STAMPS = 'stamps'; // name -> { generation, removed }; '' -> the counter
const COUNTER = '';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function done(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('the write was aborted'));
  });
}

const reasonOf = (thrown) => String(thrown?.message ?? thrown ?? 'the write was refused');

// Returns the folder: { ready, kept(), unkept(), list(), get(name), put,
// remove, apply, clear, onChange(fn), onRefused(fn), onWriting(fn) }
// (onWriting's fn gets the number of writes on their way to storage, at
// each change of it); ready resolves once
// the kept files are there. A change is made here at once, then written to
// storage; where storage refuses it, onRefused's fn gets the names and the
// reason, and the files stay here, said to be not kept.
export function createFolder(name = 'mostrabyte') {
  const files = new Map();
  const listeners = [];
  const refusals = [];
  const writers = [];
  let inFlight = 0;
  const counted = (step) => {
    inFlight += step;
    for (const writer of writers) writer(inFlight);
  };
  let db = null;
  const channel = typeof BroadcastChannel === 'undefined' ? null : new BroadcastChannel(`${name}-folder`);
  const changed = (fromAnotherTab = false) => {
    for (const listener of listeners) listener({ fromAnotherTab });
  };
  // What this tab knows of storage: the counter it read last, each file's
  // stamp; the names with a write on its way, the names storage refused.
  let seen = 0;
  const stamps = new Map();
  const writing = new Map(); // name -> writes on their way
  const unkept = new Set();

  async function open() {
    try {
      if (typeof indexedDB === 'undefined') return;
      const opening = indexedDB.open(name, 2);
      opening.onupgradeneeded = () => {
        const made = opening.result.objectStoreNames;
        if (!made.contains(FILES)) opening.result.createObjectStore(FILES);
        if (!made.contains(STAMPS)) opening.result.createObjectStore(STAMPS);
      };
      db = await request(opening);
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
    // A change that no message told of (WebKit gives pages opened from a
    // file no channel between tabs) is seen when the user comes back to the
    // tab, or to its window beside another.
    document.addEventListener('visibilitychange', () => document.visibilityState === 'visible' && refresh());
    addEventListener('focus', refresh);
  }

  // Reads what other tabs wrote since this tab last looked: the counter
  // alone where nothing changed.
  let refreshing = null;
  function refresh() {
    if (!db) return null;
    refreshing ??= read().finally(() => {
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
    const newer = [];
    let skipped = false;
    names.forEach((key, i) => {
      if (key === COUNTER || marks[i].generation <= (stamps.get(key) ?? 0)) return;
      if (writing.has(key)) skipped = true;
      else newer.push([key, marks[i]]);
    });
    let any = false;
    if (newer.length) {
      const store = db.transaction(FILES, 'readonly').objectStore(FILES);
      const got = await Promise.all(newer.map(([key, mark]) => (mark.removed ? null : request(store.get(key)))));
      newer.forEach(([key, mark], i) => {
        // (a write of this tab that began meanwhile is newer still)
        if (writing.has(key) || mark.generation <= (stamps.get(key) ?? 0)) {
          skipped = true;
          return;
        }
        stamps.set(key, mark.generation);
        unkept.delete(key);
        if (mark.removed || got[i] === undefined) files.delete(key);
        else files.set(key, new Uint8Array(got[i]));
        any = true;
      });
    }
    // A file left for this tab's own write to land is looked at again
    // once it has: that write may be the older one.
    if (skipped) recheck = true;
    else seen = Math.max(seen, generation);
    if (any) changed(true);
  }
  let recheck = false;

  // Writes changes (name to bytes, or null for a name removed) to storage,
  // each stamped with the next generation, then tells the other tabs.
  async function keep(changes) {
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
      const counting = stamped.get(COUNTER);
      counting.onsuccess = () => {
        generation = (counting.result ?? 0) + 1;
        stamped.put(generation, COUNTER);
        for (const [key, bytes] of changes) {
          if (bytes) store.put(bytes, key);
          else store.delete(key);
          stamped.put({ generation, removed: !bytes }, key);
        }
      };
      await done(transaction);
      for (const key of changes.keys()) {
        stamps.set(key, generation);
        unkept.delete(key);
      }
      if (generation === seen + 1) seen = generation;
      channel?.postMessage('changed');
    } catch (thrown) {
      const names = [...changes].filter(([, bytes]) => bytes).map(([key]) => key);
      for (const key of names) unkept.add(key);
      for (const refused of refusals) refused({ names, reason: reasonOf(thrown) });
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

  const change = (changes) => {
    if (changes.size === 0) return Promise.resolve();
    for (const [key, bytes] of changes) {
      if (bytes) files.set(key, bytes);
      else {
        files.delete(key);
        unkept.delete(key);
      }
    }
    changed();
    return keep(changes);
  };

  const ready = open();
  return {
    ready,
    // Whether the folder is kept in storage; unkept(): the names of files
    // here that storage refused to keep.
    kept: () => db !== null,
    unkept: () => [...unkept].sort(),
    list: () => [...files].map(([file, bytes]) => ({ name: file, bytes }))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)),
    get: (file) => files.get(file),
    put: (file, bytes) => change(new Map([[file, bytes]])),
    remove: (file) => change(new Map([[file, null]])),
    // What a run changed: the files it wrote, the names it removed.
    apply: (written, removed) => change(new Map([...written, ...removed.map((file) => [file, null])])),
    clear: () => change(new Map([...files.keys()].map((file) => [file, null]))),
    onChange: (listener) => listeners.push(listener),
    onRefused: (listener) => refusals.push(listener),
    onWriting: (listener) => writers.push(listener),
  };
}
