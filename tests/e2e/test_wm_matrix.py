"""One mascot's whole life under one set-up (ZUNA_TEST_WM, or the name given as the first
argument; openbox by default): its exact shape and its place from the settings, keep-above,
minimised from its menu, found there by a second mascot's numbering, brought back by the window
manager, the popup menu, the settings dialog opened and committed, a drag, its own close and the
place it saved. Everything is read from the X server and the settings file, never from pixels,
so that a compositor that leaves the root window black changes nothing; only the scaled set-up
also looks at the menu and the dialog as drawn, to see them whole.

A set-up is an X11 window manager of zunatest.WINDOW_MANAGERS on its own Xvfb, or one of
SETUPS: GNOME's and KDE Plasma's compositors on Wayland with Xwayland, and openbox with the
mascot at twice the scale. One that cannot start here is skipped with the reason."""

import os
import sys
import unittest

if __name__ == "__main__" and len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
    os.environ["ZUNA_TEST_WM"] = sys.argv.pop(1)

from dialog_util import frame_origin, net_wm_state  # noqa: E402
from flow_util import WAIT, MascotFlow  # noqa: E402
from shape_util import TPP, drag, inner_pixel, trace, xdo  # noqa: E402
from zunatest import (Install, KWinSession, MutterSession, XSession, default_wm,  # noqa: E402
                      ini_section, wait_exit, wait_for)

# 200, 100 on the screen: clear of the settings dialog, which opens at the top left corner.
# Places and distances in the mascot's own (device-independent) pixels.
HOME = (200, 100)
SETTINGS = "[ズナ1]\nleft=3000\ntop=1500\nmove=0\n"
TRAVEL = (37, 23)

# The set-ups that are not a plain X11 window manager: how the session starts and the scale
# the mascot runs at (QT_SCALE_FACTOR).
SETUPS = {
    "mutter-wayland": (lambda: MutterSession([(1280, 1024, 0, 0)]), 1),
    "kwin-wayland": (lambda: KWinSession([(1024, 768, 0, 0)]), 1),
    # The dialog is 399 pixels tall: at scale 2 it needs a screen of more than 768.
    "openbox-scale2": (lambda: XSession(2048, 1536, wm="openbox"), 2),
}


class WindowManagerFlow(MascotFlow):
    def setUp(self):
        self.setup = default_wm()
        start, self.scale = SETUPS.get(self.setup, (None, 1))
        if start is None:
            return super().setUp()
        self.x = start()
        self.addCleanup(self.x.close)
        if self.scale != 1:
            self.x.env["QT_SCALE_FACTOR"] = str(self.scale)
        self.app = Install(self.x)

    def test_one_mascot_from_start_to_close(self):
        wm = self.setup
        if wm not in SETUPS:
            self.assertEqual(self.x.wm_name, wm)
        self.app.write_ini(SETTINGS)
        proc = self.app.start()
        wid = self.wait_window("ズナ1", WAIT)
        self.wait_mapped(wid, WAIT)

        # The exact traced shape, where the settings put it, kept above; at a scale, each
        # pixel of the figure is a square of scale x scale pixels of the screen.
        outcome, expected, size = trace(self.x, os.path.join(self.app.dir, "Tamo.gif"))
        self.assertEqual(outcome, "Polygon")
        s = self.scale
        expected = {(x * s + i, y * s + j) for x, y in expected for i in range(s) for j in range(s)}
        self.wait_at(wid, self.px(HOME), f"{wm}: mascot at")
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
        self.wait_at(wid, self.px(HOME), f"{wm}: restored mascot at")
        self.assertEqual(self.shape(wid)[1], expected, f"{wm}: shape lost on restore")

        # The settings dialog from the menu, committed with OK: keep-above off.
        self.choose(wid, "設定")
        dialog = self.wait_window("設定", WAIT)
        self.wait_mapped(dialog, WAIT)
        self.wait_placed(dialog)
        # Never opened before: its frame at the screen's top-left corner.
        wait_for(lambda: frame_origin(self.x, dialog) == (0, 0), WAIT,
                 f"{self.setup}: dialog at the screen's corner")
        if self.scale != 1:
            self.check_dialog_whole(dialog)
        # The dialog takes the keyboard as it opens. Until the window manager has given it the
        # keyboard it is still taking the window in, and kwin_x11 swallows a click meanwhile
        # (its grab for a click on a window not yet active): a user sees the dialog only then.
        wait_for(lambda: self.x.run(["xdotool", "getactivewindow"]).strip() == str(dialog), WAIT,
                 f"{self.setup}: dialog active")
        self.click(dialog, "Chk_TOP")
        self.click(dialog, "Command2_0")
        wait_for(lambda: not self.x.windows_named("設定"), WAIT, f"{wm}: dialog closed by OK")
        self.assertEqual(ini_section(self.app.read_ini(), "ズナ1").get("topmost"), "0")
        wait_for(lambda: "_NET_WM_STATE_ABOVE" not in net_wm_state(self.x, wid), WAIT,
                 f"{wm}: mascot no longer kept above")

        # A drag moves it by the cursor's travel; a double click closes it there.
        self.activate(wid)
        geo, pixels = self.shape(wid)
        px, py = inner_pixel(pixels, 6)
        drag(self.x, (geo[0] + px, geo[1] + py), self.px(TRAVEL))
        moved = (HOME[0] + TRAVEL[0], HOME[1] + TRAVEL[1])
        self.wait_at(wid, self.px(moved), f"{wm}: dragged mascot at")
        self.move_to(moved[0] * s + px, moved[1] * s + py)
        xdo(self.x, "click", "--repeat", 2, "--delay", 80, 1)
        self.assertEqual(wait_exit(proc, WAIT), 0)
        saved = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual((int(saved["left"]), int(saved["top"])), (moved[0] * TPP, moved[1] * TPP))


if __name__ == "__main__":
    unittest.main(verbosity=2)
