// The console's echo of a command line, as a POSIX shell would read it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { commandLine, shellQuote } from '../model/command-line.js';

const CASES = [
  ['5', '5'], ['', "''"], [' 5abc', "' 5abc'"], ["'5'", `"'5'"`], ['--version', '--version'],
  ['a b', "'a b'"], ["it's $HOME", `"it's \\$HOME"`], ['"`\\', `'"\`\\'`], ["'\"", `"'\\""`],
  ["a'`true`", `"a'\\\`true\\\`"`],
];

test('each argument quoted as a shell would read it back', () => {
  for (const [arg, want] of CASES) assert.equal(shellQuote(arg), want, JSON.stringify(arg));
  assert.equal(commandLine('Mostrabyte', []), 'Mostrabyte');
});

test('the shell reads each quoted argument back as it was', () => {
  for (const [arg] of CASES) {
    const back = execFileSync('sh', ['-c', `printf %s ${shellQuote(arg)}`], { encoding: 'utf8' });
    assert.equal(back, arg);
  }
});
