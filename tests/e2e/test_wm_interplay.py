"""Where the window manager, the settings dialog and the mascot act on one another: the dialog
stays above a keep-above mascot that shows itself again, a mascot restored as a task bar does
stays restored, a move by the window manager is the mascot's new place, keep-above holds when the
window manager comes after the mascot, and a copy opens above its original. Under the window
manager of ZUNA_TEST_WM (or the name given as the first argument; openbox by default); the
stacking is read from the X server's window tree, the states from the windows' properties."""

import datetime
import os
import re
import sys
import unittest

if __name__ == "__main__" and len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
    os.environ["ZUNA_TEST_WM"] = sys.argv.pop(1)

from dialog_util import (BDR_W, CAP_H, TPP, figure_bmp, frame_origin, net_wm_state,  # noqa: E402
                         on_screen, popup_shown)
from menu_util import MENU_ITEMS, adopt  # noqa: E402
from shape_util import drag, inner_pixel, pixels_of, window_attributes, xdo  # noqa: E402
from zunatest import SessionTest, default_wm, ini_section, wait_for  # noqa: E402

# Bounded waits, long enough for a busy machine.
WAIT = 15
TRAVEL = (37, 23)
# The key a window manager's own move takes, with the left button on the window.
MOVE_KEY = {"kwin_x11": "super", "metacity": "super", "mutter": "super"}


def toplevel_order(session):
    """Every window -> the place of its top-level ancestor among the root's children, 0 for the
    topmost (xwininfo lists them top first)."""
    order, top, rank = {}, None, -1
    for line in session.run(["xwininfo", "-root", "-tree"]).splitlines():
        m = re.match(r"^( +)(0x[0-9a-f]+) ", line)
        if not m:
            continue
        if len(m.group(1)) == 5:  # a child of the root
            rank += 1
            top = rank
        order[int(m.group(2), 16)] = top
    return order


