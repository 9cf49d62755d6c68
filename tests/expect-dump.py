#!/usr/bin/env python3
"""Writes sample files of a few sizes around and beyond the viewer's read
block, and beside each the dump that the viewer must print for it, made here
from the dump's layout and printf templates alone:

    expect-dump.py DIR

For each case NAME it writes DIR/NAME.dat and DIR/NAME.out.
"""
import struct
import sys
from pathlib import Path

# name, size in bytes, selection, file name of the selection
CASES = [
    ("block-under", 65535, 15, "File_NI_NegInt.dat"),
    ("block-exact", 65536, 9, "File_NR_doublecomplex.dat"),
    ("block-over", 65537, 15, "File_NI_NegInt.dat"),
    ("blocks-several", 300001, 6, "File_NR_float.dat"),
]

RULE = b"#" * 48 + b"\n"
SECTION_END = b"\n" + b"-" * 48 + b"\n"
CONTINUATION = b"\n" + b" " * 16


def contents(size):
    """Pseudo-random bytes of every value; the top byte of every four keeps
    the single reals finite and below 2^33, whose texts are the same on
    every platform."""
    data = bytearray(size)
    x = 12345
    for i in range(size):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        b = x >> 23 & 0xFF
        data[i] = b & 0xCF if i % 4 == 3 else b
    return bytes(data)


def items(data, width, fmt):
    return [struct.unpack_from(fmt, data, k)[0]
            for k in range(0, len(data) - width + 1, width)]


def section(label, values, template, per_line):
    texts = [template % v for v in values]
    lines = [b"".join(texts[k:k + per_line]) for k in range(0, len(texts), per_line)]
    return label + CONTINUATION.join(lines) + SECTION_END


def dump(data, selection, name):
    out = RULE + b"# File: .\\" + name.encode() + b"\n" + RULE
    out += section(b"- HEX dump     :", data, b"[%02X] ", 4)
    out += section(b"- DECIMALE dump:", data, b"[%3d] ", 4)
    if selection > 10:
        out += section(b"- SIGN.DEC dump:", items(data, 1, "<b"), b"[%3d] ", 4)
    out += section(b"- ASCII dump   :", data, b"[%c] ", 4)
    out += section(b"- SHORT dump   :", items(data, 2, "<h"), b"[%hd] ", 4)
    out += section(b"- INT dump     :", items(data, 4, "<i"), b"[%d] ", 2)
    if selection <= 9:
        out += section(b"- FLOAT dump   :", items(data, 4, "<f"), b"[%lf] ", 1)
    return out


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for case, size, selection, name in CASES:
        data = contents(size)
        (folder / (case + ".dat")).write_bytes(data)
        (folder / (case + ".out")).write_bytes(dump(data, selection, name))


if __name__ == "__main__":
    main()
