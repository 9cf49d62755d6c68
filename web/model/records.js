// Records: a struct laid out as each target's C compiler lays it out. A
// field is at the first offset past the one before that is a multiple of
// its alignment; the struct is as aligned as its most aligned field, and
// its size a multiple of that (the padding at its end is what makes an
// array of them). What differs between targets is the size of long and
// the alignment of double and long long inside a struct; and the order of
// a value's bytes.

// The targets that the project builds for, the course's machine first.
// long double is left out: its size differs even between compilers for one
// target.
export const TARGETS = [
  { name: 'i686-windows', long: 4, wide: 8, endian: 'little' }, // MinGW and MSVC alike
  { name: 'x86_64-windows', long: 4, wide: 8, endian: 'little' },
  { name: 'x86_64-linux', long: 8, wide: 8, endian: 'little' },
  { name: 'aarch64-linux', long: 8, wide: 8, endian: 'little' },
  { name: 's390x-linux', long: 8, wide: 8, endian: 'big' },
  { name: 'wasm32-wasi', long: 4, wide: 8, endian: 'little' },
  // (the System V ABI of i386 aligns double and long long at 4 in a struct)
  { name: 'i686-linux', long: 4, wide: 4, endian: 'little' },
];
const TARGET = new Map(TARGETS.map((target) => [target.name, target]));
export const targetOf = (name) => TARGET.get(name);

// A scalar type's { size, align } on a target.
function scalar(type, target) {
  switch (type) {
    case 'char': case 'signed char': case 'unsigned char': case '_Bool': return { size: 1, align: 1 };
    case 'short': case 'unsigned short': return { size: 2, align: 2 };
    case 'int': case 'unsigned int': case 'float': return { size: 4, align: 4 };
    case 'long': case 'unsigned long': return { size: target.long, align: target.long };
    case 'long long': case 'unsigned long long': case 'double': return { size: 8, align: target.wide };
    default: return null;
  }
}
export const SCALARS = ['char', 'signed char', 'unsigned char', '_Bool', 'short', 'unsigned short', 'int',
  'unsigned int', 'long', 'unsigned long', 'long long', 'unsigned long long', 'float', 'double'];

// The layout of a struct's fields on a target: { size, align, fields:
// [{ name, offset, size, align, count, type, layout? }], padding: [{ offset,
// size }] }. A field: { name, type, count? } where type is a scalar's name
// or { fields } (a nested struct), count an array's length.
export function layout(fields, targetName) {
  const target = TARGET.get(targetName);
  const placed = [];
  const padding = [];
  let offset = 0;
  let align = 1;
  for (const field of fields) {
    const inner = typeof field.type === 'string' ? null : layout(field.type.fields, targetName);
    const one = inner ? { size: inner.size, align: inner.align } : scalar(field.type, target);
    if (!one) throw new Error(`no type ${field.type}`);
    const at = Math.ceil(offset / one.align) * one.align;
    if (at > offset) padding.push({ offset, size: at - offset });
    const count = field.count ?? 1;
    placed.push({ name: field.name, offset: at, size: one.size * count, align: one.align, count, type: field.type,
      ...(inner ? { layout: inner } : {}) });
    offset = at + one.size * count;
    align = Math.max(align, one.align);
  }
  const size = Math.ceil(offset / align) * align;
  if (size > offset) padding.push({ offset, size: size - offset });
  return { size, align, fields: placed, padding };
}
