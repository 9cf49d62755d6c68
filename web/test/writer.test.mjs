// The writer against C: the bytes of values as the course's machines lay
// them out (written down here by hand from the types' definitions), then
// the same values, and random ones of every type, against a C++ program
// that parses them with strtol, strtof and strtod and copies them out with
// memcpy (WRITER_CHECK, run under WASI_RUN); and the C programs that the
// writer shows, compiled (C_COMPILER for C_TARGET) and run, against the
// writer's own bytes.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { neighbours, shortestText, TYPES, typeOf } from '../model/c-constants.js';
import { cProgram } from '../model/c-program.js';
import { bitsOf, flipBit, readFileAs, readRow, realFacts, VALUE_LIMIT, VALUES_LIMIT, writeFile } from '../model/writer.js';
import { seededRandom } from '../model/lesson.js';
import { t } from '../model/texts.js';
import { randomBytes } from './files.mjs';

// Numbers in [0, 1) from seed, the same on every run.
const random = seededRandom;

const hex = (bytes) => [...bytes].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');
const bytesOf = (type, text) => {
  const row = readRow({ type, text });
  return row.error ? row.error : hex(row.bytes);
};

test('values as fwrite writes them on the course\'s machines', () => {
  const cases = [
    // strtof rounds the decimal itself; through a double first it would be 00 00 80 3F
    ['float', '1.0000000596046447753906251', '01 00 80 3F'],
    // of 20 digits, whose nearest double is that midpoint itself: only the
    // decimal tells the side
    ['float', '1.0000000596046447754', '01 00 80 3F'],
    ['float', '1.0000000596046447753', '00 00 80 3F'],
    ['float', '3.4028235677973366163e38', 'FF FF 7F 7F'], // below the midpoint to 2^128
    ['float', '3.14', 'C3 F5 48 40'],
    ['float', '1', '00 00 80 3F'],
    ['float', '-0', '00 00 00 80'],
    ['float', '0', '00 00 00 00'],
    ['float', '16777217', '00 00 80 4B'], // a tie, to the even 2^24
    ['float', '16777219', '02 00 80 4B'], // a tie, to the even 2^24 + 4
    ['float', '0x1p-149', '01 00 00 00'], // the smallest subnormal
    ['float', '0x1p-150', '00 00 00 00'], // half of it: a tie, to the even 0
    ['float', '0x1.8p-149', '02 00 00 00'], // a tie, to the even 2 units
    ['float', '1e-45', '01 00 00 00'],
    ['float', '1e-50', '00 00 00 00'],
    ['float', '3.4028235e38', 'FF FF 7F 7F'], // the largest float
    ['float', '1e39', '00 00 80 7F'],
    ['float', '-inf', '00 00 80 FF'],
    ['float', 'INFINITY', '00 00 80 7F'],
    ['float', 'nan', '00 00 C0 7F'],
    ['float', '1e-3f', '6F 12 83 3A'],
    ['float', '0x1.8p3', '00 00 40 41'],
    ['double', '0.1', '9A 99 99 99 99 99 B9 3F'],
    ['double', '5e-324', '01 00 00 00 00 00 00 00'],
    ['double', '1e309', '00 00 00 00 00 00 F0 7F'],
    ['short', '-2, 300', 'FE FF 2C 01'],
    ['short', '0x4241', '41 42'],
    ['short', '-32768, 32767', '00 80 FF 7F'],
    ['unsigned short', '65535', 'FF FF'],
    ['int', '-2147483648', '00 00 00 80'],
    ['int', '0x4F414943', '43 49 41 4F'],
    ['int', '010', '08 00 00 00'], // octal, as in C
    ['unsigned int', '4294967295', 'FF FF FF FF'],
    ['char', "'A', 'B', '\\n', '\\x41', '\\101', '\\0'", '41 42 0A 41 41 00'],
    ['char', '-128, 127', '80 7F'],
    ['unsigned char', "255, '\\xff'", 'FF FF'],
    ['signed char', "'\\377'", 'FF'],
    ['int', "'A'", '41 00 00 00'],
    ['string', '"ABCD"', '41 42 43 44 00'],
    ['string without zero', '"ABCD"', '41 42 43 44'],
    ['string', '"a, \\"b\\"\\t"', '61 2C 20 22 62 22 09 00'],
    ['string', '""', '00'],
    // a constant with a suffix is of the suffix's type first, as in C: the
    // float 3.14 widened; a hex constant's suffix after its binary exponent
    ['double', '3.14f', '00 00 00 60 B8 1E 09 40'],
    ['double', '1e-50f', '00 00 00 00 00 00 00 00'],
    ['float', '0x1.8p3f', '00 00 40 41'],
    ['float', '0x6P31l', '00 00 40 50'],
    ['float', '3.14L', 'C3 F5 48 40'],
    ['double', '0x1.8p3L', '00 00 00 00 00 00 28 40'],
    ['int', '1ul, 2LL, 3llu', '01 00 00 00 02 00 00 00 03 00 00 00'],
    // C's escapes and a char's sign
    ['char', "'\\?'", '3F'],
    ['int', "'\\xff'", 'FF FF FF FF'],
    ['char', "-'A'", 'BF'],
    // rounded to the nearest, up and past the largest
    ['float', '1.99999999', '00 00 00 40'],
    ['float', '5e38', '00 00 80 7F'],
    // (rounded up to the next power of two: the exponent one more, the
    // fraction zero), by the exact way, of more digits than the quick one reads
    ['float', '16777215.900000000000000000001', '00 00 80 4B'],
    ['float', '0.999999999999999999999999', '00 00 80 3F'],
    ['float', '0x1.ffffffp0', '00 00 00 40'],
    ['double', '9007199254740991.90000000000000000001', '00 00 00 00 00 00 40 43'],
    ['double', '0x1.fffffffffffff8p0', '00 00 00 00 00 00 00 40'],
    // the page's own minus sign, as its readings write it
    ['int', '\u22122147483643, \u22121', '05 00 00 80 FF FF FF FF'],
    ['float', '\u22127e-45', '05 00 00 80'],
  ];
  for (const [type, text, expected] of cases) assert.equal(bytesOf(type, text), expected, `${type} ${text}`);
});

