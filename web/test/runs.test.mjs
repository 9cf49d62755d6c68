// The console's runs: one at a time, each event of its own run, and what
// the console shows always one run's.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createRuns, statusOf } from '../model/runs.js';

const output = (name) => ({ stdout: name });

test('one run at a time; Running and the status line follow the runs', () => {
  const runs = createRuns();
  assert.deepEqual(statusOf(runs), { state: 'none' });
  const five = runs.start('Mostrabyte 5');
  assert.equal(runs.start('Mostrabyte 6'), null, 'a second press is a second run');
  assert.deepEqual(statusOf(runs), { state: 'running' });
  assert.equal(runs.shown(), null, 'nothing shown before the run shows anything');
  const shown = runs.result(five.id, { status: 1 }, output('five'));
  assert.equal(runs.running(), null);
  assert.deepEqual(statusOf(runs), { state: 'ended', status: 1 });
  assert.equal(shown.run, five);
  assert.ok(shown.complete);
  // A new run: still running while the old output is shown; the status line
  // says running, not the old status.
  const six = runs.start('Mostrabyte 6');
  assert.notEqual(six.id, five.id);
  assert.deepEqual(statusOf(runs), { state: 'running' });
  assert.equal(runs.shown().run, five);
  runs.result(six.id, { status: null }, output('six'));
  assert.deepEqual(statusOf(runs), { state: 'ended', status: null });
  // A program that traps ends with its error and no exit status.
  const seven = runs.start('Mostrabyte 7');
  runs.result(seven.id, { status: null, error: 'unreachable' }, output('seven'));
  assert.deepEqual(statusOf(runs), { state: 'trapped', error: 'unreachable' });
});

test('Stop: the stopped run is shown with its first screens, and nothing of it comes later', () => {
  const runs = createRuns();
  const five = runs.start('Mostrabyte 5');
  runs.result(five.id, { status: 0 }, output('five'));
  const fifteen = runs.start('Mostrabyte 15');
  const first = runs.first(fifteen.id, output('first screens'));
  assert.equal(first.run, fifteen);
  assert.equal(first.complete, false);
  const stopped = runs.stop();
  assert.equal(stopped.run, fifteen);
  assert.equal(stopped.output.stdout, 'first screens', 'what had been shown is the stopped run\'s');
  assert.notEqual(stopped, first, 'a new showing, so that work put off for the first screens is dropped');
  assert.ok(runs.current(stopped) && !runs.current(first));
  assert.deepEqual(statusOf(runs), { state: 'stopped' });
  // What the stopped run still sends is refused.
  assert.equal(runs.first(fifteen.id, output('late')), null);
  assert.equal(runs.result(fifteen.id, { status: 0 }, output('late')), null);
  assert.equal(runs.fail(fifteen.id, 'late'), null);
  assert.equal(runs.shown(), stopped);
  assert.equal(runs.stop(), null, 'nothing runs to be stopped');
});

test('Stop before the first screens shows nothing of the old run nor of the stopped one', () => {
  const runs = createRuns();
  const five = runs.start('Mostrabyte 5');
  runs.result(five.id, { status: 0 }, output('five'));
  const fifteen = runs.start('Mostrabyte 15');
  const stopped = runs.stop();
  assert.equal(stopped.run, fifteen);
  assert.equal(stopped.output, null);
});

test('a failed run is shown as failed, and the next one runs', () => {
  const runs = createRuns();
  const five = runs.start('Mostrabyte 5');
  runs.first(five.id, output('first'));
  const failed = runs.fail(five.id, 'DataCloneError');
  assert.equal(failed.run.error, 'DataCloneError');
  assert.equal(failed.output, null);
  assert.deepEqual(statusOf(runs), { state: 'failed' });
  assert.equal(runs.result(five.id, { status: 0 }, output('late')), null);
  const again = runs.start('Mostrabyte 5');
  assert.ok(again);
  assert.ok(runs.result(again.id, { status: 0 }, output('five')));
});

test('a run that was stopped then another: only the new run\'s events count', () => {
  const runs = createRuns();
  const fifteen = runs.start('Mostrabyte 15');
  runs.stop();
  const five = runs.start('Mostrabyte 5');
  assert.equal(runs.first(fifteen.id, output('old first')), null);
  assert.equal(runs.result(fifteen.id, { status: 0 }, output('old')), null);
  assert.equal(runs.running(), five);
  const shown = runs.result(five.id, { status: 0 }, output('five'));
  assert.equal(shown.run.commandLine, 'Mostrabyte 5');
  assert.equal(runs.shown().output.stdout, 'five');
});
