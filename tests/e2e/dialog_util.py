"""Helpers of the appearance and settings-dialog tests: pictures drawn from a rule, pixel sets of
the mascot's shape, screenshots read pixel by pixel, the messages zuna echoes, and the settings
dialog opened from the popup menu with its controls in client coordinates."""

import os
import re
import shutil
import subprocess

from menu_util import Menu
from zunatest import Messages, SessionTest, ini_section, wait_for, write_bmp  # noqa: F401 (Messages used by the tests)

BDR_W = 4
CAP_H = 18
TPP = 15  # twips per pixel under Xvfb at 96 dpi

WHITE = (255, 255, 255)
GREY = (192, 192, 192)
YELLOW = (255, 255, 0)
DIM_YELLOW = (192, 192, 0)


def twips_rect(left, top, width, height):
    """A control's rectangle in pixels, as the dialog places it from twips."""
    return (round(left / TPP), round(top / TPP), round(width / TPP), round(height / TPP))


# The dialog's controls in its client area (pixels); the rows inside Frame1 and Frame3 are
# placed relative to their frame.
FRAME1 = twips_rect(72, 2916, 3120, 1812)
FRAME3 = twips_rect(396, 4788, 2784, 876)


def _in(frame, rect):
    return (frame[0] + rect[0], frame[1] + rect[1], rect[2], rect[3])


CONTROLS = {
    "Text1_0": twips_rect(510, 468, 336, 264),
    "Text1_1": twips_rect(1230, 468, 336, 264),
    "Text1_2": twips_rect(2415, 468, 480, 264),
    "Text1_3": twips_rect(1320, 1008, 345, 264),
    "Chk_TOP": twips_rect(144, 1368, 1776, 180),
    "Text2_0": twips_rect(288, 2232, 2784, 264),
    "Text2_1": twips_rect(1812, 2520, 372, 264),
    "Text3_0": _in(FRAME1, twips_rect(1440, 216, 480, 264)),
    "Text3_1": _in(FRAME1, twips_rect(2556, 216, 444, 264)),
    "Text3_2": _in(FRAME1, twips_rect(1800, 504, 336, 264)),
    "Text3_3": _in(FRAME1, twips_rect(1152, 792, 516, 264)),
    "Text3_4": _in(FRAME1, twips_rect(1152, 1116, 516, 264)),
    "Text3_5": _in(FRAME1, twips_rect(1152, 1440, 516, 264)),
    "Command2_0": twips_rect(3348, 4644, 912, 408),
    "Command2_1": twips_rect(3348, 5148, 912, 408),
}

# Labels with their captions, for the screenshot: each must show ink where it stands.
LABELS = {
    "Label4_0": twips_rect(144, 216, 2076, 192),
    "Label2_0": twips_rect(948, 504, 3072, 192),
    "Label4_1": twips_rect(144, 828, 1956, 192),
    "Label2_1": twips_rect(480, 1044, 3912, 192),
    "Label4_2": twips_rect(72, 1764, 1596, 192),
    "Label1_0": twips_rect(288, 2016, 1236, 228),
    "Label3": twips_rect(1440, 2016, 3516, 228),
    "Label1_1": twips_rect(588, 2556, 2568, 228),
    "Label4_3": _in(FRAME1, twips_rect(72, 252, 1020, 192)),
    "Label5_0": _in(FRAME1, twips_rect(1152, 252, 516, 192)),
    "Label5_2": _in(FRAME1, twips_rect(2088, 252, 720, 192)),
    "Label5_1": _in(FRAME1, twips_rect(1152, 540, 936, 192)),
    "Label4_4": _in(FRAME1, twips_rect(72, 828, 1596, 192)),
    "Label4_5": _in(FRAME1, twips_rect(72, 1152, 1596, 192)),
    "Label7_0": _in(FRAME1, twips_rect(1656, 1152, 804, 228)),
    "Label4_6": _in(FRAME1, twips_rect(72, 1476, 1596, 192)),
    "Label7_1": _in(FRAME1, twips_rect(1656, 1476, 804, 228)),
    "Cmd_EX_0": _in(FRAME3, twips_rect(144, 216, 2532, 228)),
    "Cmd_EX_1": _in(FRAME3, twips_rect(144, 504, 2532, 228)),
}

DIALOG_CLIENT = (round(4392 / TPP) - 2 * BDR_W, round(5988 / TPP))


def xdo(session, *args):
    session.run(["xdotool", *[str(a) for a in args]], check=True)


def figure_bmp(path, width, height, inside, colour=(200, 30, 40)):
    """A picture of one figure on white: inside(x, y) says which pixels are the figure. Returns
    the figure's pixels in window coordinates of the mascot that shows it."""
    write_bmp(path, width, height, lambda x, y: colour if inside(x, y) else WHITE)
    return {(BDR_W + x, BDR_W + CAP_H + y) for y in range(height) for x in range(width)
            if inside(x, y)}


def shape_pixels(geo):
    """Window-relative pixels of a window's SHAPE rectangles."""
    return {(x, y) for rx, ry, rw, rh in geo[5] for y in range(ry, ry + rh)
            for x in range(rx, rx + rw)}


