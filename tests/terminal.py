#!/usr/bin/env python3
"""Runs a command with its standard input and output on a pseudo-terminal,
as a terminal window would, and writes all that it wrote there into a file:

    terminal.py [--within TEXT_FILE] OUTPUT -- COMMAND [ARG...]

Standard error is left as it is. With --within, the run fails unless the
output holds the bytes of TEXT_FILE somewhere. The terminal's output processing is off, so
that OUTPUT holds the command's bytes exactly (no line feed becomes CR LF).
The exit status is the command's, or 128 plus the signal that ended it.
"""
import errno
import os
import subprocess
import sys
import termios


def open_terminal():
    """A new pseudo-terminal: (master, slave), with output processing off."""
    master, slave = os.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    return master, slave


def read_all(master):
    """Everything written on the terminal until its last writer has gone."""
    chunks = []
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError as error:
            if error.errno == errno.EIO:  # Linux: no writer is left
                break
            raise
        if not chunk:
            break
        chunks.append(chunk)
    return b"".join(chunks)


def run(command, stderr=None, env=None):
    """Runs command on a new terminal; returns (exit status, output)."""
    master, slave = open_terminal()
    try:
        child = subprocess.Popen(command, stdin=slave, stdout=slave,
                                 stderr=stderr, env=env,
                                 start_new_session=True)
    finally:
        os.close(slave)
    try:
        output = read_all(master)
    finally:
        os.close(master)
    status = child.wait()
    return (128 - status if status < 0 else status), output


def main():
    args = sys.argv[1:]
    within = None
    if args[:1] == ["--within"]:
        with open(args[1], "rb") as f:
            within = f.read()
        args = args[2:]
    if len(args) < 3 or args[1] != "--":
        sys.exit("usage: terminal.py [--within TEXT_FILE] OUTPUT -- COMMAND [ARG...]")
    status, output = run(args[2:])
    with open(args[0], "wb") as out:
        out.write(output)
    if status == 0 and within is not None and within not in output:
        print(f"FAIL: the output, in {args[0]}, does not hold {sys.argv[2]}",
              file=sys.stderr)
        status = 1
    sys.exit(status)


if __name__ == "__main__":
    main()