test('what a real holds, and how far from what was typed', () => {
  const [pi] = readRow({ type: 'float', text: '3.14' }).values;
  const facts = (type, text) => realFacts(type, text);
  assert.deepEqual(facts('float', '3.14'), { held: '3.1400001049041748046875', note: 'rounded', error: ['1.05', -7] });
  assert.deepEqual(facts('float', '0.5'), { held: '0.5', note: 'exact', error: null });
  assert.equal(facts('float', '1e39').note, 'infinity');
  assert.equal(facts('float', '1e-50').note, 'zero');
  assert.equal(facts('double', '1e-400').note, 'zero');
  assert.equal(facts('float', '1e-45').note, 'rounded');
  assert.equal(facts('float', '-0').held, '-0');
  // (what a constant with a suffix holds in the row's type)
  assert.equal(facts('double', '3.14f').held, '3.1400001049041748046875');
  assert.equal(facts('float', '\u22122.5').held, '-2.5');
  // one unit in the last place down and up
  const float = typeOf('float');
  const { down, up } = neighbours(pi.bits, float);
  assert.equal(shortestText(down, float), '3.1399999');
  assert.equal(shortestText(up, float), '3.1400003');
  assert.equal(shortestText(neighbours(0n, float).up, float), '1e-45');
  assert.equal(shortestText(neighbours(0n, float).down, float), '-1e-45');
  assert.equal(neighbours(0x7f800000n, float).up, null);
  assert.equal(shortestText(neighbours(0x80000000n, float).up, float), '1e-45'); // up from −0
  // the shorter of the fixed and the exponent notation, as %g would write
  // it, in as many digits as reading back needs
  const shortest = (type, text) => shortestText(readRow({ type, text }).values[0].bits, typeOf(type));
  for (const [type, text, want] of [['float', '1e10', '1e+10'], ['float', '0.0000661831', '6.61831e-05'],
    ['float', '600000000000000000', '6e+17'], ['float', '16777216', '16777216'], ['float', '0.001', '0.001'],
    ['float', '1.00136006e-7', '1.00136006e-07'], ['double', '1e21', '1e+21'], ['double', '-0.5', '-0.5']]) {
    assert.equal(shortest(type, text), want, `${type} ${text}`);
  }
  assert.equal(shortestText(0x33d70a5an, float), '1.00136006e-07');
  assert.equal(shortestText(neighbours(0x7f800000n, float).down, float), '3.4028235e+38');
});

