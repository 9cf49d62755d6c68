#!/usr/bin/env python3
"""Every command of one README is in the other: each line of a fenced shell
block (```sh) of README.md must stand in one of LEGGIMI.md, and the other way
round. A comment at the end of a line (after "  #") is in the README's own
language and does not count.

    readmes-agree.py README.md LEGGIMI.md
"""
import re
import sys


def commands(path):
    text = open(path, encoding="utf-8").read()
    found = set()
    for block in re.findall(r"^```sh\n(.*?)^```", text, re.M | re.S):
        for line in block.splitlines():
            line = re.sub(r"\s+#\s.*$", "", line).strip()
            if line:
                found.add(line)
    return found


def main():
    first, second = sys.argv[1:3]
    a, b = commands(first), commands(second)
    failed = False
    for here, there, name, other in ((a, b, first, second), (b, a, second, first)):
        for line in sorted(here - there):
            print(f"{name} has a command that {other} lacks: {line}", file=sys.stderr)
            failed = True
    if not failed:
        print(f"the {len(a)} commands of {first} and {second} are the same")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
