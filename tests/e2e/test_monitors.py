"""Two monitors of different sizes under GNOME's compositor on Wayland (mutter's virtual
monitors, seen by Xwayland and Qt as two screens): a 1280 x 1024 primary and a 1024 x 768 second
monitor to its right or, in the other run, below it. A mascot whose home is on the second
monitor starts and stays there and saves that home; one whose centre lies beyond the second's
far edge comes back onto the second, not onto the primary; the settings dialog reopens on the
second where it was left; こそこそ runs off to places on the monitor it stands on."""

import unittest

from dialog_util import CONTROLS, client_origin, frame_extents
from flow_util import WAIT, MascotFlow
from shape_util import TPP, inner_pixel, xdo
from zunatest import Install, MutterSession, ini_section, wait_for

PRIMARY = (1280, 1024, 0, 0)


class TwoMonitors:
    """The flow over one layout; `second` is the second monitor (width, height, left, top), and
    `home`, `beyond` and `dialog` are places on it: a home, a home whose centre lies beyond its
    far edge, and the dialog's remembered place."""

    second = None
    home = beyond = dialog = None

    def setUp(self):
        self.setup = "mutter-wayland, second monitor at " + "%d,%d" % self.second[2:]
        self.x = MutterSession([PRIMARY, self.second])
        self.addCleanup(self.x.close)
        self.app = Install(self.x)

    def on_second(self, x, y, w, h):
        """True when the rectangle lies wholly on the second monitor."""
        sw, sh, sx, sy = self.second
        return sx <= x and sy <= y and x + w <= sx + sw and y + h <= sy + sh

    def saved_home(self, section):
        s = ini_section(self.app.read_ini(), section)
        return int(s["left"]) // TPP, int(s["top"]) // TPP

    def test_a_mascot_lives_on_the_second_monitor(self):
        (hx, hy), (bx, by), (dx, dy) = self.home, self.beyond, self.dialog
        self.app.write_ini(f"[ズナ1]\nleft={hx * TPP}\ntop={hy * TPP}\nmove=0\n"
                           f"sleft={dx * TPP}\nstop={dy * TPP}\n"
                           f"[ズナ2]\nleft={bx * TPP}\ntop={by * TPP}\nmove=0\n")
        first = self.app.start()
        wid = self.wait_window("ズナ1", WAIT)
        self.wait_mapped(wid, WAIT)
        self.wait_at(wid, self.home, "mascot at its home on the second monitor")

        # Beyond the second's far edge: back until its centre is on that edge, and saved so.
        second = self.app.start()
        other = self.wait_window("ズナ2", WAIT)
        self.wait_mapped(other, WAIT)
        geo = wait_for(lambda: self.x.geometry(other), WAIT, "second mascot's geometry")
        sw, sh, sx, sy = self.second
        back = (min(bx, sx + sw - geo[2] // 2), min(by, sy + sh - geo[3] // 2))
        self.assertNotEqual(back, (bx, by), "the layout puts ズナ2 beyond the edge")
        # mutter then moves a window that stands half off the desktop wholly onto its monitor.
        self.wait_at(other, (min(bx, sx + sw - geo[2]), min(by, sy + sh - geo[3])),
                     "mascot on the second monitor, wholly")
        self.assertEqual(self.close_mascot(second), 0)
        self.assertEqual(self.saved_home("ズナ2"), back)

        # The dialog reopens where it was left on the second monitor; Cancel closes it.
        self.activate(wid)
        self.choose(wid, "設定")
        dialog = self.wait_window("設定", WAIT)
        self.wait_mapped(dialog, WAIT)
        self.wait_placed(dialog)
        geo = self.x.geometry(dialog)
        left, _, top, _ = frame_extents(self.x, dialog)
        self.assertEqual((geo[0] - left, geo[1] - top), self.dialog, "dialog's frame")
        ox, oy = client_origin(self.x, dialog)
        x, y, w, h = CONTROLS["Command2_1"]
        xdo(self.x, "mousemove", "--sync", ox + x + w // 2, oy + y + h // 2)
        xdo(self.x, "click", 1)
        wait_for(lambda: not self.x.windows_named("設定"), WAIT, "dialog closed by Cancel")

        # こそこそ: with the cursor on the figure for a second, it runs off to another place of
        # the monitor it stands on, three times over.
        self.activate(wid)
        self.choose(wid, "こそこそ")
        for _ in range(3):
            geo, pixels = self.shape(wid)
            px, py = inner_pixel(pixels)
            self.move_to(geo[0] + px, geo[1] + py)
            before = geo[0:2]

            def ran_off():
                g = self.x.geometry(wid)
                # A sneaking step moves by 3 pixels at most, and a burst starts only while the
                # cursor is far: a run-off goes farther. One that lands this near keeps the cursor
                # near, and the next second brings another.
                if g and max(abs(g[0] - before[0]), abs(g[1] - before[1])) > 20:
                    return g
                return None

            to = wait_for(ran_off, WAIT, "mascot ran off")
            self.assertTrue(self.on_second(*to[0:4]), f"ran off to {to[0:4]}, off the second")

        # Closed there: its home is on the second monitor, saved.
        self.assertEqual(self.close_mascot(first), 0)
        hx, hy = self.saved_home("ズナ1")
        self.assertTrue(self.on_second(hx, hy, 1, 1), f"saved home {(hx, hy)}")


class SecondMonitorRight(TwoMonitors, MascotFlow):
    second = (1024, 768, 1280, 0)
    home = (1500, 300)
    beyond = (2290, 300)
    dialog = (1600, 100)


class SecondMonitorBelow(TwoMonitors, MascotFlow):
    second = (1024, 768, 0, 1024)
    home = (300, 1500)
    beyond = (300, 1780)
    dialog = (500, 1100)


if __name__ == "__main__":
    unittest.main(verbosity=2)