test('refused, with the reason at the place of the fault', () => {
  const refused = (type, text) => readRow({ type, text }).error;
  assert.deepEqual(refused('short', '40000'), { at: 0, key: 'writerOutOfRange', params:
    { value: '40000', type: 'short', min: '-32768', max: '32767', stored: '-25536', bits: 16 } });
  assert.equal(refused('unsigned char', '1, 300').params.stored, '44');
  assert.equal(refused('unsigned int', '-1').params.stored, '4294967295');
  assert.equal(refused('int', '2147483648').key, 'writerOutOfRange');
  assert.deepEqual([refused('int', '12a').key, refused('int', '12a').at], ['writerMalformedInteger', 2]);
  assert.equal(refused('int', '1, 08').key, 'writerMalformedInteger');
  assert.equal(refused('short', '1,,2').key, 'writerEmptyValue');
  assert.equal(refused('float', '3.1.4').key, 'writerMalformedReal');
  assert.equal(refused('char', "'AB'").key, 'writerOneCharacter');
  assert.equal(refused('char', "'\\q'").key, 'writerBadEscape');
  assert.equal(refused('char', "'\\x141'").key, 'writerEscapeTooLarge');
  assert.deepEqual([refused('string', 'x"ABC"').key, refused('string', '"ABC').key], ['writerStringQuotes', 'writerUnclosedString']);
  assert.deepEqual([refused('string', '"caffè"').key, refused('string', '"caffè"').at], ['writerNotAscii', 5]);
  assert.equal(refused('string', '"a" "b"').key, 'writerOneString');
  assert.equal(refused('char', "'\\x'").key, 'writerBadEscape');
  // a character outside printable ASCII, in every type that takes a
  // character, and an integer suffix of mixed case (C has none)
  for (const [type, text] of [['char', "'é'"], ['unsigned char', "'é'"], ['int', "'é'"], ['short', "1, 'ß'"],
    ['signed char', "'\t', '€'"]]) {
    assert.equal(refused(type, text).key, 'writerNotAscii', `${type} ${text}`);
  }
  for (const text of ['1lL', '1Ll', '1uLl', '1ulL', '1lLu', '1Lu0']) assert.equal(refused('int', text).key, 'writerMalformedInteger', text);
  // a constant's minus applied in its own type: 0x80000000 is an unsigned
  // int, so -0x80000000 is 2147483648, past int's range; -1u is 4294967295
  assert.deepEqual([refused('int', '-0x80000000').key, refused('int', '-0x80000000').params.stored],
    ['writerOutOfRange', '-2147483648']);
  assert.deepEqual(refused('int', '-1u').params.value, '4294967295');
  // a quote never closed is a fault at the quote, and nothing is written
  for (const [type, text, at] of [['int', '1, "2, 3', 3], ['int', "1, 2, '3", 6], ['short', "1'000", 1],
    ['char', "'A", 0], ['char', "'\\'", 0], ['char', "'A', 'B", 5],
    // (a backslash last: it escapes nothing, and the quote stays open)
    ['char', "'\\", 0], ['int', "1, '\\", 3], ['char', '"\\', 0], ['string', '"AB\\', 0]]) {
    assert.deepEqual(refused(type, text), { at, key: text[at] === '"' ? 'writerUnclosedString' : 'writerUnclosedChar' },
      `${type} ${text}`);
  }
  assert.deepEqual([refused('int', '').key, refused('float', '   ').key], ['writerEmptyRow', 'writerEmptyRow']);
  assert.equal(writeFile([{ type: 'short', text: '1' }, { type: 'short', text: '99999' }]).row, 1);
});

