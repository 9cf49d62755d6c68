// The folder between tabs, over an IndexedDB of the tests' own (the
// fake-indexeddb package, as the page's packages install it): each tab a
// folder of its own on one storage, told of the others' writes only when a
// case calls refresh() (as a message from another tab, or coming back to
// the tab, would).
//
//   WEB_NODE_MODULES=build/wasm32-wasi/web/packages/node_modules node --test web/test/folder.test.mjs
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { createFolder } from '../model/folder.js';

const modules = process.env.WEB_NODE_MODULES;
const fake = modules ? await import(pathToFileURL(join(modules, 'fake-indexeddb', 'build', 'esm', 'index.js')).href)
  : null;
const skip = fake ? false : 'WEB_NODE_MODULES is not set (the page\'s packages, with fake-indexeddb)';

const bytes = (...values) => new Uint8Array(values);
const tab = (storage) => createFolder({ storage, channel: null });
async function tabs(storage, count) {
  const made = Array.from({ length: count }, () => tab(storage));
  await Promise.all(made.map((folder) => folder.ready));
  return made;
}
// What promise gives, or a failure where it gives nothing for a while.
function within(promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`never: ${what}`)), 2000);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}
// The next change of the folder that fits.
const changeOf = (folder, fits) => within(new Promise((resolve) => {
  folder.onChange((what) => fits(what) && resolve(what));
}), 'the change');
const opened = (opening) => within(new Promise((resolve, reject) => {
  opening.onsuccess = () => resolve(opening.result);
  opening.onerror = () => reject(opening.error);
}), 'the storage opened');

// Storage refusing every write while on: at once, as a value it cannot
// store ('throw'), or as at its quota, the transaction aborted ('abort').
function refusing(how) {
  const { put } = fake.IDBObjectStore.prototype;
  fake.IDBObjectStore.prototype.put = function refused(...args) {
    if (how === 'throw') throw new DOMException('the quota is reached', 'QuotaExceededError');
    const made = put.apply(this, args);
    this.transaction.abort();
    return made;
  };
  return () => {
    fake.IDBObjectStore.prototype.put = put;
  };
}

test('a tab reads another\'s write that landed before its own', { skip }, async () => {
  const [a, b] = await tabs(new fake.IDBFactory(), 2);
  await b.put('File_T_char.dat', bytes(1));
  await a.put('File_T_string.dat', bytes(2));
  await a.refresh();
  assert.deepEqual(a.get('File_T_char.dat'), bytes(1));
});

test('a file put in before storage opens keeps its new bytes, here and in storage', { skip }, async () => {
  const storage = new fake.IDBFactory();
  const [first] = await tabs(storage, 1);
  await first.put('File_NI_int.dat', bytes(1, 1));
  const late = tab(storage);
  const writing = late.put('File_NI_int.dat', bytes(2, 2, 2));
  await late.ready;
  await writing;
  assert.deepEqual(late.get('File_NI_int.dat'), bytes(2, 2, 2));
  const [after] = await tabs(storage, 1);
  assert.deepEqual(after.get('File_NI_int.dat'), bytes(2, 2, 2));
});

test('this tab\'s write, landing while it reads another tab\'s, is not undone by the older one', { skip },
  async () => {
    const storage = new fake.IDBFactory();
    const [a, b] = await tabs(storage, 2);
    await b.put('File_NI_int.dat', bytes(0xb));
    // a's write begins while its read of b's file is on its way
    const { get } = fake.IDBObjectStore.prototype;
    let writing = null;
    fake.IDBObjectStore.prototype.get = function reading(...args) {
      const made = get.apply(this, args);
      if (this.name === 'files' && !writing) writing = a.put('File_NI_int.dat', bytes(0xa));
      return made;
    };
    try {
      await a.refresh();
    } finally {
      fake.IDBObjectStore.prototype.get = get;
    }
    await writing;
    assert.deepEqual(a.get('File_NI_int.dat'), bytes(0xa));
    const [after] = await tabs(storage, 1);
    assert.deepEqual(after.get('File_NI_int.dat'), bytes(0xa));
  });

test('a file left for this tab\'s own write is looked at again once that write is over', { skip }, async () => {
  const [a, b] = await tabs(new fake.IDBFactory(), 2);
  await b.put('File_NI_int.dat', bytes(0xb));
  // a reads while its own write of the same file is on its way, and
  // storage refuses that write: the file storage holds is then b's
  const restore = refusing('throw');
  const changed = changeOf(a, (what) => what.fromAnotherTab);
  try {
    const reading = a.refresh();
    await a.put('File_NI_int.dat', bytes(0xa));
    await reading;
  } finally {
    restore();
  }
  await changed;
  assert.deepEqual(a.get('File_NI_int.dat'), bytes(0xb));
  assert.deepEqual(a.unkept(), []);
});

