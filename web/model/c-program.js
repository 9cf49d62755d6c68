// The C programs that the page shows, one way of writing C for both: the
// writer's, which writes its rows as fwrite(&v, sizeof v, 1, f) would, and
// the records', which writes an array of structs with one fwrite. Each
// compiles cleanly as C99 and C11 under -Wall -Wextra -pedantic -Werror.
import { cCharacter, cConstant, cString, typeOf } from './c-constants.js';
import { cName, declaration, places } from './records.js';

// The longest string literal that C99 asks every compiler to take.
const STRING_LIMIT = 4095;

// Bytes as the lines of a char array's initialiser, sixteen to a line.
function charLines(bytes) {
  const lines = [];
  for (let at = 0; at < bytes.length; at += 16) {
    const chars = [...bytes.subarray(at, at + 16)].map((b) => `'${cCharacter(b, "'")}'`);
    lines.push(`        ${chars.join(', ')}${at + 16 < bytes.length ? ',' : ''}`);
  }
  return lines;
}

// The C program that writes rows into the file name, as the writer does:
// one declaration and one fwrite per row (an array where the row has
// several values). written: writeFile(rows), where it is made already;
// say: the page's words, for its comments.
export function cProgram(name, rows, written, say) {
  if (written.error) return null;
  const lines = [];
  const writes = [];
  let special = false;
  written.read.forEach((r, i) => {
    const type = typeOf(rows[i].type);
    const v = `v${i + 1}`;
    if (type.kind === 'string') {
      const { bytes } = r;
      const body = bytes.subarray(0, type.zero ? -1 : undefined);
      if (body.length <= STRING_LIMIT) {
        lines.push(`    char ${v}[] = "${cString(body)}";`);
        writes.push(type.zero ? `    fwrite(${v}, sizeof ${v}, 1, f); /* ${say('programWithZero')} */`
          : `    fwrite(${v}, sizeof ${v} - 1, 1, f); /* ${say('programWithoutZero')} */`);
        return;
      }
      // (longer than a string literal that every C compiler takes: its chars)
      lines.push(`    char ${v}[] = {`, ...charLines(bytes), '    };');
      writes.push(`    fwrite(${v}, sizeof ${v}, 1, f); /* ${say(type.zero ? 'programWithZero' : 'programWithoutZero')} */`);
      return;
    }
    const constants = r.values.map((value) => cConstant(type, value));
    special ||= constants.some((c) => /NAN|INFINITY/.test(c));
    if (constants.length === 1) {
      lines.push(`    ${type.name} ${v} = ${constants[0]};`);
      writes.push(`    fwrite(&${v}, sizeof ${v}, 1, f);`);
    } else {
      lines.push(`    ${type.name} ${v}[] = { ${constants.join(', ')} };`);
      writes.push(`    fwrite(${v}, sizeof ${v}, 1, f);`);
    }
  });
  const quoted = cString(new TextEncoder().encode(name));
  return [
    `/* ${say('programWrites', { name: commentText(name), count: written.bytes.length })} */`,
    ...(special ? ['#include <math.h>'] : []),
    '#include <stdio.h>',
    '',
    'int main(void)',
    '{',
    ...lines,
    ...opening(quoted),
    ...writes,
    '    int failed = ferror(f);',
    ...closing(quoted, 'failed'),
  ].join('\n');
}

// A name in a comment, with nothing in it that would end or open one.
const commentText = (text) => text.replace(/\*\//g, '* /').replace(/\/\*/g, '/ *');

// The file opened for writing, and closed, as both programs do it: what
// fails said (perror) and the program ended with 1. quoted: the name as a
// C string's text; failed: what else tells a write that failed.
const opening = (quoted) => [`    FILE *f = fopen("${quoted}", "wb");`, '    if (f == NULL) {', `        perror("${quoted}");`,
  '        return 1;', '    }'];
const closing = (quoted, failed) => [`    if (fclose(f) != 0 || ${failed}) {`, `        perror("${quoted}");`,
  '        return 1;', '    }', '    return 0;', '}', ''];

// The C program that writes the records read (readRecords) into the file
// name: the struct, an array of the records, zeroed whole (padding and all)
// and then set field by field, and one fwrite of it; first it prints
// sizeof and each field's offset. say: the page's words, for its comments.
export function recordProgram(struct, read, name, say) {
  const type = cName(struct);
  const quoted = cString(new TextEncoder().encode(name));
  const sets = read.assignments.map((a) => (a.string !== undefined ? `    memcpy(r${a.place}, ${a.string}, ${a.length});`
    : `    r${a.place} = ${a.constant};`));
  const special = read.assignments.some((a) => /NAN|INFINITY/.test(a.constant ?? ''));
  return [
    `/* ${say('programRecords', { name: commentText(name), count: read.count })} */`,
    ...(special ? ['#include <math.h>'] : []),
    '#include <stddef.h>',
    '#include <stdio.h>',
    '#include <string.h>',
    '',
    `${type} {`,
    ...declaration(struct.fields, 0),
    '};',
    '',
    `static ${type} r[${read.count}];`,
    '',
    'int main(void)',
    '{',
    `    /* ${say('programLayout')} */`,
    `    printf("sizeof (${type}) = %u\\n", (unsigned) sizeof (${type}));`,
    ...places(struct.fields).map((place) =>
      `    printf("offsetof (${type}, ${place}) = %u\\n", (unsigned) offsetof(${type}, ${place}));`),
    `    /* ${say('programPadding')} */`,
    '    memset(r, 0, sizeof r);',
    ...sets,
    ...opening(quoted),
    `    size_t written = fwrite(r, sizeof r[0], ${read.count}, f);`,
    ...closing(quoted, `written != ${read.count}`),
  ].join('\n');
}
