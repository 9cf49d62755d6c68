// The current folder that the programs share: file names and their bytes,
// kept in the browser's own storage for the page (IndexedDB), so that a
// reload finds it again, and shared by every tab of the page (a change in
// one is told to the others). Where the browser gives no storage, the
// folder lives as long as the page.

const STORE = 'files';

function sameFiles(a, b) {
  if (a.size !== b.size) return false;
  for (const [name, bytes] of a) {
    const other = b.get(name);
    if (!other || other.length !== bytes.length || other.some((byte, i) => byte !== bytes[i])) return false;
  }
  return true;
}

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

// Returns the folder: { ready, kept(), list(), get(name), snapshot(), put,
// remove, apply, clear, onChange(fn) }; ready resolves once the kept
// files are there.
export function createFolder(name = 'mostrabyte') {
  const files = new Map();
  const listeners = [];
  let db = null;
  const channel = typeof BroadcastChannel === 'undefined' ? null : new BroadcastChannel(`${name}-folder`);
  const changed = (fromAnotherTab = false) => {
    for (const listener of listeners) listener({ fromAnotherTab });
  };

  async function load() {
    if (!db) return;
    const transaction = db.transaction(STORE, 'readonly');
    const store = transaction.objectStore(STORE);
    const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    files.clear();
    keys.forEach((key, i) => files.set(key, new Uint8Array(values[i])));
  }

  async function open() {
    try {
      if (typeof indexedDB === 'undefined') return;
      const opening = indexedDB.open(name, 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
      db = await request(opening);
      await load();
    } catch {
      db = null; // no storage here: the folder lives as long as the page
    }
    if (channel) {
      channel.onmessage = async () => {
        await load();
        changed(true);
      };
    }
    // A change that no message told of (WebKit gives pages opened from a
    // file no channel between tabs) is seen when the user comes back to the
    // tab, or to its window beside another.
    const reread = async () => {
      if (!db || writing) return;
      const before = new Map(files);
      await load();
      if (!sameFiles(before, files)) changed(true);
    };
    document.addEventListener('visibilitychange', () => document.visibilityState === 'visible' && reread());
    addEventListener('focus', reread);
  }

  // Writes the changes to the storage, then tells the other tabs.
  let writing = 0;
  async function keep(write) {
    writing++;
    try {
      await writeStored(write);
    } finally {
      writing--;
    }
    channel?.postMessage('changed');
  }
  async function writeStored(write) {
    if (db) {
      const transaction = db.transaction(STORE, 'readwrite');
      write(transaction.objectStore(STORE));
      await new Promise((resolve, reject) => {
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
      });
    }
  }

  const ready = open();
  return {
    ready,
    kept: () => db !== null,
    list: () => [...files].map(([file, bytes]) => ({ name: file, bytes }))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)),
    get: (file) => files.get(file),
    snapshot: () => new Map(files),
    async put(file, bytes) {
      files.set(file, bytes);
      changed();
      await keep((store) => store.put(bytes, file));
    },
    async remove(file) {
      files.delete(file);
      changed();
      await keep((store) => store.delete(file));
    },
    // What a run changed: the files it wrote, the names it removed.
    async apply(written, removed) {
      for (const [file, bytes] of written) files.set(file, bytes);
      for (const file of removed) files.delete(file);
      changed();
      await keep((store) => {
        for (const [file, bytes] of written) store.put(bytes, file);
        for (const file of removed) store.delete(file);
      });
    },
    async clear() {
      files.clear();
      changed();
      await keep((store) => store.clear());
    },
    onChange: (listener) => listeners.push(listener),
  };
}
