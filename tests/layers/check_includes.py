#!/usr/bin/env python3
"""Fails when a file of a logic library includes a window-system or operating-system header.

The configuration writes build/layers/logic_files.txt: one line per file, "kind<TAB>library<TAB>path",
kind "logic" or "system_io" (a leaf that does its own POSIX file input and output). No file of
either kind may include X11, xcb, Qt Gui or Qt Widgets; a logic file may include no POSIX system
header and no <filesystem> either: it reaches files, folders and the kernel through System.

usage: check_includes.py <logic_files.txt> <QtGui include dir> <QtWidgets include dir>
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
WINDOW_PREFIXES = ("X11/", "xcb/", "QtGui/", "QtWidgets/", "GL/", "EGL/", "wayland-")
POSIX = {
    "unistd.h", "fcntl.h", "dirent.h", "pwd.h", "grp.h", "dlfcn.h", "poll.h", "pthread.h",
    "termios.h", "spawn.h", "glob.h", "fnmatch.h", "netdb.h", "syslog.h", "utime.h", "sched.h",
    "semaphore.h", "libgen.h", "wordexp.h", "regex.h", "strings.h", "aio.h", "mqueue.h",
    "ftw.h", "utmpx.h", "langinfo.h", "iconv.h", "nl_types.h", "filesystem",
}
POSIX_PREFIXES = ("sys/", "netinet/", "arpa/", "linux/", "asm/", "bits/")


def judge(header, kind, qt_dirs):
    """The reason the include is refused, or None."""
    if header.startswith(WINDOW_PREFIXES) or header in ("xcb.h", "Xlib.h"):
        return "window-system header"
    # Qt's class headers come without a folder (<QImage>): look them up in the module's folder.
    if re.fullmatch(r"Q[A-Za-z0-9]+", header) and any(
            os.path.isfile(os.path.join(d, header)) for d in qt_dirs):
        return "Qt Gui or Qt Widgets header"
    if kind == "logic" and (header in POSIX or header.startswith(POSIX_PREFIXES)):
        return "operating-system header (go through the platform interfaces)"
    return None


def self_check(qt_dirs):
    """The judge's own table, so that a broken pattern cannot pass every file."""
    cases = [
        ("xcb/xcb.h", "logic", True), ("X11/Xlib.h", "system_io", True),
        ("QtWidgets/QWidget", "logic", True), ("QImage", "logic", True),
        ("QWidget", "system_io", True), ("unistd.h", "logic", True),
        ("sys/stat.h", "logic", True), ("filesystem", "logic", True),
        ("sys/stat.h", "system_io", False), ("unistd.h", "system_io", False),
        ("string", "logic", False), ("text/text.h", "logic", False), ("cstdio", "logic", False),
    ]
    bad = [c for c in cases if (judge(c[0], c[1], qt_dirs) is not None) != c[2]]
    for header, kind, refused in bad:
        print(f"check_includes: the judge gets <{header}> in a {kind} file wrong "
              f"(should {'refuse' if refused else 'accept'} it)")
    return not bad


def main():
    listing, qt_dirs = sys.argv[1], sys.argv[2:]
    if not all(os.path.isdir(d) for d in qt_dirs):
        print("check_includes: Qt's include folders not found:", qt_dirs)
        return 1
    if not self_check(qt_dirs):
        return 1
    faults = []
    count = 0
    with open(listing, encoding="utf-8") as f:
        for row in f:
            kind, lib, path = row.rstrip("\n").split("\t")
            count += 1
            with open(path, encoding="utf-8") as src:
                for n, line in enumerate(src, 1):
                    m = INCLUDE.match(line)
                    reason = m and judge(m.group(1), kind, qt_dirs)
                    if reason:
                        faults.append(f"{path}:{n}: {lib} includes <{m.group(1)}>: {reason}")
    if count == 0:
        print("check_includes: no logic files listed in", listing)
        return 1
    for fault in faults:
        print(fault)
    print(f"check_includes: {count} files read, {len(faults)} refused includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
