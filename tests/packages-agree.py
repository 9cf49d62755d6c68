#!/usr/bin/env python3
"""The packages that CI installs and those that the README names agree:
every package of the README's table of targets (its toolchain and how its
tests run) is one that .ci/run installs, so that a newcomer who installs
what the table says has what CI builds that target with; and every package
that .ci/run installs is named in the README, so that a newcomer can find
what each is for.

    packages-agree.py README.md .ci/run
"""
import re
import sys

LLVM = "14"  # the LLVM of Debian 12's clang, as .ci/run takes it there
GCC = "12"  # and Debian 12's gcc
# Packages that every Debian system has (Essential: yes): .ci/run looks for
# their commands all the same, and the README need not name them.
ESSENTIAL = {"coreutils", "diffutils", "util-linux"}


def ci_packages(path):
    """The Debian packages that .ci/run may install: the package side of its
    command:package pairs, and the names it adds to its lists itself."""
    text = open(path, encoding="utf-8").read().replace("$llvm", LLVM)
    text = re.sub(r"\$\(cross (\w+)\)", r"g++-\1-linux-gnu", text)
    found = set()
    for pair in re.findall(r"[\w+.-]+:([\w+.:-]+|\"[^\"]+\")", " ".join(
            re.findall(r"wanted(?:\+)?=\(([^)]*)\)", text, re.S))):
        found.add(pair.strip('"'))
    for added in re.findall(r"(?:missing|browsers)\+=\(([^)]*)\)", text):
        for name in added.split():
            name = name.strip('"')
            if name.startswith("$"):
                continue
            found.add(name)
    multilib = re.search(r'"gcc-\$\(gcc -dumpversion[^"]*"', open(path, encoding="utf-8").read())
    if multilib:
        found.discard(multilib.group(0).strip('"'))
        found.add(f"gcc-{GCC}-multilib")
    return {name for name in found if re.fullmatch(r"[a-z0-9][\w+.-]*(:i386)?", name)} - ESSENTIAL


def readme_table(path):
    """The packages in the README's table of targets (backquoted names in its
    toolchain and test columns)."""
    text = open(path, encoding="utf-8").read()
    table = re.search(r"^\| Target \| Preset \|.*?(?=^\s*$)", text, re.M | re.S).group(0)
    names = set()
    for row in table.splitlines()[2:]:
        cells = [cell.strip() for cell in row.strip("|").split("|")]
        for cell in cells[2:4]:
            # (a command with its package after it: `qemu-s390x` (`qemu-user`))
            cell = re.sub(r"`[^`]*` \((?=`)", "(", cell)
            names.update(re.findall(r"`([a-z0-9][\w+.:-]*)`", cell))
    return names, text


def main():
    readme, ci = sys.argv[1:3]
    installed = ci_packages(ci)
    table, text = readme_table(readme)
    failed = False
    for name in sorted(table - installed):
        print(f"{readme}'s table of targets names {name}, which {ci} does not install", file=sys.stderr)
        failed = True
    for name in sorted(installed):
        if not re.search(rf"(?<![\w-]){re.escape(name)}(?![\w-])", text):
            print(f"{ci} installs {name}, which {readme} does not name", file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)
    print(f"{len(table)} packages of the table, {len(installed)} that CI installs: they agree")


main()