def fixture_pictures(folder):
    """A wide bar, to lie across the dialog's OK button with an end to spare (its left end a
    staircase, which the tracer follows), a disc, and a tall figure, which still shows above a
    panel at the screen's bottom edge when the window's middle stands on that edge."""
    figure_bmp(os.path.join(folder, "bar.bmp"), 240, 44,
               lambda x, y: 2 <= y < 42 and (y - 2) // 2 <= x < 238)
    figure_bmp(os.path.join(folder, "disc.bmp"), 80, 80,
               lambda x, y: (x - 39) ** 2 + (y - 39) ** 2 <= 36 ** 2)
    figure_bmp(os.path.join(folder, "tall.bmp"), 60, 200,
               lambda x, y: ((x - 30) / 27) ** 2 + ((y - 100) / 97) ** 2 <= 1)


class Interplay(SessionTest):
    def setUp(self):
        super().setUp()
        fixture_pictures(self.app.dir)
        self.stderr = b""

    def start(self, settings, caption="ズナ1", steps=False):
        self.app.write_ini(f"[{caption}]\n{settings}")
        if steps:
            self.x.env["ZUNA_STARTUP_STEPS"] = "1"
        proc = self.app.start()
        self.x.env.pop("ZUNA_STARTUP_STEPS", None)
        wait_for(lambda: self.shown(caption), WAIT, caption + " shown")
        return proc

    def said(self, proc):
        """What the mascot has written on its standard error so far, read without blocking."""
        fd = proc.stderr.fileno()
        os.set_blocking(fd, False)
        while True:
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            self.stderr += chunk
        return self.stderr.decode("utf-8", "replace")

    def shown(self, caption):
        """(id, x, y, width, height) of the mascot's viewable window, None while it is hidden or
        minimised. A keep-above window shown again comes back as a new X window: go by caption."""
        for wid in reversed(self.x.windows_named(caption)):
            a = window_attributes(self.x, wid)
            if a.get("Map State") == "IsViewable":
                return (wid, a["Absolute upper-left X"], a["Absolute upper-left Y"], a["Width"],
                        a["Height"])
        return None

    def state(self, caption):
        """The window manager's state of the mascot's window ("Normal", "Iconic"), None while it
        is withdrawn (hidden)."""
        for wid in reversed(self.x.windows_named(caption)):
            s = self.x.wm_state(wid)
            if s != "Withdrawn":
                return s
        return None

    def place(self, caption="ズナ1"):
        s = self.shown(caption)
        return s[1:3] if s else None

    def wait_place(self, where, what, caption="ズナ1"):
        seen = []

        def there():
            seen[:] = [self.place(caption)]
            return seen[0] == where

        try:
            wait_for(there, WAIT, what)
        except AssertionError as e:
            raise AssertionError(f"{e}: expected at {where}, at {seen[0]}") from None

    def figure(self, caption="ズナ1", margin=3, top=False):
        """A screen point well inside the figure of the shown mascot, on the screen: near the
        figure's middle, or near its top (clear of a panel along the screen's bottom edge)."""
        wid = wait_for(lambda: self.shown(caption), WAIT, caption + " shown")[0]
        geo = wait_for(lambda: self.x.geometry(wid), WAIT, "mascot geometry")
        width, height = self.screen
        on_screen = {(x, y) for x, y in pixels_of(geo[5])
                     if 0 <= geo[0] + x < width and 0 <= geo[1] + y < height}
        if top:
            span = range(-margin, margin + 1)
            inner = [(x, y) for x, y in on_screen
                     if all((x + dx, y + dy) in on_screen for dx in span for dy in span)]
            px, py = min(inner, key=lambda p: (p[1], abs(p[0] - geo[2] // 2)))
            py += margin
        else:
            px, py = inner_pixel(on_screen, margin)
        return geo[0] + px, geo[1] + py

    def choose(self, caption, item, at=None):
        """Opens the mascot's popup menu with a right click on its figure (at a given point, or
        the middle) and picks an item by keyboard: the menu holds the keyboard while open."""
        x, y = at or self.figure(caption)
        xdo(self.x, "mousemove", "--sync", x, y)
        xdo(self.x, "click", 3)
        wait_for(lambda: popup_shown(self.x), WAIT, "popup menu")
        for _ in range([c for c in MENU_ITEMS if c != "-"].index(item) + 1):
            xdo(self.x, "key", "Down")
        xdo(self.x, "key", "Return")
        wait_for(lambda: not popup_shown(self.x), WAIT, "popup menu closed")

    def holding_still(self, caption="ズナ1"):
        """Waits until the mascot stands at one place for five readings in a row, longer than
        a sneak's step takes."""
        seen = []
        wait_for(lambda: seen.append(self.place(caption)) or
                 (len(seen) >= 5 and len(set(seen[-5:])) == 1), 120, "mascot holding still")
        return seen[-1]

    def above(self, upper, lower):
        order = toplevel_order(self.x)
        return order.get(upper, 1 << 30) < order.get(lower, -1)

    def move_by_window_manager(self, how, caption, to):
        """Moves the mascot as the window manager does: by its own drag with the move key held,
        or asked by a pager or task bar (_NET_MOVERESIZE_WINDOW)."""
        wid, x0, y0 = self.shown(caption)[0:3]
        if how == "drag":
            key = MOVE_KEY.get(self.x.wm_name, "alt")
            px, py = self.figure(caption)
            xdo(self.x, "mousemove", "--sync", px, py)
            xdo(self.x, "keydown", key)
            xdo(self.x, "mousedown", 1)
            for k in range(1, 6):
                xdo(self.x, "mousemove", "--sync", px + (to[0] - x0) * k // 5,
                    py + (to[1] - y0) * k // 5)
            xdo(self.x, "mouseup", 1)
            xdo(self.x, "keyup", key)
        else:
            self.x.run(["wmctrl", "-i", "-r", str(wid), "-e", f"0,{to[0]},{to[1]},-1,-1"],
                       check=True)
        # Where the window manager put it, once it holds still.
        seen = []

        def settled():
            seen.append(self.place(caption))
            return len(seen) >= 3 and seen[-1] != (x0, y0) and len(set(seen[-3:])) == 1

        wait_for(settled, WAIT, f"{self.x.wm_name}: moved by the window manager")
        return seen[-1]


class DialogAboveMascot(Interplay):
    def test_dialog_stays_above_a_blinking_mascot_and_its_ok_takes_the_click(self):
        wm = self.x.wm_name
        proc = self.start("left=9750\ntop=9000\nmove=0\ntens=1\nfile=" +
                          os.path.join(self.app.dir, "bar.bmp") + "\n")
        self.choose("ズナ1", "設定")
        dialog = wait_for(lambda: self.x.windows_named("設定"), WAIT, "dialog")[0]
        self.wait_mapped(dialog)
        # Where it asks to be, its frame at the screen's corner: xfwm4 first shows it in the
        # middle and the dialog moves itself, and the OK button read before then is a place the
        # dialog leaves.
        wait_for(lambda: frame_origin(self.x, dialog) == (0, 0), WAIT,
                 f"{wm}: dialog at the screen's corner")
        # The bar dragged over the OK button, its right end clear of the dialog.
        ok = on_screen(self.x, dialog, "Command2_0")
        okx, oky = ok[0] + ok[2] // 2, ok[1] + ok[3] // 2
        wid, x0, y0 = self.shown("ズナ1")[0:3]
        grip = (x0 + BDR_W + 225, y0 + BDR_W + CAP_H + 20)
        target = (okx - BDR_W - 15, oky - BDR_W - CAP_H - 20)
        drag(self.x, grip, (target[0] - x0, target[1] - y0), steps=6)
        self.wait_place(target, "bar over the OK button")
        end = (target[0] + BDR_W + 225, target[1] + BDR_W + CAP_H + 20)
        geo = self.x.geometry(self.shown("ズナ1")[0])
        self.assertIn((okx - geo[0], oky - geo[1]), pixels_of(geo[5]), "OK lies under the figure")

        # Blinking; each time the mascot shows itself again, the dialog comes out above it.
        self.choose("ズナ1", "てんめつ", at=end)
        for k in range(3):
            wait_for(lambda: self.shown("ズナ1") is None, WAIT, "mascot hidden")
            shown = wait_for(lambda: self.shown("ズナ1"), WAIT, "mascot shown again")
            outcome = wait_for(lambda: "above" if self.above(dialog, shown[0]) else
                               "hidden" if self.shown("ズナ1") is None else None, WAIT,
                               "dialog above the mascot, or the mascot hidden again")
            self.assertEqual(outcome, "above",
                             f"{wm}: show {k + 1}: the mascot stood over the dialog while shown")
        # Right after a show, the click on OK lands on OK.
        xdo(self.x, "mousemove", "--sync", okx, oky)
        xdo(self.x, "click", 1)
        wait_for(lambda: not self.x.windows_named("設定"), WAIT, f"{wm}: dialog closed by OK")
        self.assertEqual(ini_section(self.app.read_ini(), "ズナ1").get("tens"), "1.0")
        self.assertIsNone(proc.poll(), "the mascot still runs")


class RestoredMascot(Interplay):
    def restored_stays_restored(self, item, restore):
        """A blinking mascot minimised from the menu item, brought back by the restore command as
        a task bar does, blinks on: every show puts it on the screen, never into the task bar."""
        # The set time half a day away, so that the timed appearance stays out of the way.
        hour = (datetime.datetime.now().hour + 12) % 24
        proc = self.start(f"move=5\ntens=3\nset H={hour}\nfile=" +
                          os.path.join(self.app.dir, "disc.bmp") + "\n")
        wait_for(lambda: self.shown("ズナ1") is None, WAIT, "mascot hidden")
        wid = wait_for(lambda: self.shown("ズナ1"), WAIT, "mascot shown again")[0]
        self.choose("ズナ1", item)
        wait_for(lambda: self.state("ズナ1") == "Iconic", WAIT, "mascot minimised")
        self.x.run(restore + [str(wid)], check=True)
        wait_for(lambda: self.shown("ズナ1"), WAIT, "mascot restored")
        for k in range(3):
            wait_for(lambda: self.state("ズナ1") is None, WAIT, "mascot hidden")
            state = wait_for(lambda: self.state("ズナ1"), WAIT, "mascot back")
            self.assertEqual(state, "Normal",
                             f"{self.x.wm_name}: show {k + 1} put it into the task bar")
            wait_for(lambda: self.shown("ズナ1"), WAIT, "mascot shown")
        self.assertEqual(self.close_mascot(proc), 0)

    def test_minimised_brought_back_by_activation(self):
        self.restored_stays_restored("最小化", ["xdotool", "windowactivate"])

    def test_waiting_for_the_set_time_brought_back_by_a_task_bar(self):
        self.restored_stays_restored("設定時刻に表示", ["wmctrl", "-ia"])


class MovedByWindowManager(Interplay):
    HOME = (300, 260)

    def moved_is_the_new_place(self, how):
        wm = self.x.wm_name
        proc = self.start(f"left={self.HOME[0] * TPP}\ntop={self.HOME[1] * TPP}\nmove=0\ntens=1\n"
                          "file=" + os.path.join(self.app.dir, "disc.bmp") + "\n")
        self.wait_place(self.HOME, "mascot at home")
        # A figure drag after the window manager's move goes on from where it stands.
        moved = self.move_by_window_manager(how, "ズナ1", (self.HOME[0] + 180, self.HOME[1] + 120))
        drag(self.x, self.figure(), TRAVEL)
        dragged = (moved[0] + TRAVEL[0], moved[1] + TRAVEL[1])
        self.wait_place(dragged, f"{wm}: dragged after the move by {how}")
        # A blinking mascot shows itself again where the window manager put it.
        again = self.move_by_window_manager(how, "ズナ1", (dragged[0] - 150, dragged[1] + 90))
        self.choose("ズナ1", "てんめつ")
        for _ in range(2):
            wait_for(lambda: self.shown("ズナ1") is None, WAIT, "mascot hidden")
            self.wait_place(again, f"{wm}: shown again after the move by {how}")
        # The home is where the figure was dragged to; the window manager's moves leave it.
        self.assertEqual(self.close_mascot(proc), 0)
        saved = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual((int(saved["left"]), int(saved["top"])),
                         (dragged[0] * TPP, dragged[1] * TPP))

    def test_moved_by_the_window_managers_own_drag(self):
        self.moved_is_the_new_place("drag")

    def test_moved_as_a_task_bar_asks(self):
        self.moved_is_the_new_place("pager")

    def test_sneaking_goes_on_from_the_new_place(self):
        # The cursor in a far corner: the mascot sneaks and never runs off.
        xdo(self.x, "mousemove", "--sync", 1015, 5)
        self.start("left=3000\ntop=6000\nmove=1\nfile=" + os.path.join(self.app.dir, "disc.bmp") +
                   "\n")
        start = self.place()
        # A sneak starts at random, once in 12 seconds on average; moved between two sneaks.
        wait_for(lambda: self.place() not in (None, start), 120, "mascot sneaking")
        self.holding_still()
        moved = self.move_by_window_manager("pager", "ズナ1", (start[0] + 300, start[1] + 150))
        self.holding_still()

        def stepped():
            p = self.place()
            return p if p not in (None, moved) else None

        # A step is at most 3 pixels an axis and a burst at most 31 steps, so the burst that
        # follows stays within 93 pixels of where it began. A busy machine may read the place
        # only some steps in; one that went on from the old place is 300 - 93 pixels off or more.
        later = wait_for(stepped, 120, "the next sneak step")
        self.assertLessEqual(max(abs(later[0] - moved[0]), abs(later[1] - moved[1])), 100,
                             f"{self.x.wm_name}: sneaked on from {later}, not from {moved}")

    def first_place_is_the_place(self, home, travel, picture):
        """A home beyond the screen's edges, which some window managers do not take as it is:
        the first drag goes on from where the mascot was shown."""
        proc = self.start(f"left={home[0] * TPP}\ntop={home[1] * TPP}\nmove=0\nfile=" +
                          os.path.join(self.app.dir, picture) + "\n")
        first = wait_for(self.place, WAIT, "mascot shown")
        drag(self.x, self.figure(top=True), travel)
        self.wait_place((first[0] + travel[0], first[1] + travel[1]),
                        f"{self.x.wm_name}: dragged from where it was shown at {first}")
        self.assertEqual(self.close_mascot(proc), 0)

    def test_first_place_left_of_the_screen(self):
        self.first_place_is_the_place((-8, 563), (40, 60), "disc.bmp")

    def test_first_place_below_the_screen(self):
        self.first_place_is_the_place((200, 740), (30, -200), "tall.bmp")


class LaterWindowManager(Interplay):
    wm = False

    def test_keep_above_once_a_window_manager_comes(self):
        proc = self.start("move=0\nfile=" + os.path.join(self.app.dir, "disc.bmp") + "\n",
                          steps=True)
        # Start-up, keep-above included, is over before the window manager comes.
        wait_for(lambda: "zuna step Form_Load" in self.said(proc), WAIT, "start-up done")
        wm = default_wm()
        self.x.wm_name = wm
        self.x._start_wm(wm)  # the session's own start of a window manager, later than usual
        wid = wait_for(lambda: self.shown("ズナ1"), WAIT, "mascot shown")[0]
        wait_for(lambda: self.x.wm_state(wid) == "Normal", WAIT, f"{wm}: mascot managed")
        wait_for(lambda: "_NET_WM_STATE_ABOVE" in net_wm_state(self.x, wid), WAIT,
                 f"{wm}: mascot kept above once managed")
        # Another window mapped later stays below it.
        other = self.x.stand_in_window("another window")
        self.wait_mapped(other)
        self.assertTrue(self.above(wid, other), f"{wm}: a later window covers the mascot")


class NewMascotOnTop(Interplay):
    def test_copy_opens_above_its_original(self):
        proc = self.start("left=6000\ntop=4500\nmove=0\nfile=" +
                          os.path.join(self.app.dir, "disc.bmp") + "\n")
        self.choose("ズナ1", "複製")
        copy = wait_for(lambda: self.shown("ズナ"), WAIT, "copy shown")
        adopt(self, copy[0], self.app.exe)
        wait_for(lambda: self.above(self.shown("ズナ")[0], self.shown("ズナ1")[0]), WAIT,
                 f"{self.x.wm_name}: copy above its original")
        # A double click where both figures lie closes the copy, the one on top.
        x, y = self.figure("ズナ")
        xdo(self.x, "mousemove", "--sync", x - 10, y - 10)
        xdo(self.x, "click", "--repeat", 2, "--delay", 80, 1)
        wait_for(lambda: not self.x.windows_named("ズナ"), WAIT, "copy closed")
        self.assertIsNone(proc.poll(), "the original still runs")
        self.assertTrue(self.shown("ズナ1"), "the original still stands")


if __name__ == "__main__":
    unittest.main()
