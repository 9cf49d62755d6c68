// Records laid out as each target's compiler lays them out: sizes written
// down by hand from the targets' ABIs, then every offset and size of a
// table of structs held to the compilers themselves, as static assertions
// of C compiled for each target whose compiler this machine has (MinGW's
// for Windows, GCC's for ARM64 and s390x Linux, Clang's for WebAssembly and
// 32-bit x86 Linux, the host's for x86-64 Linux).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { layout, TARGETS } from '../model/records.js';

const f = (name, type, count) => ({ name, type, ...(count ? { count } : {}) });
// Structs of the course: padding before a field, at the end, nested,
// arrays, _Bool, long, long long.
const STRUCTS = {
  charDouble: [f('c', 'char'), f('d', 'double')],
  charLong: [f('c', 'char'), f('l', 'long')],
  wideThenChar: [f('w', 'long long'), f('c', 'char')],
  complexFloat: [f('re', 'float'), f('im', 'float')],
  complexDouble: [f('re', 'double'), f('im', 'double')],
  student: [f('name', 'char', 10), f('age', 'short'), f('mark', 'float'), f('passed', '_Bool')],
  nested: [f('tag', 'char'), f('point', { fields: [f('x', 'short'), f('y', 'double')] }), f('flags', 'unsigned char', 3)],
  mixed: [f('b', '_Bool'), f('u', 'unsigned long'), f('s', 'signed char'), f('ull', 'unsigned long long'),
    f('i', 'int', 2)],
};

test('sizes as the targets\' ABIs give them', () => {
  const sizes = (name) => Object.fromEntries(TARGETS.map((t) => [t.name, layout(STRUCTS[name], t.name).size]));
  const each = (win32, win64, linux64, wasm, linux32) => ({ 'i686-windows': win32, 'x86_64-windows': win64,
    'x86_64-linux': linux64, 'aarch64-linux': linux64, 's390x-linux': linux64, 'wasm32-wasi': wasm, 'i686-linux': linux32 });
  // double at 8 in a struct, but at 4 on 32-bit x86 Linux
  assert.deepEqual(sizes('charDouble'), each(16, 16, 16, 16, 12));
  // long: 4 bytes on Windows and WebAssembly, 8 on 64-bit Linux
  assert.deepEqual(sizes('charLong'), each(8, 8, 16, 8, 8));
  // the padding at the end, for an array of them
  assert.deepEqual(sizes('wideThenChar'), each(16, 16, 16, 16, 12));
  assert.deepEqual(sizes('complexFloat'), each(8, 8, 8, 8, 8));
  assert.deepEqual(sizes('complexDouble'), each(16, 16, 16, 16, 16));
  assert.deepEqual(sizes('student'), each(20, 20, 20, 20, 20));
  const student = layout(STRUCTS.student, 'i686-windows');
  assert.deepEqual(student.fields.map((field) => field.offset), [0, 10, 12, 16]);
  assert.deepEqual(student.padding, [{ offset: 17, size: 3 }]);
  const nested = layout(STRUCTS.nested, 'i686-linux');
  assert.deepEqual([nested.size, nested.fields.map((field) => field.offset)], [20, [0, 4, 16]]);
  assert.deepEqual(nested.padding, [{ offset: 1, size: 3 }, { offset: 19, size: 1 }]);
});

// The compiler of each target, where this machine has it: [command, ...its
// options] for a C file checked, not built.
function compilers() {
  const found = (command) => spawnSync('sh', ['-c', `command -v ${command}`]).status === 0;
  const clang = (target) => ['clang', `--target=${target}`];
  const table = {
    'i686-windows': ['i686-w64-mingw32-gcc'], 'x86_64-windows': ['x86_64-w64-mingw32-gcc'],
    'x86_64-linux': ['cc'], 'aarch64-linux': ['aarch64-linux-gnu-gcc'], 's390x-linux': ['s390x-linux-gnu-gcc'],
    'wasm32-wasi': clang('wasm32-wasi'), 'i686-linux': clang('i686-linux-gnu'),
  };
  return Object.entries(table).filter(([, [command]]) => found(command));
}

// C that asserts every size and offset of the table's structs as laid out
// for target.
function assertions(target) {
  const lines = ['#include <stddef.h>', '#include <stdbool.h>'];
  let nestedCount = 0;
  const declare = (name, fields) => {
    const members = fields.map((field) => {
      let type = field.type;
      if (typeof type !== 'string') {
        const inner = `inner${++nestedCount}`;
        declare(inner, type.fields);
        type = `struct ${inner}`;
      }
      return `  ${type} ${field.name}${field.count ? `[${field.count}]` : ''};`;
    });
    lines.push(`struct ${name} {`, ...members, '};');
    const laid = layout(fields, target);
    lines.push(`_Static_assert(sizeof(struct ${name}) == ${laid.size}, "sizeof ${name}");`);
    lines.push(`_Static_assert(_Alignof(struct ${name}) == ${laid.align}, "_Alignof ${name}");`);
    for (const field of laid.fields) {
      lines.push(`_Static_assert(offsetof(struct ${name}, ${field.name}) == ${field.offset}, "${name}.${field.name}");`);
    }
  };
  for (const [name, fields] of Object.entries(STRUCTS)) declare(name, fields);
  return `${lines.join('\n')}\n`;
}

test('every offset and size as the targets\' compilers lay them out', (t) => {
  const found = compilers();
  // (in CI, whose machine has every one of them, none may be missing)
  if (process.env.CI) assert.deepEqual(found.map(([target]) => target), TARGETS.map((target) => target.name));
  if (!found.length) t.skip('no C compiler here');
  const folder = mkdtempSync(join(tmpdir(), 'records-'));
  try {
    for (const [target, command] of found) {
      const source = join(folder, `${target}.c`);
      writeFileSync(source, assertions(target));
      const [program, ...options] = command;
      const checked = spawnSync(program, [...options, '-std=c11', '-fsyntax-only', '-Wall', '-Wextra', '-pedantic', '-Werror',
        source], { encoding: 'utf8' });
      assert.equal(checked.status, 0, `${target} (${command.join(' ')}): ${checked.stderr}`);
    }
  } finally {
    rmSync(folder, { recursive: true });
  }
});