test('a change told while the tab reads is read after that read', { skip }, async () => {
  const [a, b] = await tabs(new fake.IDBFactory(), 2);
  await b.put('File_T_char.dat', bytes(1));
  const reading = a.refresh();
  // b writes again while a reads, and tells it once its write is in
  await b.put('File_NI_int.dat', bytes(2));
  const told = a.refresh();
  await Promise.all([reading, told]);
  assert.deepEqual(a.get('File_T_char.dat'), bytes(1));
  assert.deepEqual(a.get('File_NI_int.dat'), bytes(2));
});

for (const how of ['throw', 'abort']) {
  test(`storage refusing (${how}): a write stays here, not kept; a removal is undone, said`, { skip }, async () => {
    const storage = new fake.IDBFactory();
    const [a] = await tabs(storage, 1);
    await a.put('File_NI_int.dat', bytes(1, 2));
    const refusals = [];
    a.onRefused((what) => refusals.push(what));
    const restore = refusing(how);
    try {
      await a.put('File_NI_NegShort.dat', bytes(0xfe, 0xff));
      assert.deepEqual(a.unkept(), ['File_NI_NegShort.dat']);
      await a.remove('File_NI_int.dat');
    } finally {
      restore();
    }
    assert.deepEqual(a.get('File_NI_int.dat'), bytes(1, 2), 'a removal that storage refused is undone');
    assert.deepEqual(refusals.map(({ names, restored }) => [names, restored]),
      [[['File_NI_NegShort.dat'], []], [[], ['File_NI_int.dat']]]);
    assert.ok(refusals.every(({ reason }) => reason.length > 0));
    // A file not kept, then removed, is no longer named as not kept.
    a.remove('File_NI_NegShort.dat');
    assert.deepEqual(a.unkept(), []);
    const [after] = await tabs(storage, 1);
    assert.deepEqual(after.list().map(({ name }) => name), ['File_NI_int.dat']);
  });
}

test('a refused removal puts back no older bytes over a file put again since, and a file never kept stays unkept',
  { skip }, async () => {
    const storage = new fake.IDBFactory();
    const [a] = await tabs(storage, 1);
    await a.put('File_NI_int.dat', bytes(1, 2));
    // (the removal alone refused: the put that follows it is kept)
    const { delete: remove } = fake.IDBObjectStore.prototype;
    fake.IDBObjectStore.prototype.delete = function refused(...args) {
      fake.IDBObjectStore.prototype.delete = remove;
      const made = remove.apply(this, args);
      this.transaction.abort();
      return made;
    };
    const restored = [];
    a.onRefused((what) => restored.push(...what.restored));
    await Promise.all([a.remove('File_NI_int.dat'), a.put('File_NI_int.dat', bytes(9))]);
    fake.IDBObjectStore.prototype.delete = remove;
    assert.deepEqual(a.get('File_NI_int.dat'), bytes(9));
    assert.deepEqual(restored, []);
    const [after] = await tabs(storage, 1);
    assert.deepEqual(after.get('File_NI_int.dat'), bytes(9));
    // a file that storage would not keep, then would not remove: back, and
    // still said not kept
    const restore = refusing('abort');
    try {
      await a.put('File_NI_NegShort.dat', bytes(0xfe, 0xff));
      await a.remove('File_NI_NegShort.dat');
    } finally {
      restore();
    }
    assert.deepEqual(a.get('File_NI_NegShort.dat'), bytes(0xfe, 0xff));
    assert.deepEqual(a.unkept(), ['File_NI_NegShort.dat']);
  });

test('an older tab lets a newer page have the storage; a tab that waits for one says so', { skip }, async () => {
  const storage = new fake.IDBFactory();
  const [a] = await tabs(storage, 1);
  const told = [];
  a.onStorage((what) => told.push(what));
  // a newer page asks for the storage: a lets it go
  (await opened(storage.open('mostrabyte', 3))).close();
  assert.deepEqual(told, ['released']);
  assert.equal(a.kept(), false);
  // an older page's tab that holds the storage and does not let it go
  const old = new fake.IDBFactory();
  const holding = await opened(old.open('mostrabyte', 1));
  const waiting = createFolder({ storage: old, channel: null });
  const blocked = [];
  waiting.onStorage((what) => blocked.push(what));
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.deepEqual(blocked, ['blocked']);
  holding.close();
  await within(waiting.ready, 'the folder ready');
  assert.equal(waiting.kept(), true);
});
