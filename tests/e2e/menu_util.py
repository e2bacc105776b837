"""Driving a running mascot with the mouse: a point on its figure, its popup menu measured
from a screenshot, an item chosen by caption, and the processes the mascot starts itself."""

import os
import re
import signal
import subprocess

from zunatest import ok_button, read_ppm, wait_for

CAP_H = 18

# The popup items from top to bottom; "-" is a separator line.
MENU_ITEMS = ["終了", "最小化", "複製", "追加", "-", "設定時刻に表示", "いない時に表示", "-",
              "絵の自動切替", "絵を替える", "-", "設定", "絵の編集", "-", "こそこそ", "これこれ",
              "ぶるぶる", "くるくる", "てんめつ", "-", "説明"]


def figure_pixels(geo):
    """Window-relative pixels of the figure, from the window's SHAPE rectangles."""
    pixels = set()
    for rx, ry, rw, rh in geo[5]:
        for y in range(ry, ry + rh):
            for x in range(rx, rx + rw):
                pixels.add((x, y))
    return pixels


def figure_point(geo, home=None, dx=(0, 0), dy=(0, 0)):
    """A screen point on the figure that stays on it while the window's left and top are
    anywhere within dx and dy of home (the window's own position when home is None)."""
    pixels = figure_pixels(geo)
    if not pixels:
        raise AssertionError("the mascot window has no shape")
    hx, hy = home if home is not None else geo[0:2]
    cx = sum(p[0] for p in pixels) // len(pixels)
    cy = sum(p[1] for p in pixels) // len(pixels)
    # Near the middle first: the figure's interior is the safest place to click.
    candidates = sorted(pixels, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)
    offsets = [(ox, oy) for ox in range(dx[0], dx[1] + 1) for oy in range(dy[0], dy[1] + 1)]
    # q is the cursor relative to home; the window, at home + o, has q - o under it.
    mx, my = (dx[0] + dx[1]) // 2, (dy[0] + dy[1]) // 2
    for px, py in candidates[:2000]:
        qx, qy = px + mx, py + my
        # Two pixels of margin, so that a rounding of the cursor never falls off the edge.
        if all((qx - ox + ex, qy - oy + ey) in pixels for ox, oy in offsets
               for ex, ey in ((-2, 0), (2, 0), (0, -2), (0, 2))):
            return hx + qx, hy + qy
    raise AssertionError("no figure pixel stays under the cursor through the motion")


class Menu:
    """The popup menu of one mascot, opened with a right-click release on the figure."""

    def __init__(self, test, folder):
        self.test = test
        self.x = test.x
        self.folder = folder

    def popup_window(self):
        """(id, x, y, width, height) of the shown popup menu, or None."""
        out = self.x.run(["xwininfo", "-root", "-children"])
        for line in out.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) .*\("zuna" "zuna"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)',
                         line)
            if not m:
                continue
            info = self.x.run(["xwininfo", "-id", m.group(1)])
            if "IsViewable" in info and "Override Redirect State: yes" in info:
                w, h, x, y = (int(v) for v in m.group(2, 3, 4, 5))
                return int(m.group(1), 16), x, y, w, h
        return None

    def open(self, wid, home=None, dx=(0, 0), dy=(0, 0)):
        """Opens the menu with a right click on the figure; the popup once it is drawn."""
        geo = wait_for(lambda: self.x.geometry(wid), 5, "mascot geometry")
        px, py = figure_point(geo, home, dx, dy)
        self.x.run(["xdotool", "mousemove", str(px), str(py)])
        self.x.run(["xdotool", "click", "3"])
        return self.drawn()

    def drawn(self, timeout=10):
        """(id, x, y, width, height) of the popup menu once it is shown and drawn: the toolkit
        has then set it up, and keys pressed from now on go to it."""
        popup = wait_for(self.popup_window, timeout, "popup menu")
        self.rows(popup, "menu-drawn", timeout)
        return popup

    def rows(self, popup, name, timeout=10):
        """The vertical extent of each menu line, measured from a screenshot: a list of
        (kind, top, bottom, darkest) in popup coordinates, kind "item" or "-". A mapped menu is
        not yet a painted one: the screen is read again until it shows the menu's lines."""
        expected = ["-" if c == "-" else "item" for c in MENU_ITEMS]
        last = []

        def drawn():
            last[:] = self.measure(popup, name)
            return [line[0] for line in last] == expected

        try:
            wait_for(drawn, timeout, "menu lines drawn")
        except AssertionError:
            self.test.assertEqual([line[0] for line in last], expected,
                                  f"menu lines as measured {timeout} s after the menu was mapped")
        return list(last)

    def measure(self, popup, name):
        """The lines of the menu as one screenshot shows them (see rows)."""
        _, mx, my, mw, mh = popup
        shot = os.path.join(self.folder, name + ".png")
        self.x.screenshot(shot)
        ppm = os.path.join(self.folder, name + ".ppm")
        subprocess.run(["convert", shot, "-crop", f"{mw}x{mh}+{mx}+{my}", "+repage", "-depth", "8",
                        "ppm:" + ppm], check=True, capture_output=True, timeout=30)
        w, h, px = read_ppm(ppm)
        counts = {}
        for i in range(0, len(px), 3):
            counts[px[i:i + 3]] = counts.get(px[i:i + 3], 0) + 1
        bg = max(counts, key=counts.get)
        # Frame lines and the outermost columns are left out.
        ink = []
        for y in range(2, h - 2):
            row = px[y * w * 3:(y + 1) * w * 3]
            n = sum(1 for x in range(3, w - 3)
                    if max(abs(row[x * 3 + c] - bg[c]) for c in range(3)) > 40)
            ink.append((y, n))
        runs = []
        for y, n in ink:
            if n == 0:
                continue
            # A glyph may leave a blank row inside its line; lines lie farther apart.
            if runs and y - runs[-1][1] <= 3:
                runs[-1][1] = y
                runs[-1][2] = max(runs[-1][2], n)
            else:
                runs.append([y, y, n])
        lines = []
        for top, bottom, widest in runs:
            kind = "-" if bottom - top <= 2 and widest >= 0.6 * (w - 6) else "item"
            # The darkest ink of the line: text of an enabled item is near black, of a
            # disabled one grey.
            darkest = min(max(px[(y * w + x) * 3:(y * w + x) * 3 + 3])
                          for y in range(top, bottom + 1) for x in range(3, w - 3))
            lines.append((kind, top, bottom, darkest))
        return lines

    def enabled_items(self, wid, home=None, dx=(0, 0), dy=(0, 0)):
        """Captions of the items drawn enabled; the menu is closed again with Escape."""
        popup = self.open(wid, home, dx, dy)
        lines = self.rows(popup, "menu-enabled")
        self.x.run(["xdotool", "key", "Escape"])
        wait_for(lambda: self.popup_window() is None, 10, "popup menu closed")
        return [c for c, line in zip(MENU_ITEMS, lines) if c != "-" and line[3] < 100]

    def choose(self, wid, caption, home=None, dx=(0, 0), dy=(0, 0)):
        """Opens the menu on the figure and clicks the item with that caption."""
        popup = self.open(wid, home, dx, dy)
        lines = self.rows(popup, "menu-" + str(MENU_ITEMS.index(caption)))
        _, mx, my, mw, _ = popup
        _, top, bottom, _ = lines[MENU_ITEMS.index(caption)]
        x, y = mx + mw // 2, my + (top + bottom) // 2
        self.x.run(["xdotool", "mousemove", str(x), str(y)])
        self.x.run(["xdotool", "click", "1"])
        wait_for(lambda: self.popup_window() is None, 10, "popup menu closed")


