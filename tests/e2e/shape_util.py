"""Helpers of the shape and mouse tests: small picture writers, the expected region from the
mascot's own tracer, pixel sets, screenshots, window positions and the messages zuna echoes."""

import os
import re
import struct
import subprocess

from zunatest import TOOLS_DIR

BDR_W = 4
CAP_H = 18
TPP = 15  # twips per pixel at 96 dpi

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def write_bmp(path, width, height, colour_at):
    """A 24-bit bottom-up BMP; colour_at(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        body += row + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def write_gif(path, width, height, colour_at):
    """A GIF89a of up to 256 colours, its LZW codes all 9 bits wide (a clear code comes before
    the table would grow)."""
    colours, indices = [], []
    for y in range(height):
        for x in range(width):
            c = colour_at(x, y)
            if c not in colours:
                colours.append(c)
            indices.append(colours.index(c))
    if len(colours) > 256:
        raise ValueError("more than 256 colours")
    palette = b"".join(bytes(c) for c in colours) + bytes(3 * (256 - len(colours)))
    codes = []
    for i in range(0, len(indices), 200):
        codes.append(256)
        codes.extend(indices[i:i + 200])
    codes.append(257)
    bits, nbits, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + bytes(data[i:i + 255])
                      for i in range(0, len(data), 255))
    out = (b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette +
           b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\x00;")
    with open(path, "wb") as f:
        f.write(out)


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


class Messages:
    """The message boxes a zuna process announces on its standard error, read without blocking
    (the editor that zuna starts may hold the pipe open after zuna has ended)."""

    def __init__(self, proc):
        self.fd = proc.stderr.fileno()
        os.set_blocking(self.fd, False)
        self.data = b""

    def shown(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except (BlockingIOError, OSError):
                break
            if not chunk:
                break
            self.data += chunk
        # A record ends at the first line feed that does not end a CR LF inside the message.
        text = self.data.decode("utf-8", "replace")
        return re.findall(r"^zuna message ((?:[^\n]|(?<=\r)\n)*)\n", text, re.M)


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
