// Records laid out as each target's compiler lays them out: sizes written
// down by hand from the targets' ABIs, then every offset and size of a
// table of structs held to the compilers themselves, as static assertions
// of C compiled for each target whose compiler this machine has (MinGW's
// for Windows, GCC's for ARM64 and s390x Linux, Clang's for WebAssembly and
// 32-bit x86 Linux, the host's for x86-64 Linux); and the program that the
// page shows for records of each of a table of structs, built for each
// target and run there (Wine, qemu-user, Node), printing what the page
// says of the layout and writing the bytes that the page writes.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { recordProgram } from '../model/c-program.js';
import { differences, layout, layoutLines, parseStruct, readRecords, sizeFault, TARGETS } from '../model/records.js';
import { readAsRecords, recordValues } from '../model/records-read.js';
import { t as text } from '../model/texts.js';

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

// Whether a compiler is there whole, for its target: a C file that takes
// the C library's headers compiles with it (a compiler without its target's
// C library, as clang is without wasi-libc, is left out, with the reason
// said in the test's log).
const probed = new Map();
function compiles(t, target, command, link = false) {
  const key = `${command.join(' ')}${link ? ' linked' : ''}`;
  if (!probed.has(key)) {
    const folder = mkdtempSync(join(tmpdir(), 'probe-'));
    try {
      const source = join(folder, 'probe.c');
      writeFileSync(source, '#include <stdio.h>\n#include <stddef.h>\n#include <stdbool.h>\n' +
        'int main(void) { return puts("") < 0; }\n');
      const [program, ...options] = command;
      const done = spawnSync(program, [...options, '-std=c11', ...(link ? ['-o', join(folder, 'probe')] : ['-fsyntax-only']),
        source], { encoding: 'utf8' });
      probed.set(key, done.error ? String(done.error.message) : done.status === 0 ? null
        : done.stderr.trim().split('\n')[0]);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }
  const reason = probed.get(key);
  if (reason) t.diagnostic(`left out: ${target} by ${command.join(' ')}: ${reason}`);
  return reason === null;
}

// The compiler of each target, where this machine has it whole: [command,
// ...its options] for a C file checked, not built.
function compilers(t) {
  const found = (command) => spawnSync('sh', ['-c', `command -v ${command}`]).status === 0;
  const clang = (target) => ['clang', `--target=${target}`];
  const table = {
    'i686-windows': ['i686-w64-mingw32-gcc'], 'x86_64-windows': ['x86_64-w64-mingw32-gcc'],
    'x86_64-linux': ['cc'], 'aarch64-linux': ['aarch64-linux-gnu-gcc'], 's390x-linux': ['s390x-linux-gnu-gcc'],
    'wasm32-wasi': clang('wasm32-wasi'), 'i686-linux': clang('i686-linux-gnu'),
  };
  return Object.entries(table).filter(([target, command]) => found(command[0]) && compiles(t, target, command));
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
  const found = compilers(t);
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

// Structs as a learner declares them, with records of values: padding
// before a field and at the end, nested, arrays (a string that fills one
// whole, without its zero), _Bool, long, long long and their limits.
const RECORDS = [
  // (a char of all ones as a character: -1 on a signed char, 255 on ARM64's
  // and s390x's unsigned one, FF in every file)
  ['struct cd { char c; double d; };', "{ 'A', 1.5 }, { '\\xff', -0.0 }"],
  ['struct cl { char c; long l; };', '{ 1, -2 }, { 2, 2147483647 }, { 3, -2147483648 }'],
  ['struct wc { long long w; char c; };', "{ -9223372036854775808, 'z' }, { 9223372036854775807 }"],
  ['struct complex_float { float re; float im; };', '{ 1.0f, -2.5 }, { 3.14, 1e-45 }'],
  ['struct complex_double { double re, im; };', '{ 0.1, -1e308 }'],
  ['struct student { char name[10]; short age; float mark; _Bool passed; };',
    '{ "Ada", 20, 27.5, 2 }, { "Alessandro", 19, 18, 0.0 }, { "" }'],
  ['struct shape { char tag; struct { short x; double y; } point; unsigned char flags[3]; };',
    "{ 'p', { -3, 0.1 }, { 1, 2, 255 } }, { 'q', { 32767 }, { 0x80 } }"],
  ['struct mixed { _Bool b; unsigned long u; signed char s; unsigned long long ull; int i[2]; };',
    '{ 1, 4294967295, -128, 18446744073709551615, { -1, 0x7fffffff } }'],
  // (a constant's minus in its own type: -1u is 4294967295 on every
  // target; a char constant as the target's plain char reads it: '\xff' is
  // -1 where char is signed, 255 on ARM64 and s390x)
  ['struct wu { long long w; unsigned u; int i; long l; };', "{ -1u, -1u, '\\xff', -1 }"],
  // (an integer constant in a real: -0 is +0.0)
  ['struct z { double d; float f; };', '{ -0, -1u }'],
  ['struct points /* an array of structs */ { struct { int x; int y; } p[2]; long n; };',
    '{ { { 1, 2 }, { -3, -4 } }, 5 }'],
];

test('structs declared in C, read back; faults said where they are', () => {
  assert.deepEqual(parseStruct('struct complex_float { float re; float im; };'),
    { name: 'complex_float', fields: [{ name: 're', type: 'float' }, { name: 'im', type: 'float' }] });
  assert.deepEqual(parseStruct('struct { unsigned long int n; signed char s[3], t; long long int w; unsigned u; }').fields
    .map((field) => [field.name, field.type, field.count]), [['n', 'unsigned long', undefined], ['s', 'signed char', 3],
    ['t', 'signed char', undefined], ['w', 'long long', undefined], ['u', 'unsigned int', undefined]]);
  for (const [declared, key, at] of [
    ['struct s { double re im; };', 'recordExpected', 21], ['struct s { lon n; };', 'recordNoType', 11],
    ['struct s { int a; int a; };', 'recordSameName', 22], ['struct s { };', 'recordNoFields', 11],
    ['struct s { char c[0]; };', 'recordCount', 18], ['struct s { int n; }; int x;', 'recordAfter', 21],
    ['struct s { int n; /* }; ', 'recordUnclosedComment', 18], ['int n;', 'recordExpected', 0],
    ['struct s { int struct; };', 'recordKeyword', 15], ['struct s { long double x; };', 'recordLongDouble', 11]]) {
    const { error } = parseStruct(declared);
    assert.deepEqual([error?.key, error?.at], [key, at], declared);
  }
  const { fields } = parseStruct('struct s { char name[4]; long n; struct { short x; } p; };');
  for (const [values, key, at] of [['{ "Abcde" }', 'recordStringTooLong', 2], ['{ "Ab", 1, 2 }', 'recordNotList', 11],
    ['{ "Ab", 1, { 2, 3 } }', 'recordTooManyValues', 16], ['{ "Ab", 1, { 2 }, 4 }', 'recordTooManyValues', 18],
    ['{ "Ab", 2147483648 }', 'recordOutOfRange', 8], ['{ "Ab", { 1, 2 } }', 'recordScalarList', 8],
    ['{ "Ab" } { "Cd" }', 'recordExpected', 9], ['{ "Ab, 1 }', 'writerUnclosedString', 2]]) {
    const { error } = readRecords(fields, values, 'i686-windows');
    assert.deepEqual([error?.key, error?.at], [key, at], values);
  }
  // 2147483648 is a long of 64-bit Linux: 8 bytes, after the char array's
  // 4 and 4 of padding
  const wide = readRecords(fields, '{ "Ab", 2147483648, { -1 } }', 'x86_64-linux');
  assert.deepEqual([...wide.bytes], [0x41, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0]);
  // and on s390x, each value's bytes the other way
  assert.deepEqual([...readRecords(fields, '{ "Ab", 2147483648, { -2 } }', 's390x-linux').bytes],
    [0x41, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0xff, 0xfe, 0, 0, 0, 0, 0, 0]);
});

test('what C refuses, and what the page leaves out, refused with the reason; each target\'s own C', () => {
  const started = performance.now();
  for (const [declared, key, at] of [
    // C's keywords and the program's headers' macros are no names
    ['struct s { int for; };', 'recordKeyword', 15], ['struct int { int a; };', 'recordKeyword', 7],
    ['struct s { struct while { int a; } b; };', 'recordKeyword', 18], ['struct s { char default[2]; };', 'recordKeyword', 16],
    ['struct s { int NULL; };', 'recordMacro', 15], ['struct s { int EOF; };', 'recordMacro', 15],
    ['struct s { int stdin; };', 'recordMacro', 15],
    [`struct s { int ${'n'.repeat(64)}; };`, 'recordNameTooLong', 15],
    // what the page lays out no record of, said as such
    ['struct s { char *name; };', 'recordPointer', 16], ['struct s { int a : 3; };', 'recordBitfield', 17],
    ['typedef struct { int a; } s;', 'recordTypedef', 0], ['union u { int a; };', 'recordUnion', 0],
    ['struct s { enum e x; };', 'recordEnum', 11],
    // an array's length as C writes a constant: 08 is no octal
    ['struct s { char c[08]; };', 'recordCount', 18], ['struct s { char c[0x401]; };', 'recordCount', 18]]) {
    const { error } = parseStruct(declared);
    assert.deepEqual([error?.key, error?.at], [key, at], declared);
  }
  assert.equal(parseStruct(`struct s { int ${'n'.repeat(63)}; };`).error, undefined);
  assert.deepEqual(['[010]', '[0x10]', '[16u]'].map((count) => parseStruct(`struct s { char c${count}; };`).fields[0].count),
    [8, 16, 16]);
  // sizes past what a target's compilers take, or the page's 64 KiB, and
  // braces deeper than any struct: refused at once, never laid out byte by byte
  const huge = parseStruct(`struct a { ${'struct { '.repeat(4)}double d[1024]; } a[1024]; } b[1024]; } c[1024]; } e[1024]; };`);
  assert.deepEqual(readRecords(huge.fields, '{ }', 'i686-windows').error,
    { at: 0, key: 'recordBeyondObject', params: { size: 2 ** 53, machine: 'i686-windows', limit: 2 ** 31 - 1 } });
  assert.equal(readRecords(huge.fields, '{ }', 'x86_64-linux').error.key, 'recordTooLarge');
  const twoGiB = parseStruct('struct s { struct { struct { char c[1024]; } b[1024]; } a[1024], z[1024]; };');
  assert.equal(sizeFault(twoGiB.fields, 'i686-windows').key, 'recordBeyondObject');
  assert.equal(sizeFault(twoGiB.fields, 'x86_64-windows').key, 'recordTooLarge');
  const kib = parseStruct('struct s { int a[1024]; };');
  assert.deepEqual(readRecords(kib.fields, Array(17).fill('{ }').join(', '), 'i686-windows').error,
    { at: 80, key: 'recordsTooMuch', params: { count: 16, size: 4096, limit: 65536 } });
  assert.equal(readRecords(kib.fields, '{'.repeat(5000), 'i686-windows').error.key, 'recordInitDeep');
  // a mark typed with a decimal comma is no two values of a record
  const student = parseStruct('struct s { char name[10]; long id; short age; double mark; int extra; };');
  for (const values of ['{ "Ada", 1815, 36, 9,5 }', '{ "Ada", 1815, 36, 9,5, 1 }']) {
    assert.deepEqual(readRecords(student.fields, values, 'i686-windows').error,
      { at: 19, key: 'recordDecimalComma', params: { typed: '9,5', first: '9', second: '5', point: '9.5' } }, values);
  }
  assert.equal(readRecords(student.fields, '{ "Ada", 1815, 36, 9, 5 }', 'i686-windows').error, undefined);
  assert.equal(readRecords(parseStruct('struct s { int v[3]; };').fields, '{ {1,2,3} }', 'i686-windows').error, undefined);
  assert.ok(performance.now() - started < 2000);
  // plain char: signed on the course's machine, unsigned on ARM64 and
  // s390x Linux (200 fits there, -1 is refused with what C would store)
  const chars = parseStruct('struct s { char c; signed char d; };').fields;
  assert.equal(readRecords(chars, '{ 200 }', 'i686-windows').error.key, 'recordOutOfRange');
  for (const target of ['aarch64-linux', 's390x-linux']) {
    assert.deepEqual([...readRecords(chars, '{ 200, -1 }', target).bytes], [200, 255]);
    assert.deepEqual(readRecords(chars, '{ -1 }', target).error.params.stored, '255');
    assert.deepEqual(readAsRecords(chars, target, 0, 1, Uint8Array.of(200, 255)).parts[0].value, '200');
    assert.deepEqual(readAsRecords(chars, target, 1, 1, Uint8Array.of(200, 255)).parts[0].value, '-1');
    assert.deepEqual(differences(chars, target).reasons.map((r) => r.key), ['CharUnsigned']);
  }
  assert.deepEqual(readAsRecords(chars, 'i686-windows', 0, 1, Uint8Array.of(200, 255)).parts[0].value, '-56');
  // an integer constant of C's own type, its minus applied in it
  const wide = parseStruct('struct s { long long w; int i; };').fields;
  const bytesOn = (values, target) => [...readRecords(wide, values, target).bytes];
  assert.deepEqual(bytesOn('{ -1u }', 'i686-windows').slice(0, 8), [255, 255, 255, 255, 0, 0, 0, 0]);
  assert.deepEqual(bytesOn('{ -1ul }', 'i686-windows').slice(0, 8), [255, 255, 255, 255, 0, 0, 0, 0]);
  assert.deepEqual(readRecords(wide, '{ -1ul }', 'x86_64-linux').error.params.machine, 'x86_64-linux');
  assert.equal(readRecords(parseStruct('struct s { char n[4]; };').fields, '{ "Ab" "c" x }', 'i686-windows').error.key,
    'recordOneString');
  assert.deepEqual(bytesOn('{ -1, -2147483648 }', 'i686-windows').slice(8, 12), [0, 0, 0, 0x80]);
  assert.equal(readRecords(wide, '{ 0, -0x80000000 }', 'i686-windows').error.params.stored, '-2147483648');
  assert.deepEqual(bytesOn("{ 0, '\\xff' }", 'aarch64-linux').slice(8, 12), [255, 0, 0, 0]);
  assert.deepEqual(bytesOn("{ 0, '\\xff' }", 'i686-windows').slice(8, 12), [255, 255, 255, 255]);
  assert.deepEqual(bytesOn('{ -9223372036854775808 }', 'x86_64-linux').slice(0, 8), [0, 0, 0, 0, 0, 0, 0, 0x80]);
  // an integer constant in a real, converted as C converts it: -0 is the
  // int 0 (+0.0), -1u 4294967295; -0.0 keeps its minus; a _Bool of -0.0 is 0
  const reals = parseStruct('struct s { double d; float f; _Bool b; };').fields;
  const realBytes = (values) => [...readRecords(reals, values, 'i686-windows').bytes];
  assert.deepEqual(realBytes('{ -0, -0, -0.0 }').slice(0, 13), [...Array(12).fill(0), 0]);
  assert.deepEqual(realBytes('{ -0.0, -0.0f, -0.0 }').slice(0, 13), [0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0]);
  assert.deepEqual(realBytes('{ -1u }').slice(0, 8), [0, 0, 0xe0, 0xff, 0xff, 0xff, 0xef, 0x41]);
  assert.deepEqual(realBytes('{ 9007199254740993 }').slice(0, 8), [0, 0, 0, 0, 0, 0, 0x40, 0x43]);
  // a reason only where it changes something: big-endian only for values
  // of more than one byte; an alignment that lays the record out the same
  assert.deepEqual(differences(parseStruct('struct s { unsigned char f[2]; _Bool ok; };').fields, 's390x-linux').reasons, []);
  assert.deepEqual(differences(parseStruct('struct s { double a; double b; };').fields, 'i686-linux'),
    { size: 16, courseSize: 16, same: true, reasons: [] });
});

test('every initializer form C takes for constants, placed as C places it', () => {
  const { fields } = parseStruct('struct student { char name[10]; long id; short age; double mark; };');
  const bytesOf = (values) => {
    const read = readRecords(fields, values, 'i686-windows');
    assert.ok(!read.error, `${values}: ${JSON.stringify(read.error)}`);
    return [...read.bytes];
  };
  // Ada, 1815, 36, 9.5, as the bytes of the course's machine lay them out
  const ada = [0x41, 0x64, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x17, 0x07, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0x23, 0x40];
  for (const values of ['{ "Ada", 1815, 36, 9.5 }', '{ .name = "Ada", .id = 1815, .age = 36, .mark = 9.5 }',
    '{ .mark = 9.5, .age = 36, .id = 1815, .name = "Ada" }', '{ "Ada", .age = 36, 9.5, .id = 1815 }',
    '{ { "Ada" }, (1815), (36), ((9.5)) }', '{ "A" "da", 1815 /* the id */, 36, // the age\n 9.5 }',
    '{ "Ada", + 1815, 36, 9.5, }']) {
    assert.deepEqual(bytesOf(values), ada, values);
  }
  assert.deepEqual(bytesOf('{ "Ada", - 1815 }').slice(12, 16), [0xe9, 0xf8, 0xff, 0xff]);
  assert.deepEqual(bytesOf('{ "Ada", -(1815) }').slice(12, 16), [0xe9, 0xf8, 0xff, 0xff]);
  // records and array elements at their places, the rest zero
  assert.deepEqual(bytesOf('[1] = { "B" }').slice(0, 33), [...Array(32).fill(0), 0x42]);
  const array = parseStruct('struct s { short v[4]; };').fields;
  assert.deepEqual([...readRecords(array, '{ { [2] = 7, 8 } }', 'i686-windows').bytes], [0, 0, 0, 0, 7, 0, 8, 0]);
  for (const [values, key, at] of [['{ .nope = 1 }', 'recordNoField', 2], ['{ .id = 1, .id = 2 }', 'recordTwice', 17],
    ['{ "Ada", .name = "Bob" }', 'recordTwice', 17], ['{ [0] = 1 }', 'recordDesignatorIndex', 2],
    ['{ .name.x = 1 }', 'recordDesignatorChain', 7], ['{ .id 1 }', 'recordExpected', 6],
    ['{ "\\x4" "1" }', 'recordStringPieces', 2], ['{ "Ada" } /* open', 'recordUnclosedComment', 10],
    ['.name = "Ada"', 'recordDesignatorField', 0], ['{ "Ada", .mark = 1, 2 }', 'recordTooManyValues', 20]]) {
    const { error } = readRecords(fields, values, 'i686-windows');
    assert.deepEqual([error?.key, error?.at], [key, at], values);
  }
  assert.deepEqual(readRecords(array, '{ { [4] = 1 } }', 'i686-windows').error.key, 'recordIndexPast');
});

test('a file read back as records: the fields, the padding and the rest that its bytes are', () => {
  const { fields } = parseStruct('struct student { char name[10]; long id; short age; double mark; };');
  const values = '{ "Ada", 1815, 36, 9.5 }, { "Alan", 1912, 41, 10 }';
  const { bytes } = readRecords(fields, values, 'i686-windows');
  const parts = (offset, width, data = bytes, target = 'i686-windows') => readAsRecords(fields, target, offset, width, data)
    .parts.map((p) => (p.past ? `past ${p.from}-${p.to}` : p.padding ? `padding of r[${p.record}] ${p.from}-${p.to}`
      : `${p.place} ${p.from}-${p.to} of ${p.first}-${p.last}${p.whole ? '' : ' (part)'} = ${p.value}`));
  assert.deepEqual(parts(12, 4), ['r[0].id 12-15 of 12-15 = 1815']);
  assert.deepEqual(parts(8, 4), ['r[0].name[8] 8-8 of 8-8 = 0', 'r[0].name[9] 9-9 of 9-9 = 0', 'padding of r[0] 10-11']);
  assert.deepEqual(parts(60, 4), ['r[1].mark 60-63 of 56-63 (part) = 10']);
  assert.deepEqual(parts(44, 2), ['r[1].id 44-45 of 44-47 (part) = 1912']);
  assert.deepEqual(parts(32, 1), ['r[1].name[0] 32-32 of 32-32 = 65']);
  const longer = Uint8Array.from([...bytes, 1, 2, 3, 4]);
  assert.deepEqual(parts(62, 4, longer), ['r[1].mark 62-63 of 56-63 (part) = 10', 'past 64-65']);
  // s390x: 40 bytes a record, each value the other way round
  const big = readRecords(fields, values, 's390x-linux').bytes;
  assert.deepEqual(parts(16, 8, big, 's390x-linux'), ['r[0].id 16-23 of 16-23 = 1815']);
  assert.deepEqual(parts(72, 8, big, 's390x-linux'), ['r[1].mark 72-79 of 72-79 = 10']);
});

test('a record whole, as C would initialize it: char arrays as strings, nested fields by their place', () => {
  const whole = (declaration, values, target = 'i686-windows', record = 0, bytes = null) => {
    const { fields } = parseStruct(declaration);
    const data = bytes ?? readRecords(fields, values, target).bytes;
    return recordValues(fields, target, data, record).map(({ place, value }) => `${place} = ${value}`).join(', ');
  };
  // (two arrays side by side, the second full: no zero of its own)
  assert.equal(whole('struct s { char a[3]; char b[2]; short n; };', '{ "x", "yz", -3 }, { "", "", 7 }'),
    '.a = "x", .b = "yz", .n = -3');
  assert.equal(whole('struct s { char a[3]; char b[2]; short n; };', '{ "x", "yz", -3 }, { "", "", 7 }', 'i686-windows', 1),
    '.a = "", .b = "", .n = 7');
  // (a quote, a backslash and bytes past printable ASCII escaped; a char
  // alone is a number)
  assert.equal(whole('struct s { char t[6]; char c; };', '{ "\\"\\\\\\t\\377", 65 }'), '.t = "\\"\\\\\\011\\377", .c = 65');
  assert.equal(whole('struct s { char tag; struct { short x; double y; } p[2]; unsigned char f[2]; };',
    '{ 1, { { -2, 0.5 }, { 3, 4 } }, { 255, 7 } }', 'i686-linux'),
  '.tag = 1, .p[0].x = -2, .p[0].y = 0.5, .p[1].x = 3, .p[1].y = 4, .f[0] = 255, .f[1] = 7');
  // (s390x: the bytes of each value the other way round)
  assert.equal(whole('struct s { long id; unsigned short u; };', '{ -1815, 65535 }', 's390x-linux'), '.id = -1815, .u = 65535');
  // (a course file read as a wider machine's records: its bytes as that one reads them)
  assert.equal(whole('struct s { int i; float f; };', '', 'i686-windows', 0, Uint8Array.from([0x43, 0x49, 0x41, 0x4F, 0, 0, 0xC0, 0x3F])),
    '.i = 1329678659, .f = 1.5');
  // (a real as its exact value where that is short, else the fewest digits
  // that read back as it: 0.1f holds 0.100000001490116119384765625)
  assert.equal(whole('struct s { float f; float g; double d; };', '', 'i686-windows', 0,
    Uint8Array.from([0x43, 0x49, 0x41, 0x4F, 0xCD, 0xCC, 0xCC, 0x3D, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F])),
  '.f = 3242803968, .g = 0.1, .d = 0.1');
});

// How each target's programs are built and run here: [target, compile
// (command and options), run (the command before the program)], for those
// whose compiler and runner this machine has.
function runners(t, wine) {
  const found = (command) => spawnSync('sh', ['-c', `command -v ${command}`]).status === 0;
  const m32 = spawnSync('gcc', ['-m32', '-print-file-name=libc.so'], { encoding: 'utf8' }).stdout?.trim();
  const table = [
    ['i686-windows', ['i686-w64-mingw32-gcc'], wine], ['x86_64-windows', ['x86_64-w64-mingw32-gcc'], wine],
    ['x86_64-linux', ['cc'], []], ['x86_64-linux', ['clang'], []], ['aarch64-linux', ['aarch64-linux-gnu-gcc'], ['qemu-aarch64', '-L', '/usr/aarch64-linux-gnu']],
    ['s390x-linux', ['s390x-linux-gnu-gcc'], ['qemu-s390x', '-L', '/usr/s390x-linux-gnu']],
    ['wasm32-wasi', ['clang', '--target=wasm32-wasi'],
      [process.execPath, '--no-warnings', new URL('../../tests/wasi-run.mjs', import.meta.url).pathname]],
    // (gcc -m32, where gcc-multilib is there: its libc is a path of its own)
    ['i686-linux', ['gcc', '-m32'], m32 && m32 !== 'libc.so' ? [] : null],
  ];
  return table.filter(([target, compile, run]) => run && found(compile[0]) && (!run.length || found(run[0])) &&
    compiles(t, target, compile, true));
}

test('the page\'s program for records, built for each target and run there: its layout and its bytes', (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'records-run-'));
  // (one Wine server for all the Windows programs, started apart from
  // this test's output, which it would otherwise hold open)
  const wineEnvironment = { ...process.env, WINEPREFIX: join(folder, 'wine'), WINEDEBUG: '-all' };
  const wine = spawnSync('sh', ['-c', 'command -v wine']).status === 0 ? ['wine'] : null;
  const found = runners(t, wine);
  // (in CI, on an x86-64 machine, which runs them all, none may be missing)
  if (process.env.CI && process.arch === 'x64') {
    assert.deepEqual([...new Set(found.map(([target]) => target))], TARGETS.map((target) => target.name));
  }
  if (!found.length) t.skip('no compiler and runner here');
  const say = (key, params) => text('en', key, params);
  try {
    if (wine && found.some(([, , run]) => run === wine)) {
      spawnSync('wineserver', ['-p'], { env: wineEnvironment, stdio: 'ignore', timeout: 30000 });
      spawnSync('wineboot', ['-i'], { env: wineEnvironment, stdio: 'ignore', timeout: 300000 });
    }
    for (const [declared, values] of RECORDS) {
      const struct = parseStruct(declared);
      assert.ok(!struct.error, `${declared}: ${JSON.stringify(struct.error)}`);
      for (const [target, compile, run] of found) {
        const what = `${target} (${compile.join(' ')}): ${declared} ${values}`;
        const read = readRecords(struct.fields, values, target);
        assert.ok(!read.error, `${what}: ${JSON.stringify(read.error)}`);
        const source = join(folder, 'records.c');
        writeFileSync(source, recordProgram(struct, read, 'records.dat', say));
        const program = join(folder, target === 'wasm32-wasi' ? 'records.wasm' : 'records.exe');
        const [command, ...options] = compile;
        const built = spawnSync(command, [...options, '-std=c11', '-Wall', '-Wextra', '-pedantic', '-Werror', source,
          '-o', program], { encoding: 'utf8' });
        assert.equal(built.status, 0, `${what}: ${built.stderr}`);
        rmSync(join(folder, 'records.dat'), { force: true });
        const ran = spawnSync(run[0] ?? program, [...run.slice(1), ...(run.length ? [program] : [])],
          { cwd: folder, encoding: 'utf8', env: run === wine ? wineEnvironment : process.env, timeout: 120000 });
        assert.equal(ran.status, 0, `${what}: ${ran.stderr}`);
        assert.deepEqual(ran.stdout.replace(/\r\n/g, '\n').trimEnd().split('\n'), layoutLines(struct, target), what);
        assert.ok(existsSync(join(folder, 'records.dat')), what);
        assert.deepEqual([...readFileSync(join(folder, 'records.dat'))], [...read.bytes], what);
      }
    }
  } finally {
    if (wine) spawnSync('wineserver', ['-k'], { env: wineEnvironment, stdio: 'ignore', timeout: 30000 });
    rmSync(folder, { recursive: true, force: true });
  }
});
