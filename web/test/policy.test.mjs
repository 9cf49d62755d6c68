// The built page's security policy: only the page's own inline scripts (its
// module and the worker's starter), the worker's script (run on the page
// where there are no workers), the rooms that it loads on first use
// (carried compressed, each with its style) and its style run, each by
// its hash; nothing inline
// else, no base, no form target. WEB_PAGE names the built page.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import { base85Bytes } from '../model/base85.js';

const page = readFileSync(process.env.WEB_PAGE, 'utf8');
const policy = page.match(/http-equiv="Content-Security-Policy"\s+content="([^"]*)"/)[1];
const directives = new Map(policy.split(';').map((part) => {
  const [name, ...values] = part.trim().split(/\s+/);
  return [name, values];
}));
const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
const elements = (tag, attributes) =>
  [...page.matchAll(new RegExp(`<${tag}${attributes}>([\\s\\S]*?)</${tag}>`, 'g'))].map((m) => m[1]);

test('scripts and style run by their hashes alone', () => {
  assert.ok(!policy.includes('unsafe-inline'), policy);
  const scripts = directives.get('script-src');
  const modules = elements('script', ' type="module"');
  assert.equal(modules.length, 1);
  // (the worker's starter, and the hand-over of its modules)
  const starters = elements('script', '');
  assert.equal(starters.length, 2);
  const worker = elements('script', ' type="text/plain" id="worker.js"');
  assert.equal(worker.length, 1);
  const rooms = Object.values(JSON.parse(gunzipSync(base85Bytes(
    elements('script', ' type="text/plain" id="rooms.json"')[0])).toString()).rooms);
  assert.ok(rooms.length >= 1);
  assert.deepEqual(scripts.filter((s) => s.startsWith("'sha256-")).sort(),
    [hash(modules[0]), ...starters.map(hash), hash(worker[0]), ...rooms.map((room) => hash(room.script))].sort());
  const styles = elements('style', '');
  assert.equal(styles.length, 1);
  assert.deepEqual(directives.get('style-src').sort(),
    [hash(styles[0]), ...rooms.filter((room) => room.style).map((room) => hash(room.style))].sort());
});

test('nothing else: no base, no form target, no requests', () => {
  for (const [name, value] of [['default-src', "'none'"], ['base-uri', "'none'"], ['form-action', "'none'"],
    ['connect-src', "'none'"]]) {
    assert.deepEqual(directives.get(name), [value], name);
  }
  // (a script element that holds "</script", in any case, would end early)
  for (const text of elements('script', '[^>]*')) assert.ok(!/<\/script/i.test(text));
});
