#!/usr/bin/env python3
"""Renders each manual page as man shows it, at 60, 80 and 100 columns, and
fails where a line ends in a word split by hyphenation: a hyphen between two
parts of a word that the page does not write with that hyphen itself.

    man-splits.py PAGE...
"""
import os
import re
import subprocess
import sys

HYPHENS = "-\u2010\u00ad"
WORD = r"[^\W\d_]+"


def source_text(page):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    return text.replace("\\-", "-").replace("\\%", "").replace("\\(hy", "-")


def splits(page, width):
    env = dict(os.environ, MANWIDTH=str(width), LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    shown = subprocess.run(["man", "-l", page], env=env, capture_output=True,
                           text=True, check=True).stdout
    shown = re.sub(r".\x08", "", shown)  # overstrikes for bold and underline
    text = source_text(page)
    lines = shown.splitlines()
    found = []
    for line, following in zip(lines, lines[1:]):
        head = re.search(f"({WORD})[{HYPHENS}]$", line.rstrip())
        tail = re.match(WORD, following.lstrip())
        if head and tail and f"{head[1]}-{tail[0]}" not in text:
            found.append(f"{head[1]}-{tail[0]}")
    return found


def main():
    failed = False
    for page in sys.argv[1:]:
        for width in (60, 80, 100):
            for word in splits(page, width):
                print(f"FAIL: {page} at {width} columns splits {word!r}", file=sys.stderr)
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
