#!/usr/bin/env python3
"""Records the window tree of the display named by DISPLAY for the window walk's unit tests:
record_tree.py [COMMENT] > NAME.tree. One window a line, indented two blanks a level below the
root, children from the top of the stacking order down (as xwininfo -tree lists them):

    0xID [or] [unmapped] [state] [class] ["caption"]

"or" override-redirect, "unmapped" not mapped, "state" has WM_STATE, "class" has WM_CLASS, and
the caption (_NET_WM_NAME, else WM_NAME as xprop decodes it) when there is one. Read with
xwininfo and xprop, so the record is what those tools see."""

import re
import subprocess
import sys


def run(argv):
    return subprocess.run(argv, capture_output=True, text=True, errors="replace").stdout


def facts(wid):
    info = run(["xwininfo", "-id", wid])
    flags = []
    if re.search(r"Override Redirect State: yes", info):
        flags.append("or")
    if "Map State: IsUnMapped" in info:
        flags.append("unmapped")
    props = run(["xprop", "-id", wid, "-notype", "WM_STATE", "WM_CLASS", "_NET_WM_NAME",
                 "WM_NAME"])
    if "window state:" in props:
        flags.append("state")
    if re.search(r"^WM_CLASS = ", props, re.M):
        flags.append("class")
    for prop in ("_NET_WM_NAME", "WM_NAME"):
        m = re.search(rf"^{prop} = \"(.*)\"$", props, re.M)
        if m:
            flags.append('"' + m.group(1) + '"')
            break
    return flags


def main():
    tree = run(["xwininfo", "-root", "-tree"])
    root = re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1)
    if len(sys.argv) > 1:
        print("# " + " ".join(sys.argv[1:]))
    print(root + " root")
    # xwininfo indents each level by three blanks, the root's children by five.
    for line in tree.splitlines():
        m = re.match(r"^( +)(0x[0-9a-f]+) ", line)
        if not m or m.group(2) == root:
            continue
        depth = (len(m.group(1)) - 5) // 3 + 1
        print("  " * depth + " ".join([m.group(2)] + facts(m.group(2))))


if __name__ == "__main__":
    main()
