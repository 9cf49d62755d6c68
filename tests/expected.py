#!/usr/bin/env python3
"""Writes the files that the viewer is tried on where a hand-written golden
file would not do, and beside each the output that the viewer must give for
it, made here from the layout of the dump and of the character table, the
printf templates and the characters of the home console alone:

    expected.py DIR

For each case NAME it writes DIR/NAME.dat and DIR/NAME.out, the output into
a file or a pipe; where a terminal that takes UTF-8 shows more than bytes,
also DIR/NAME.utf8.out. DIR/table.utf8.out is the character table there.
"""
import json
import struct
import sys
from pathlib import Path

# The selections and the dump's sections, as the catalog states them (the
# suite holds the catalog to the viewer's tables).
CATALOG = json.loads((Path(__file__).resolve().parent.parent / "catalog.json").read_text("utf-8"))
FILES = {s["number"]: s["file"] for s in CATALOG["selections"]}
WRITERS = {s["number"]: s["writtenBy"] for s in CATALOG["selections"]}
SECTIONS = CATALOG["sections"]
READINGS = {"u8": "<B", "i8": "<b", "char": "<B", "i16": "<h", "i32": "<i", "f32": "<f"}

RULE = CATALOG["headerRule"].encode()
SECTION_END = CATALOG["sectionEnd"].encode()
CONTINUATION = CATALOG["continuation"].encode()

# What the PC console shows for the control bytes 0x01 to 0x1F (0x0A, the
# line feed, breaks the line instead), written down from its font.
CONTROL_GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def home_glyph(b):
    """The text that a terminal taking UTF-8 gets for byte b."""
    if b == 0x00:
        return " "
    if b == 0x0A:
        return "\n"
    if b < 0x20:
        return CONTROL_GLYPHS[b - 1]
    if b == 0x7F:
        return "⌂"
    return bytes([b]).decode("cp850")


def raw_char(b):
    return bytes([b])


def utf8_char(b):
    return home_glyph(b).encode("utf-8")


def items(data, width, fmt):
    return [struct.unpack_from(fmt, data, k)[0]
            for k in range(0, len(data) - width + 1, width)]


def section(label, texts, per_line):
    lines = [b"".join(texts[k:k + per_line]) for k in range(0, len(texts), per_line)]
    return label + CONTINUATION.join(lines) + SECTION_END


def shown(sec, selection):
    return sec["shownFor"] in ("all", WRITERS[selection])


def dump(data, selection, char=raw_char):
    """The dump of data as the given selection, each item by the printf
    template of its section (Python's % takes the same conversions)."""
    name = FILES[selection]
    out = (RULE + CATALOG["filePrefix"].encode() + CATALOG["pathPrefix"].encode() +
           name.encode() + b"\n" + RULE)
    for sec in SECTIONS:
        if not shown(sec, selection):
            continue
        pattern = sec["template"].encode()
        values = items(data, sec["width"], READINGS[sec["reading"]])
        if sec["reading"] == "char":
            texts = [pattern.replace(b"%c", b"%s") % char(v) for v in values]
        else:
            texts = [pattern % v for v in values]
        out += section(sec["label"].encode(), texts, sec["perLine"])
    return out


def table(char=raw_char):
    rule = b"--+" + b"-" * 32 + b"\n"
    header = rule + b"  |" + b"".join(b" %X" % i for i in range(16)) + b"\n" + rule
    out = b"-" * 35 + b"\n" + b"|    T A B E L L A    A S C I I   |\n" + header
    for r in range(2, 16):
        out += b" %X|" % r + b"".join(b" " + char(r * 16 + i) for i in range(16)) + b"\n"
    return out + header


def pseudo_random(size):
    """Pseudo-random bytes of every value; the top byte of every four keeps
    the single reals finite and below 2^33."""
    data = bytearray(size)
    x = 12345
    for i in range(size):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        b = x >> 23 & 0xFF
        data[i] = b & 0xCF if i % 4 == 3 else b
    return bytes(data)


def float_straddle():
    """Single reals whose FLOAT section (one item a line) puts an item of
    -FLT_MAX, the widest there is (50 characters, 67 with the continuation
    before it), right after 65472 bytes of the section's text: 64 bytes short
    of the end of the viewer's 64 KiB output buffer, room for the item but not
    for the continuation too. The texts of the powers of two give every
    other width, so two of them fill up to there exactly."""
    width = {}
    for n in range(128):
        for v in (2.0 ** n, -(2.0 ** n)):
            width.setdefault(len(b"[%f] " % v) + len(CONTINUATION), v)
    flt_max = struct.unpack("<f", b"\xff\xff\x7f\x7f")[0]
    widest = len(b"[%f] " % -flt_max) + len(CONTINUATION)
    narrowest = min(width)
    target = 65536 - 64
    values, length = [-flt_max], widest - len(CONTINUATION)
    while target - length > 2 * widest:
        values.append(-flt_max)
        length += widest
    rest = target - length
    first = min(widest, rest - narrowest)
    values += [width[first], width[rest - first]]
    values += [-flt_max] * 8
    return b"".join(struct.pack("<f", v) for v in values)


def wide_glyphs(size):
    """Bytes whose glyphs all take three bytes in UTF-8: the widest items of
    the ASCII section on such a terminal."""
    wide = [b for b in range(256) if len(utf8_char(b)) == 3]
    return bytes(wide[i % len(wide)] for i in range(size))


def across_pipe_blocks():
    """Pseudo-random bytes, as few as give a dump (selection 15) in which a
    section's label and a section's end each cross a multiple of 4096 bytes
    of the output: where the C library's buffer for a pipe, 4096 bytes with
    glibc, is full, so that their own writes go out to the pipe."""
    labels = [sec["label"].encode() for sec in SECTIONS if shown(sec, 15)]
    for size in range(1, 10000):
        data = pseudo_random(size)
        out = dump(data, 15)
        starts = [out.index(label) for label in labels]
        ends = [out.index(SECTION_END, k) for k in starts]
        if (any(k % 4096 > 4096 - len(labels[0]) for k in starts) and
                any(k % 4096 > 4096 - len(SECTION_END) for k in ends)):
            return data
    raise AssertionError("no such size")


# name, selection, contents, and whether a terminal taking UTF-8 is tried too
CASES = [
    ("block-under", 15, pseudo_random(65535), False),
    ("block-exact", 9, pseudo_random(65536), False),
    ("block-over", 15, pseudo_random(65537), False),
    ("blocks-several", 6, pseudo_random(300001), False),
    ("all-bytes", 14, bytes(range(256)), True),
    ("float-straddle", 6, float_straddle(), False),
    ("wide-glyphs", 15, wide_glyphs(20000), True),
    ("across-pipe-blocks", 15, across_pipe_blocks(), False),
]


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    cases = {}
    for case, selection, data, terminal in CASES:
        (folder / (case + ".dat")).write_bytes(data)
        (folder / (case + ".out")).write_bytes(dump(data, selection))
        cases[case] = {"selection": selection, "terminal": terminal}
        if terminal:
            shown = dump(data, selection, utf8_char)
            # On such a terminal no control byte reaches it but the line feed.
            assert all(b >= 0x20 or b == 0x0A for b in shown)
            (folder / (case + ".utf8.out")).write_bytes(shown)
    (folder / "table.utf8.out").write_bytes(table(utf8_char))
    # What each case is, for the page's layout module to rebuild the dumps.
    (folder / "cases.json").write_text(json.dumps(cases, indent=1) + "\n")


if __name__ == "__main__":
    main()
