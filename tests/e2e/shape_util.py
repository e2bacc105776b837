"""Helpers of the shape and mouse tests: small picture writers, the expected region from the
mascot's own tracer, pixel sets, screenshots, window positions and the messages zuna echoes."""

import os
import re
import subprocess

from zunatest import TOOLS_DIR, Messages, write_bmp, write_gif  # noqa: F401 (used by the tests)

BDR_W = 4
CAP_H = 18
TPP = 15  # twips per pixel at 96 dpi

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def grid_picture(rows, palette):
    """(width, height, colour_at) of an ASCII-art grid, one character a pixel."""
    height, width = len(rows), len(rows[0])
    return width, height, lambda x, y: palette[rows[y][x]]


def trace(session, picture):
    """What the mascot's tracer makes of a picture: (outcome, set of region pixels in window
    coordinates, picture size)."""
    out = session.run([os.path.join(TOOLS_DIR, "zuna-test-trace"), picture], check=True)
    outcome, size, rects = None, None, []
    for line in out.splitlines():
        parts = line.split()
        if parts[0] == "outcome":
            outcome = parts[1]
        elif parts[0] == "size":
            size = (int(parts[1]), int(parts[2]))
        elif parts[0] == "rect":
            rects.append(tuple(int(v) for v in parts[1:]))
    return outcome, pixels_of(rects), size


def pixels_of(rects):
    return {(x, y) for rx, ry, rw, rh in rects for y in range(ry, ry + rh) for x in range(rx, rx + rw)}


def inner_pixel(pixels, margin=3):
    """The pixel of the set nearest to the set's centre whose neighbours up to margin away are
    all in the set too."""
    cx = sum(p[0] for p in pixels) / len(pixels)
    cy = sum(p[1] for p in pixels) / len(pixels)
    span = range(-margin, margin + 1)
    for x, y in sorted(pixels, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2):
        if all((x + dx, y + dy) in pixels for dx in span for dy in span):
            return x, y
    raise AssertionError(f"no pixel with {margin} pixels of figure all round")


def read_ppm(path):
    """(width, height, bytes) of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, pos)
        fields.append(m.group(2))
        pos = m.end()
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit P6 picture")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


class Screen:
    """A screenshot of the root window, read pixel by pixel."""

    def __init__(self, session, path):
        session.run(["import", "-window", "root", "-depth", "8", path], check=True)
        self.width, self.height, self.data = read_ppm(path)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


_TREE_LINE = re.compile(r"^\s*(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$")


def positions(session, wids):
    """wid -> (x, y) on the root of each mapped-or-not window, in one call."""
    out = session.run(["xwininfo", "-root", "-tree"])
    found = {}
    for line in out.splitlines():
        m = _TREE_LINE.match(line)
        if m:
            wid = int(m.group(1), 16)
            if wid in wids:
                found[wid] = (int(m.group(6)), int(m.group(7)))
    return found


def window_attributes(session, wid):
    """The few fields of xwininfo the tests read."""
    out = session.run(["xwininfo", "-id", str(wid)])
    get = lambda key: re.search(key + r":\s*(.*)", out)
    fields = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        m = get(key)
        if m:
            fields[key] = int(m.group(1))
    for key in ("Map State", "Override Redirect State"):
        m = get(key)
        if m:
            fields[key] = m.group(1).strip()
    return fields


def edit_area(session, editor):
    """(left, top, line height) on the screen of the editor's text area: the child window that
    publishes the area's metrics."""
    out = session.run(["xwininfo", "-tree", "-id", str(editor)])
    for m in re.finditer(r"^\s+(0x[0-9a-f]+) ", out, re.M):
        wid = int(m.group(1), 16)
        prop = session.run(["xprop", "-id", str(wid), "_ZUNA_EDIT_AREA"])
        fields = re.search(r"= (.*)", prop)
        if fields:
            values = [int(v) for v in fields.group(1).split(",")]
            attrs = window_attributes(session, wid)
            return attrs["Absolute upper-left X"], attrs["Absolute upper-left Y"], values[1]
    return None


def root_children(session):
    """Ids of the root window's direct children."""
    out = session.run(["xwininfo", "-root", "-children"])
    return {int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+) ", out, re.M)}


def xdo(session, *args):
    session.run(["xdotool", *[str(a) for a in args]], check=True)


def drag(session, start, travel, steps=4):
    """Left-button drag from a screen point by travel, in a few moves."""
    x0, y0 = start
    xdo(session, "mousemove", "--sync", x0, y0)
    xdo(session, "mousedown", 1)
    for k in range(1, steps + 1):
        xdo(session, "mousemove", "--sync", x0 + travel[0] * k // steps, y0 + travel[1] * k // steps)
    xdo(session, "mouseup", 1)
