// Files for the tests: pseudo-random bytes, the same on every run, with a
// binary32 of every class at about one in four of the offsets that are a
// multiple of 4: zeros, subnormals, normals (3.14 and 1/3 among them), the
// largest, infinities, NaNs of both signs.
const CLASSES = [0x00000000, 0x80000000, 0x00000001, 0x807fffff, 0x00800000, 0x3f800000, 0xc0490fdb,
  0x4048f5c3, 0x3eaaaaab, 0x4b800001, 0x7f7fffff, 0xff7fffff, 0x7f800000, 0xff800000, 0x7fc00000,
  0xffc00001];

export function randomFile(size, seed) {
  const bytes = new Uint8Array(size);
  const view = new DataView(bytes.buffer);
  let x = seed;
  for (let i = 0; i < size; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 23;
  }
  for (let at = 0; at + 4 <= size; at += 4) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    if (x >>> 30 === 0) view.setUint32(at, CLASSES[(x >>> 16) % CLASSES.length], true);
  }
  return bytes;
}