def grown(pixels, by=1):
    return {(x + dx, y + dy) for x, y in pixels for dx in range(-by, by + 1)
            for dy in range(-by, by + 1)}


def shrunk(pixels, by=1):
    return {(x, y) for x, y in pixels
            if all((x + dx, y + dy) in pixels for dx in range(-by, by + 1)
                   for dy in range(-by, by + 1))}


def bounds(pixels):
    xs = [p[0] for p in pixels]
    ys = [p[1] for p in pixels]
    return min(xs), min(ys), max(xs), max(ys)


def read_ppm(path):
    """(width, height, bytes) of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    token = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)")
    while len(fields) < 4:
        m = token.match(data, pos)
        fields.append(m.group(2))
        pos = m.end()
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit P6 picture")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


class Screen:
    """A screenshot of the whole display, kept as a PNG and read pixel by pixel. With
    ZUNA_E2E_SHOTS set to a folder, the PNG is also copied there under its name."""

    def __init__(self, session, name):
        png = os.path.join(session.tmp, name + ".png")
        session.screenshot(png)
        keep = os.environ.get("ZUNA_E2E_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(png, os.path.join(keep, name + ".png"))
        ppm = os.path.join(session.tmp, name + ".ppm")
        subprocess.run(["convert", png, "ppm:" + ppm], check=True, capture_output=True, timeout=30)
        self.width, self.height, self.data = read_ppm(ppm)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def share(self, rect, colour, inset=2):
        """Fraction of the pixels of a rectangle (inset by its frame) that have this colour."""
        x0, y0, w, h = rect
        pts = [(x, y) for y in range(y0 + inset, y0 + h - inset)
               for x in range(x0 + inset, x0 + w - inset)]
        return sum(1 for p in pts if self.at(*p) == colour) / len(pts)

    def ink(self, rect):
        """Pixels of a rectangle that are much darker than the dialog's face."""
        x0, y0, w, h = rect
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if sum(self.at(x, y)) < 300)


def figure_point(geo):
    """A screen point well inside the figure of a mascot window."""
    pixels = shape_pixels(geo)
    inner = shrunk(pixels, 3)
    if not inner:
        raise AssertionError("the mascot's figure has no inner pixel")
    cx = sum(p[0] for p in inner) / len(inner)
    cy = sum(p[1] for p in inner) / len(inner)
    px, py = min(inner, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)
    return geo[0] + px, geo[1] + py


def popup_shown(session):
    """True while an override-redirect window of zuna (the popup menu) is viewable."""
    out = session.run(["xwininfo", "-root", "-children"])
    for m in re.finditer(r'^\s*(0x[0-9a-f]+) .*\("zuna" "zuna"\)', out, re.M):
        info = session.run(["xwininfo", "-id", m.group(1)])
        if "IsViewable" in info and "Override Redirect State: yes" in info:
            return True
    return False


def open_settings(test, wid):
    """Opens the settings dialog from the popup menu of a mascot: a right-click release on the
    figure, then "設定" chosen with the keyboard (the ninth item from the top, separators
    skipped). Returns the dialog's window id."""
    geo = wait_for(lambda: test.x.geometry(wid), 5, "mascot geometry")
    px, py = figure_point(geo)
    xdo(test.x, "mousemove", "--sync", px, py)
    xdo(test.x, "click", 3)
    try:
        Menu(test, test.x.tmp).drawn()
    except AssertionError as e:
        raise AssertionError(f"{e}\n{test.x.describe(wid)}") from None
    for _ in range(9):
        xdo(test.x, "key", "Down")
    xdo(test.x, "key", "Return")
    dialog = test.wait_window("設定")
    test.wait_mapped(dialog)
    return dialog


def client_origin(session, dialog):
    geo = wait_for(lambda: session.geometry(dialog), 5, "dialog geometry")
    return geo[0], geo[1]


def on_screen(session, dialog, name):
    """A control's rectangle on the screen."""
    ox, oy = client_origin(session, dialog)
    x, y, w, h = CONTROLS[name]
    return ox + x, oy + y, w, h


def click_control(session, dialog, name, dx=None):
    x, y, w, h = on_screen(session, dialog, name)
    xdo(session, "mousemove", "--sync", x + (w // 2 if dx is None else dx), y + h // 2)
    xdo(session, "click", 1)


def frame_extents(session, wid):
    """(left, right, top, bottom) of the window manager's frame around a window."""
    out = session.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"])
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)


def frame_origin(session, dialog):
    """The top-left corner of the window manager's frame around the dialog, on the screen."""
    ox, oy = client_origin(session, dialog)
    left, _, top, _ = frame_extents(session, dialog)
    return ox - left, oy - top


def net_wm_state(session, wid):
    return session.run(["xprop", "-id", str(wid), "_NET_WM_STATE"])


HOME = "left=9000\ntop=4500\n"  # (600, 300): clear of the dialog at the screen's corner


class DialogSession(SessionTest):
    """A session with ズナ1 at HOME, for the settings dialog's tests."""

    def start(self, settings):
        self.app.write_ini("[ズナ1]\n" + HOME + settings)
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        return proc, wid

    def section(self):
        return ini_section(self.app.read_ini(), "ズナ1")
