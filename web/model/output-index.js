// An index of a program's output, kept in blocks of bytes: where each line
// starts, how wide the widest line is (in characters of UTF-8), and the line
// of each section label of a dump. Pure: made in the worker, read by the
// view, tested under Node.

const LINE_FEED = 0x0a;

// A growable list of offsets into an output of under 4 GiB (the page keeps
// 384 MiB at most), given back in the narrowest array that holds the last
// (and so every one): 16 bits where they fit, else 32.
function offsets() {
  let values = new Uint32Array(1024);
  let count = 0;
  return {
    push(value) {
      if (count === values.length) {
        const more = new Uint32Array(values.length * 2);
        more.set(values);
        values = more;
      }
      values[count++] = value;
    },
    done() {
      const last = count === 0 ? 0 : values[count - 1];
      return last < 2 ** 16 ? new Uint16Array(values.subarray(0, count)) : values.slice(0, count);
    },
  };
}

// The characters of a line of UTF-8 bytes: every byte but the continuation
// bytes starts one.
function characters(blocks, blockSize, start, end) {
  let n = 0;
  for (let at = start; at < end; at++) {
    const byte = blocks[Math.floor(at / blockSize)][at % blockSize];
    if ((byte & 0xc0) !== 0x80) n++;
  }
  return n;
}

// The bytes of output from start to end, as one array (a copy only where
// they cross a block).
export function bytesOf({ blocks, blockSize }, start, end) {
  if (end <= start) return new Uint8Array(0);
  const first = Math.floor(start / blockSize);
  if (first === Math.floor(Math.max(start, end - 1) / blockSize)) {
    return blocks[first].subarray(start - first * blockSize, end - first * blockSize);
  }
  const out = new Uint8Array(end - start);
  for (let at = start, k = 0; at < end; ) {
    const block = Math.floor(at / blockSize);
    const from = at - block * blockSize;
    const n = Math.min(end - at, blocks[block].byteLength - from);
    out.set(blocks[block].subarray(from, from + n), k);
    at += n;
    k += n;
  }
  return out;
}

// Indexes output = { blocks, blockSize, size }; labels are the texts that
// open a section (each found where a line starts with it).
export function indexOutput(output, labels = []) {
  const { blocks, blockSize, size } = output;
  const starts = offsets();
  const sections = [];
  const wanted = labels.map((label) => ({ label, bytes: new TextEncoder().encode(label) }));
  let widest = 0;
  let lineStart = 0;
  let line = 0;
  const closeLine = (start, end) => {
    starts.push(start);
    // Only a line of more bytes than the widest has characters can be wider.
    if (end - start > widest) widest = Math.max(widest, characters(blocks, blockSize, start, end));
    if (wanted.length && end - start >= 2) {
      const head = bytesOf(output, start, Math.min(end, start + 64));
      for (const { label, bytes } of wanted) {
        if (head.length >= bytes.length && bytes.every((b, i) => head[i] === b)) {
          sections.push({ label, line });
          break;
        }
      }
    }
    line++;
  };
  for (let b = 0; b < blocks.length; b++) {
    const block = blocks[b];
    const base = b * blockSize;
    for (let at = block.indexOf(LINE_FEED); at >= 0; at = block.indexOf(LINE_FEED, at + 1)) {
      closeLine(lineStart, base + at);
      lineStart = base + at + 1;
    }
  }
  if (lineStart < size) closeLine(lineStart, size);
  starts.push(size + (lineStart < size ? 1 : 0));
  return { lineStarts: starts.done(), lineCount: line, widest, sections };
}

// Line i of the output, without its line feed.
export function lineBytes(output, index, i) {
  const start = index.lineStarts[i];
  const end = Math.max(start, Math.min(index.lineStarts[i + 1] - 1, output.size));
  return bytesOf(output, start, end);
}