def window_pid(x, wid):
    out = x.run(["xprop", "-id", str(wid), "_NET_WM_PID"])
    m = re.search(r"= (\d+)", out)
    return int(m.group(1)) if m else None


def command_line(pid):
    """The arguments of a process, as file names are decoded: bytes that are not UTF-8 stay
    (os.fsencode gives them back)."""
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        return [os.fsdecode(a) for a in f.read().split(b"\0")[:-1]]


def adopt(test, wid, exe):
    """Ends, when the test is over, a mascot that another mascot started: by its process
    id, and only while that process is still the given executable."""
    pid = wait_for(lambda: window_pid(test.x, wid), 5, "process id of window")

    def end():
        try:
            if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(exe):
                os.kill(pid, signal.SIGKILL)
        except OSError:
            pass

    test.addCleanup(end)
    return pid


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[-1][0] != "Z"
    except OSError:
        return False


def track(x, wid, done, timeout=5, what="motion"):
    """Window positions read one after another until done(positions) holds."""
    seen = []

    def step():
        g = x.geometry(wid)
        if g:
            seen.append(g[0:2])
        return done(seen)

    wait_for(step, timeout, what)
    return seen


def type_into_picture_dialog(test, text):
    """Types a name into the file-name field of the picture dialog and presses Return."""
    dialog = test.wait_window("絵の選択")
    test.wait_mapped(dialog)
    test.x.run(["xdotool", "windowactivate", "--sync", str(dialog)])
    # Through XTEST into the focused field: a dialog ignores sent key events.
    test.x.run(["xdotool", "type", "--delay", "10", text])
    test.x.run(["xdotool", "key", "Return"])
    wait_for(lambda: not test.x.windows_named("絵の選択"), 10, "picture dialog closed")


def dismiss_box(test, shown, title="Zuna"):
    """Clicks OK on the next message box with that title not in shown, and adds it there.
    A click, not a key: Qt gives a key to the window it last saw focused, and drops it while
    that is still the window the box blocks."""
    box = wait_for(lambda: [w for w in test.x.windows_named(title) if w not in shown], 15,
                   "message box " + title)[0]
    test.wait_mapped(box)
    cx, cy = wait_for(lambda: ok_button(test.x, box, test.x.tmp), 10, "OK button of " + title)
    test.x.run(["xdotool", "mousemove", str(cx), str(cy), "click", "1"])
    wait_for(lambda: box not in test.x.windows_named(title), 10, "message box closed")
    shown.append(box)
    return box