// Random texts of every type, and the limits, as C would be given them.
function randomTexts() {
  const next = random(20261225);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const digits = (n) => Array.from({ length: n }, () => Math.floor(next() * 10)).join('');
  const lines = [];
  for (const type of TYPES.filter((t) => t.kind === 'integer')) {
    for (const value of [type.min, type.max, type.min - 1n, type.max + 1n, 0n, -1n]) lines.push([type.name, String(value)]);
    for (let i = 0; i < 200; i++) {
      const span = type.max - type.min + 3n;
      const value = type.min - 1n + (BigInt(Math.floor(next() * 2 ** 32)) * BigInt(Math.floor(next() * 2 ** 32))) % span;
      lines.push([type.name, pick([String(value), `${value < 0n ? '-' : ''}0x${(value < 0n ? -value : value).toString(16)}`])]);
    }
  }
  for (const type of ['float', 'double']) {
    const range = type === 'float' ? [-50, 42] : [-330, 312];
    for (let i = 0; i < 2000; i++) {
      const sign = pick(['', '-', '']);
      const exponent = range[0] + Math.floor(next() * (range[1] - range[0]));
      const shape = Math.floor(next() * 4);
      if (shape === 0) lines.push([type, `${sign}${digits(1 + Math.floor(next() * 30))}e${exponent}`]);
      else if (shape === 1) lines.push([type, `${sign}${digits(1 + Math.floor(next() * 8))}.${digits(Math.floor(next() * 25))}`]);
      else if (shape === 2) {
        const bits = type === 'float' ? 24 : 53;
        const places = Math.floor(next() * (bits + 4));
        lines.push([type, `${sign}0x1.${Math.floor(next() * 2 ** 30).toString(16)}p${exponent * 3}`.slice(0, 6 + places)]);
      } else {
        // a tie of two neighbours, as a decimal (an odd number of one bit more
        // than the type holds, times a power of two), or just above one:
        // through a double first, such a float would be rounded twice
        const precision = type === 'float' ? 24 : 53;
        const low = ((BigInt(Math.floor(next() * 2 ** 26)) << 27n) | BigInt(Math.floor(next() * 2 ** 27))) &
          ((1n << BigInt(precision)) - 1n);
        const k = (1n << BigInt(precision)) | low | 1n;
        const e = (type === 'float' ? -170 : -1100) + Math.floor(next() * (type === 'float' ? 260 : 2100));
        let text = e >= 0 ? String(k << BigInt(e)) : (() => {
          const d = (k * 5n ** BigInt(-e)).toString().padStart(-e + 1, '0');
          return `${d.slice(0, d.length + e)}.${d.slice(d.length + e)}`;
        })();
        const shortened = () => {
          // (cut to 17 to 20 significant digits, which JavaScript's own
          // numbers read correctly rounded: their nearest double can be
          // the tie itself, though the decimal is not)
          const keep = 17 + Math.floor(next() * 4);
          let seen = 0;
          let at = 0;
          while (at < text.length && seen < keep) if (/[1-9]/.test(text[at++]) || (seen && /\d/.test(text[at - 1]))) seen += 1;
          return text.slice(0, at);
        };
        const choice = next();
        if (choice < 0.4) text += `${text.includes('.') ? '' : '.'}${'0'.repeat(20)}1`;
        else if (choice < 0.7) text = shortened();
        lines.push([type, `${sign}${text}`]);
      }
    }
    for (const text of ['0', '-0', '1e-46', '1e-324', 'inf', '-infinity', 'NaN', '3.4028235677973366e38', '1.7976931348623158e308',
      '1.7976931348623159e308', '2.2250738585072011e-308', '1.1754942e-38']) lines.push([type, text]);
  }
  return lines;
}

test('every type, as strtol, strtof and strtod read it and memcpy writes it', { skip: !process.env.WRITER_CHECK }, () => {
  const lines = randomTexts();
  const ran = spawnSync(process.execPath, ['--no-warnings', process.env.WASI_RUN, process.env.WRITER_CHECK], {
    input: lines.map(([type, text]) => `${type}\t${text}`).join('\n') + '\n', encoding: 'utf8', maxBuffer: 1 << 26 });
  assert.equal(ran.status, 0, ran.stderr);
  const answers = ran.stdout.split('\n').slice(0, -1);
  assert.equal(answers.length, lines.length);
  const differed = [];
  lines.forEach(([type, text], i) => {
    const row = readRow({ type, text });
    const mine = row.error ? (row.error.key === 'writerOutOfRange' ? 'range' : 'malformed') : hex(row.bytes);
    if (mine !== answers[i]) differed.push(`${type} ${text}: writer ${mine}, C ${answers[i]}`);
  });
  assert.deepEqual(differed, []);
});

