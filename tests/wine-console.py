#!/usr/bin/env python3
"""Runs the Windows viewer in a Wine console whose output code page is set
with chcp, and checks what it wrote for the bytes 80 01 in its ASCII
section: UTF-8 text of the home console's characters where the code page is
65001, the bytes themselves under any other:

    wine-console.py WINE VIEWER.exe CODEPAGE [file]

With "file" the program's output goes into a file instead, which gets the
bytes themselves under every code page.
Wine draws its console on the pseudo-terminal that it is started on, with
escape sequences of its own, and decodes what the program writes as Latin-1
whatever the code page; both are undone here to recover the program's bytes.
"""
import os
import re
import shutil
import sys
import tempfile

import terminal

FILE = bytes([0x80, 0x01])
EXPECTED = {
    "65001": "[Ç] [☺] ".encode("utf-8"),  # 0x80 and 0x01 on the home console
}
RAW = b"[\x80] [\x01] "


def console_text(screen):
    """What Wine's console shows, as plain text lines."""
    screen = re.sub(rb"\x1b\[\?25[hl]", b"", screen)
    screen = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m[1] or 1), screen)
    screen = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", screen)
    screen = re.sub(rb"\x1b\][^\x07]*\x07", b"", screen)
    return screen.replace(b"\r", b"").decode("utf-8", "replace")


def main():
    wine, viewer, codepage = sys.argv[1:4]
    into_file = sys.argv[4:] == ["file"]
    redirect = " >out.txt" if into_file else ""
    folder = tempfile.mkdtemp()
    try:
        shutil.copy(viewer, os.path.join(folder, "Mostrabyte.exe"))
        with open(os.path.join(folder, "File_NI_NegShort.dat"), "wb") as f:
            f.write(FILE)
        os.chdir(folder)
        env = dict(os.environ, LC_ALL="C.UTF-8")
        status, screen = terminal.run(
            [wine, "cmd", "/c", f"chcp {codepage} >nul & Mostrabyte.exe 14{redirect}"],
            env=env)
        if into_file:
            with open("out.txt", "rb") as f:
                screen = f.read()
    finally:
        os.chdir("/")
        shutil.rmtree(folder)
    # Bytes of a file stand for themselves.
    text = screen.replace(b"\r", b"").decode("latin-1") if into_file else console_text(screen)
    found = re.search(r"ASCII dump   :(.*)", text)
    if status != 0 or not found:
        print(f"FAIL: exit status {status}, no ASCII section in {text!r}", file=sys.stderr)
        sys.exit(1)
    written = found[1].encode("latin-1", "replace")
    want = RAW if into_file else EXPECTED.get(codepage, RAW)
    if written != want:
        print(f"FAIL: code page {codepage}: the ASCII section wrote {written!r}, "
              f"expected {want!r}", file=sys.stderr)
        sys.exit(1)
    print(f"code page {codepage}{redirect}: the ASCII section wrote {written!r}")


if __name__ == "__main__":
    main()
