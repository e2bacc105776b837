"""One mascot's whole life under one window manager (ZUNA_TEST_WM, or the name given as the first
argument; openbox by default): its exact shape and its place from the settings, keep-above,
minimised from its menu, found there by a second mascot's numbering, brought back by the window
manager, the popup menu, the settings dialog opened and committed, a drag, its own close and the
place it saved. Everything is read from the X server and the settings file, never from pixels,
so that a compositor that leaves the root window black changes nothing."""

import os
import sys
import time
import unittest

if __name__ == "__main__" and len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
    os.environ["ZUNA_TEST_WM"] = sys.argv.pop(1)

from dialog_util import click_control, net_wm_state, popup_shown  # noqa: E402
from menu_util import MENU_ITEMS, Menu  # noqa: E402
from shape_util import TPP, drag, inner_pixel, pixels_of, trace, xdo  # noqa: E402
from zunatest import SessionTest, default_wm, ini_section, wait_exit, wait_for  # noqa: E402

# 200, 100 on the screen: clear of the settings dialog, which opens at the top left corner.
HOME = (200, 100)
SETTINGS = "[ズナ1]\nleft=3000\ntop=1500\nmove=0\n"
TRAVEL = (37, 23)
# Bounded waits, long enough for a busy machine: a window manager that needs more is broken.
WAIT = 10


def menu_keys(caption):
    """Down presses that select an item of the popup menu (separators are skipped)."""
    items = [c for c in MENU_ITEMS if c != "-"]
    return items.index(caption) + 1


class WindowManagerFlow(SessionTest):
    def move_to(self, x, y):
        """Puts the cursor at a point (xdotool's --sync would wait for ever when the cursor is
        there already)."""
        xdo(self.x, "mousemove", x, y)
        wait_for(lambda: f"x:{x} y:{y} " in self.x.run(["xdotool", "getmouselocation"]), WAIT,
                 "cursor moved")

    def shape(self, wid):
        geo = wait_for(lambda: self.x.geometry(wid), WAIT, "mascot geometry")
        inside = {(x, y) for x, y in pixels_of(geo[5]) if 0 <= x < geo[2] and 0 <= y < geo[3]}
        return geo, inside

    def activate(self, wid):
        """Asks the window manager to activate the mascot, as a task bar does, and waits until
        it is shown. The mascot takes no keyboard focus, so the window manager leaves the
        active window where it was."""
        xdo(self.x, "windowactivate", wid)
        wait_for(lambda: self.x.wm_state(wid) == "Normal", WAIT, f"{self.x.wm_name}: mascot shown")
        # The window manager moves the focus on its own after a restore (mutter does so a little
        # later); a popup menu opened meanwhile would be closed by that change, as Qt closes
        # popups when the active window changes. Wait until the active window holds still.
        seen = []

        def settled():
            seen.append(self.x.run(["xdotool", "getactivewindow"]).strip())
            return len(seen) >= 5 and len(set(seen[-5:])) == 1

        wait_for(lambda: time.sleep(0.05) or settled(), WAIT, f"{self.x.wm_name}: active window settled")
        self.assertNotEqual(seen[-1], str(wid), f"{self.x.wm_name}: the mascot took the keyboard")

    def wait_at(self, wid, place, what):
        seen = []

        def there():
            geo = self.x.geometry(wid)
            seen[:] = [geo[0:2] if geo else None]
            return seen[0] == place

        try:
            wait_for(there, WAIT, what)
        except AssertionError as e:
            raise AssertionError(f"{e} {place}, still at {seen[0]}") from None

    def choose(self, wid, caption):
        """Opens the popup menu with a right click on the figure and picks an item by keyboard
        (the menu holds the keyboard while it is open, under every manager)."""
        geo, pixels = self.shape(wid)
        px, py = inner_pixel(pixels)
        self.move_to(geo[0] + px, geo[1] + py)
        xdo(self.x, "click", 3)
        Menu(self, self.x.tmp).drawn(WAIT)
        for _ in range(menu_keys(caption)):
            xdo(self.x, "key", "Down")
        xdo(self.x, "key", "Return")
        wait_for(lambda: not popup_shown(self.x), WAIT, "popup menu closed")

    def test_one_mascot_from_start_to_close(self):
        wm = self.x.wm_name
        self.assertEqual(wm, default_wm())
        self.app.write_ini(SETTINGS)
        proc = self.app.start()
        wid = self.wait_window("ズナ1", WAIT)
        self.wait_mapped(wid, WAIT)

        # The exact traced shape, where the settings put it, kept above.
        outcome, expected, size = trace(self.x, os.path.join(self.app.dir, "Tamo.gif"))
        self.assertEqual(outcome, "Polygon")
        self.wait_at(wid, HOME, f"{wm}: mascot at")
        geo, shown = self.shape(wid)
        self.assertTrue(geo[4], f"{wm}: the window has no shape")
        self.assertEqual(shown, expected, f"{wm}: shape differs from the traced outline")
        wait_for(lambda: "_NET_WM_STATE_ABOVE" in net_wm_state(self.x, wid), WAIT,
                 f"{wm}: mascot kept above")
        self.activate(wid)

        # Minimised from its own menu; the window manager brings it back (as a task bar does)
        # with shape and place unchanged.
        self.choose(wid, "最小化")
        wait_for(lambda: self.x.wm_state(wid) == "Iconic", WAIT, f"{wm}: mascot iconic")
        # Another mascot's numbering finds the first inside the manager's frame, iconic.
        second = self.app.start()
        other = self.wait_window("ズナ2", WAIT)
        self.wait_mapped(other, WAIT)
        self.assertEqual(self.x.windows_named("ズナ1"), [wid])
        self.assertEqual(self.close_mascot(second), 0)
        self.activate(wid)
        wait_for(lambda: self.x.wm_state(wid) == "Normal", WAIT, f"{wm}: mascot restored")
        self.wait_at(wid, HOME, f"{wm}: restored mascot at")
        self.assertEqual(self.shape(wid)[1], expected, f"{wm}: shape lost on restore")

        # The settings dialog from the menu, committed with OK: keep-above off.
        self.choose(wid, "設定")
        dialog = self.wait_window("設定", WAIT)
        self.wait_mapped(dialog, WAIT)
        click_control(self.x, dialog, "Chk_TOP")
        click_control(self.x, dialog, "Command2_0")
        wait_for(lambda: not self.x.windows_named("設定"), WAIT, f"{wm}: dialog closed by OK")
        self.assertEqual(ini_section(self.app.read_ini(), "ズナ1").get("topmost"), "0")
        wait_for(lambda: "_NET_WM_STATE_ABOVE" not in net_wm_state(self.x, wid), WAIT,
                 f"{wm}: mascot no longer kept above")

        # A drag moves it by the cursor's travel; a double click closes it there.
        self.activate(wid)
        geo, pixels = self.shape(wid)
        px, py = inner_pixel(pixels, 6)
        drag(self.x, (geo[0] + px, geo[1] + py), TRAVEL)
        moved = (HOME[0] + TRAVEL[0], HOME[1] + TRAVEL[1])
        self.wait_at(wid, moved, f"{wm}: dragged mascot at")
        self.move_to(moved[0] + px, moved[1] + py)
        xdo(self.x, "click", "--repeat", 2, "--delay", 80, 1)
        self.assertEqual(wait_exit(proc, WAIT), 0)
        saved = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual((int(saved["left"]), int(saved["top"])), (moved[0] * TPP, moved[1] * TPP))


if __name__ == "__main__":
    unittest.main()
