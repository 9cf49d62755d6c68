#!/usr/bin/env python3
"""Runs a program again and again in a fresh folder, with its Nth write to
standard output failing once (EAGAIN, injected by strace), for N = 1, 2, 3
and on until a run makes fewer writes than N:

    write-faults.py [--terminal] [--copy NAME=PATH]... --stdout GOLDEN
                    --message TEXT -- PROGRAM [ARG...]

Each run with a failure must end at it: exit status 1, TEXT alone on
standard error, no write to standard output after the failed one, and the
output a prefix of GOLDEN, exactly what the writes before the failure
delivered. The last run, with nothing failing, must write GOLDEN and exit 0.
--terminal puts standard output on a pseudo-terminal (with a UTF-8 locale),
where the C library writes a line at a time; otherwise it is a pipe.
Exits 77 where strace cannot trace.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import terminal

WRITE = re.compile(rb"^write\((\d+), .*\) += (-?\d+)")


def writes_of(log):
    """(descriptor, result, injected) of every write in strace's log."""
    found = []
    with open(log, "rb") as lines:
        for line in lines:
            match = WRITE.match(line)
            if match:
                found.append((int(match[1]), int(match[2]), b"(INJECTED)" in line))
    return found


def run_once(args, n, folder):
    log = os.path.join(folder, "..", "strace.log")
    command = ["strace", "-qq", "-o", log, "-e", "trace=write", "-e", "signal=none",
               "-s", "0", "-e", f"inject=write:error=EAGAIN:when={n}",
               "--", *args.program]
    env = dict(os.environ)
    # LeakSanitizer cannot work under strace; the other cases look for leaks.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    with tempfile.TemporaryFile() as err:
        if args.terminal:
            for name in ("LC_ALL", "LC_CTYPE", "LANG"):
                env.pop(name, None)
            env["LANG"] = "C.UTF-8"
            status, output = terminal.run(command, stderr=err, env=env)
        else:
            done = subprocess.run(command, stdout=subprocess.PIPE, stderr=err,
                                  env=env, timeout=60)
            status, output = done.returncode, done.stdout
        err.seek(0)
        message = err.read()
    return status, output, message, writes_of(log)


def check(args, golden):
    problems = []
    n = 0
    while True:
        n += 1
        folder = tempfile.mkdtemp()
        try:
            work = os.path.join(folder, "run")
            os.mkdir(work)
            for copy in args.copy:
                name, path = copy.split("=", 1)
                shutil.copyfile(path, os.path.join(work, name))
            os.chdir(work)
            status, output, message, writes = run_once(args, n, work)
        finally:
            os.chdir("/")
            shutil.rmtree(folder)
        failed = [k for k, (fd, _, injected) in enumerate(writes) if injected]
        if not failed:
            if status != 0 or output != golden or message:
                problems.append(f"no write failing: exit status {status}, "
                                f"{len(output)} of {len(golden)} bytes as expected: "
                                f"{output == golden}, standard error {message!r}")
            return n - 1, problems
        k = failed[0]
        delivered = sum(result for fd, result, _ in writes[:k] if fd == 1)
        later = [w for w in writes[k + 1:] if w[0] == 1]
        expected_message = args.message.encode() + b"\n"
        if writes[k][0] != 1:
            problems.append(f"write {n}: the failed write is to descriptor {writes[k][0]}")
        if status != 1:
            problems.append(f"write {n} failing: exit status {status}")
        if message != expected_message:
            problems.append(f"write {n} failing: standard error {message!r}")
        if later:
            problems.append(f"write {n} failing: {len(later)} writes to standard "
                            "output after it")
        if output != golden[:delivered] or len(output) != delivered:
            problems.append(f"write {n} failing: the output is not the {delivered} "
                            f"bytes delivered before it ({len(output)} bytes)")
        if n > 100000:
            problems.append("more than 100000 writes")
            return n, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--terminal", action="store_true")
    parser.add_argument("--copy", action="append", default=[])
    parser.add_argument("--stdout", required=True)
    parser.add_argument("--message", required=True)
    parser.add_argument("program", nargs="+")
    args = parser.parse_args()
    args.program[0] = os.path.abspath(args.program[0])
    args.copy = [c.split("=", 1)[0] + "=" + os.path.abspath(c.split("=", 1)[1])
                 for c in args.copy]
    if shutil.which("strace") is None or subprocess.run(
            ["strace", "-qq", "-o", os.devnull, "-e", "trace=none", "true"]).returncode:
        print("SKIP: strace is missing or may not trace here")
        sys.exit(77)
    with open(args.stdout, "rb") as f:
        golden = f.read()
    writes, problems = check(args, golden)
    print(f"{writes} writes to standard output, each failing once in a run of its own")
    for problem in problems[:20]:
        print("FAIL:", problem, file=sys.stderr)
    sys.exit(1 if problems or writes == 0 else 0)


if __name__ == "__main__":
    main()