test('the C program shown writes the same bytes', { skip: !process.env.C_COMPILER }, () => {
  const files = [
    ['File_NI_NegShort.dat', [{ type: 'short', text: '-2, 300' }]],
    ['File_NI_NegInt.dat', [{ type: 'int', text: '-2147483648, -1, 0x7fffffff' }, { type: 'unsigned int', text: '4294967295' }]],
    ['File_NR_float.dat', [{ type: 'float', text: '3.14' }, { type: 'float', text: '1.0000000596046447753906251, 3, 0x10, 1e-3f, -0' }]],
    ['File_NR_double.dat', [{ type: 'double', text: '0.1, 1e309, -inf, nan, 5e-324, 123456789012345678901234567890' }]],
    ['File_T_char.dat', [{ type: 'char', text: "'A', '\\n', '\\xff', '\\\\', '\\'', 65" }, { type: 'unsigned char', text: "200, '\\0'" },
      { type: 'signed char', text: '-128' }]],
    ['File_T_string.dat', [{ type: 'string', text: '"CIAO \\"tu\\"\\n"' }, { type: 'string without zero', text: '"??=\\\\"' }]],
    ['File_NI_short.dat', [{ type: 'unsigned short', text: '65535, 0x4241' }, { type: 'short', text: "'A'" }]],
    // every integer type's limits, unsigned 0 among them
    ['File_NI_bool.dat', TYPES.filter((t) => t.kind === 'integer').map((t) => ({ type: t.name, text: `${t.min}, ${t.max}, 0` }))],
    // suffixes, zeros (typed, and rounded to), subnormals, the limits
    ['File_NR_floatcomplex.dat', [
      { type: 'double', text: '3.14f, 1e-400, -1e-50f, 0x1.8p3L, 5e-324, -0, 1.7976931348623157e308' },
      { type: 'float', text: '1e-50, -0, 0x6P31l, 0x1.8p3f, 0x1p-150, 3.14L, 1e-45, -1e-46, 3.4028235e38, 1e39, -nan' },
    ]],
    // strings longer than a C99 string literal need be
    ['File_NR_doublecomplex.dat', [{ type: 'string', text: `"${'A?'.repeat(2500)}"` },
      { type: 'string without zero', text: `"${'\\n'.repeat(4200)}"` }]],
    // a name that holds what would open or close a comment
    ['a*/b/*c.dat', [{ type: 'char', text: "'*', '/'" }]],
  ];
  const folder = mkdtempSync(join(tmpdir(), 'writer-'));
  mkdirSync(join(folder, 'a*', 'b'), { recursive: true });
  try {
    for (const [name, rows] of files) {
      const source = join(folder, 'program.c');
      writeFileSync(source, cProgram(name, rows, writeFile(rows), (key, params) => t('it', key, params)));
      const built = spawnSync(process.env.C_COMPILER, [`--target=${process.env.C_TARGET}`, '-x', 'c', '-std=c99', '-Wall',
        '-Wextra', '-pedantic', '-Werror', source, '-o', join(folder, 'program.wasm')], { encoding: 'utf8' });
      assert.equal(built.status, 0, `${name}: ${built.stderr}`);
      const ran = spawnSync(process.execPath, ['--no-warnings', process.env.WASI_RUN, join(folder, 'program.wasm')],
        { cwd: folder, encoding: 'utf8' });
      assert.equal(ran.status, 0, `${name}: ${ran.stderr}`);
      assert.equal(hex(readFileSync(join(folder, name))), hex(writeFile(rows).bytes), name);
    }
  } finally {
    rmSync(folder, { recursive: true });
  }
});

// A file read back as rows: { type, text } each, and that what it says
// each row reads is what readRow reads there.
function opened(bytes, type) {
  return readFileAs(bytes, type).map(({ read, ...row }) => {
    assert.deepEqual(read, readRow(row), `${row.type} ${row.text.slice(0, 80)}`);
    return row;
  });
}

test('a file read back as values writes the same bytes', () => {
  const next = random(31);
  for (let i = 0; i < 300; i++) {
    const bytes = Uint8Array.from({ length: Math.floor(next() * 20) }, () => Math.floor(next() * 256));
    for (const type of TYPES) {
      const rows = opened(bytes, type.name);
      assert.equal(hex(writeFile(rows).bytes), hex(bytes), `${hex(bytes)} as ${type.name}: ${JSON.stringify(rows)}`);
    }
  }
  // a rest too short for a value stays bytes
  assert.deepEqual(opened(Uint8Array.of(0x41, 0x42, 0x43), 'short'),
    [{ type: 'short', text: '16961' }, { type: 'unsigned char', text: '0x43' }]);
  assert.deepEqual(opened(Uint8Array.of(0x41, 0x42, 0), 'string'), [{ type: 'string', text: '"AB"' }]);
  for (const [bytes, type, rows] of [
    [[0x20, 0x41], 'char', [{ type: 'char', text: "' ', 'A'" }]],
    [[0x00, 0x00, 0x00, 0x80], 'float', [{ type: 'float', text: '-0' }]],
    [[0x5a, 0x0a, 0xd7, 0x33], 'float', [{ type: 'float', text: '1.00136006e-07' }]],
    [[0x00, 0x00, 0xc0, 0xff, 0x01, 0x00, 0x80, 0x7f], 'float', [{ type: 'float', text: '-nan' },
      { type: 'unsigned char', text: '0x01, 0x00, 0x80, 0x7F' }]], // a NaN of its own: its bytes
    [[0xff, 0xff], 'unsigned short', [{ type: 'unsigned short', text: '65535' }]],
    [[0x00, 0x00, 0x00, 0x80], 'int', [{ type: 'int', text: '-2147483648' }]],
  ]) {
    assert.deepEqual(opened(Uint8Array.from(bytes), type), rows, `${hex(bytes)} as ${type}`);
  }
});

