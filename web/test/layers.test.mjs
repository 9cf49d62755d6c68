// The page's layers, as its folders draw them: model/ holds the pure
// modules (no DOM, tested under Node), importing only each other; rooms/
// the DOM rooms, of which no panel imports another; worker/ the programs'
// worker and its client; main.js alone joins the rooms.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { test } from 'node:test';

const pageDir = new URL('../', import.meta.url);
const modulesOf = (dir) => readdirSync(new URL(`${dir}/`, pageDir)).filter((name) => name.endsWith('.js'))
  .map((name) => [name, [...readFileSync(new URL(`${dir}/${name}`, pageDir), 'utf8')
    .matchAll(/^import [^;]*? from '([^']+)'/gms)].map((m) => m[1])]);

test('a model imports models alone, and names no DOM', () => {
  for (const [name, imports] of modulesOf('model')) {
    for (const path of imports) {
      assert.ok(path.startsWith('./') || path === '../../catalog.json', `model/${name} imports ${path}`);
    }
    const text = readFileSync(new URL(`model/${name}`, pageDir), 'utf8');
    assert.doesNotMatch(text, /\bdocument\.|\bwindow\.|addEventListener\(/, `model/${name} uses the DOM`);
  }
});

test('a panel imports no panel, and no room the worker', () => {
  const panels = ['console-panel.js', 'folder-panel.js', 'lesson-panel.js', 'records-panel.js', 'teach.js',
    'writer-panel.js'];
  for (const [name, imports] of modulesOf('rooms')) {
    for (const path of imports) {
      assert.ok(!panels.some((panel) => path.endsWith(`/${panel}`)), `rooms/${name} imports ${path}`);
      assert.ok(!path.includes('worker/'), `rooms/${name} imports ${path}`);
    }
  }
});