test('a decimal comma in a row of reals is two values, and said', () => {
  const row = readRow({ type: 'double', text: '1.5, 3,14' });
  assert.equal(hex(row.bytes), '00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 08 40 00 00 00 00 00 00 2C 40');
  assert.deepEqual(row.hint, { at: 6, key: 'writerDecimalComma',
    params: { pair: '3,14', first: '3', second: '14', point: '3.14' } });
  for (const [type, text] of [['float', '3, 14'], ['int', '3,14'], ['float', '1.5,-2']]) {
    assert.equal(readRow({ type, text }).hint, undefined, `${type} ${text}`);
  }
});

test('a long file read back, and the limits of a row', () => {
  // 64 KiB of every kind of bytes, as every type
  const bytes = randomBytes(64 << 10);
  for (const type of TYPES) {
    const rows = opened(bytes, type.name);
    assert.equal(hex(writeFile(rows).bytes), hex(bytes), type.name);
  }
  // in rows of up to 1,024 values
  assert.deepEqual(opened(bytes, 'char').map((row) => row.text.split(', ').length), Array(64).fill(1024));
  assert.deepEqual(opened(bytes.subarray(0, 2050), 'short').map((row) => row.text.split(', ').length),
    [1024, 1]);
  // 1.0f and a NaN of its own in turn: more rows than the writer holds, so
  // rows of bytes, said as such
  const turns = new Uint8Array(64 << 10);
  for (let i = 0; i < turns.length; i += 8) turns.set([0, 0, 0x80, 0x3f, 1, 0, 0x80, 0x7f], i);
  const asBytes = readFileAs(turns, 'float');
  assert.equal(asBytes.length, 64);
  assert.ok(asBytes.every((row) => row.type === 'unsigned char' && row.asBytes));
  assert.equal(hex(writeFile(opened(turns, 'float')).bytes), hex(turns));
  // as many values as a row holds, and one more
  const values = (count) => Array.from({ length: count }, () => '7').join(', ');
  assert.equal(readRow({ type: 'char', text: values(VALUES_LIMIT) }).bytes.length, VALUES_LIMIT);
  assert.deepEqual(readRow({ type: 'char', text: values(VALUES_LIMIT + 1) }).error,
    { at: VALUES_LIMIT * 3, key: 'writerTooManyValues', params: { limit: VALUES_LIMIT } });
  // a value of as many characters as are read, and one more
  const long = `1.${'0'.repeat(VALUE_LIMIT - 2)}`;
  assert.equal(hex(readRow({ type: 'float', text: `2, ${long}` }).bytes), '00 00 00 40 00 00 80 3F');
  assert.deepEqual(readRow({ type: 'float', text: `2, ${long}0` }).error,
    { at: 3, key: 'writerValueTooLong', params: { limit: VALUE_LIMIT } });
});

test('the bits of a value, and one flipped', () => {
  const pi = readRow({ type: 'float', text: '3.14' }).bytes;
  const bits = bitsOf(pi, 'float');
  assert.equal(bits.map((b) => b.bit).join(''), '01000000010010001111010111000011');
  assert.deepEqual(['sign', 'exponent', 'fraction'].map((f) => bits.filter((b) => b.field === f).length), [1, 8, 23]);
  assert.equal(hex(flipBit(pi, 0)), 'C3 F5 48 C0'); // the sign: −3.14
  assert.equal(bitsOf(Uint8Array.of(0xfe, 0xff), 'short')[0].field, 'sign');
  assert.equal(bitsOf(Uint8Array.of(0xfe, 0xff), 'unsigned short')[0].field, 'value');
  assert.equal(hex(flipBit(Uint8Array.of(0, 0, 0, 0), 31)), '01 00 00 00');
});
