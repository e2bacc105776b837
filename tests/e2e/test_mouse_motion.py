"""The real zuna under the mouse and on the move: dragging, the double click, the popup menu, and
the paths of the motion modes, as the X server sees the window."""

import math
import os
import signal
import time
import unittest

from zunatest import SessionTest, ini_section, stop, wait_exit, wait_for
from shape_util import (TPP, drag, inner_pixel, pixels_of, positions, root_children,
                        window_attributes, xdo)

# The rectangle path of "koredx=40", "koredy=20", "koresp=10": its offsets from home.
KORE_PATH = ({(x, 0) for x in range(0, 41, 10)} | {(40, y) for y in range(0, 21, 10)} |
             {(x, 20) for x in range(0, 41, 10)} | {(0, y) for y in range(0, 21, 10)})
KORE_CORNERS = {(0, 0), (40, 0), (40, 20), (0, 20)}
HOME = (200, 200)


class MouseMotionTest(SessionTest):
    def start_numbered(self, mode, picture="Tamo.gif", home=HOME, **keys):
        """Zuna 1 in settings mode at home (pixels), with its motion keys."""
        lines = [f"[ズナ1]", f"file={os.path.join(self.app.dir, picture)}", f"move= {mode}",
                 f"left={home[0] * TPP}", f"top={home[1] * TPP}"]
        lines += [f"{k}={v}" for k, v in keys.items()]
        self.app.write_ini("\n".join(lines) + "\n")
        proc = self.app.start()
        self.addCleanup(stop, proc)
        # By caption: the first show after a hide gives the mascot a new X window, and a
        # blinking mascot hides at once.
        wid = wait_for(lambda: [w for w in self.x.windows_named("ズナ1") if self.x.wm_state(w) == "Normal"],
                       15, "ズナ1 shown")[0]
        return proc, wid

    def grab_point(self, wid, margin=3):
        """A screen point on the figure, with figure all round it (margin pixels), and the
        window's position when it was read."""
        geo = self.x.geometry(wid)
        px, py = inner_pixel(pixels_of(geo[5]), margin)
        return (geo[0] + px, geo[1] + py), geo[0:2]

    def sample(self, wids, seconds, until=None):
        """Positions of the windows every ~50 ms: a list of (time, {wid: (x, y)})."""
        samples, end = [], time.time() + seconds
        while time.time() < end:
            samples.append((time.time(), positions(self.x, wids)))
            if until and until(samples):
                break
            time.sleep(0.05)
        return samples

    def track(self, wid, seconds, until=None):
        wrapped = (lambda s: until([p[wid] for _, p in s if wid in p])) if until else None
        return [p[wid] for _, p in self.sample({wid}, seconds, wrapped) if wid in p]

    def saved_home(self):
        values = ini_section(self.app.read_ini(), "ズナ1")
        return int(values["left"]), int(values["top"])


class Mouse(MouseMotionTest):
    def test_a_drag_moves_the_window_by_the_cursor_travel_and_a_double_click_saves_it(self):
        proc, wid = self.start_numbered(0)
        start, _ = self.grab_point(wid)
        drag(self.x, start, (37, 23))
        moved = (HOME[0] + 37, HOME[1] + 23)
        wait_for(lambda: self.x.geometry(wid)[0:2] == moved, 5,
                 f"window at {moved}, not {self.x.geometry(wid)[0:2]}")
        point, _ = self.grab_point(wid)
        xdo(self.x, "mousemove", "--sync", *point)
        xdo(self.x, "click", "--repeat", 2, "--delay", 80, 1)
        self.assertEqual(wait_exit(proc), 0)
        self.assertEqual(self.saved_home(), (moved[0] * TPP, moved[1] * TPP))

    def test_a_drag_while_the_window_manager_lags_ends_with_the_grabbed_point_under_the_cursor(self):
        # The window manager carries out each move when it gets to it; meanwhile the pointer's
        # motions are reported against the window where it still stands. Held up here for
        # the whole drag, as a busy machine holds it up for a moment.
        proc, wid = self.start_numbered(0)
        start, _ = self.grab_point(wid)
        travel = (90, 60)
        xdo(self.x, "mousemove", "--sync", *start)
        xdo(self.x, "mousedown", 1)
        os.kill(self.x.wm.pid, signal.SIGSTOP)
        try:
            for k in range(1, 7):
                xdo(self.x, "mousemove", "--sync", start[0] + travel[0] * k // 6,
                    start[1] + travel[1] * k // 6)
                time.sleep(0.1)
        finally:
            os.kill(self.x.wm.pid, signal.SIGCONT)
        xdo(self.x, "mouseup", 1)
        moved = (HOME[0] + travel[0], HOME[1] + travel[1])
        wait_for(lambda: self.x.geometry(wid)[0:2] == moved, 5,
                 f"window at {moved}, not {self.x.geometry(wid)[0:2]}")
        # And stays there: a move the window manager still held would land within a few of its
        # rounds of events once it runs again; 0.3 s of them, and no move may come.
        time.sleep(0.3)
        self.assertEqual(self.x.geometry(wid)[0:2], moved)
        self.assertIsNone(proc.poll())

    def test_the_right_button_opens_the_menu_at_the_cursor_on_its_release(self):
        proc, wid = self.start_numbered(0)
        point, _ = self.grab_point(wid)
        before = root_children(self.x)

        def menus():
            found = []
            for w in root_children(self.x) - before:
                a = window_attributes(self.x, w)
                if (a.get("Map State") == "IsViewable" and a.get("Override Redirect State") == "yes"
                        and a.get("Width", 0) > 10):
                    found.append((w, a))
            return found

        xdo(self.x, "mousemove", "--sync", *point)
        xdo(self.x, "mousedown", 3)
        # Nothing opens while the button is held. Qt 6.4 reports the context menu on the press,
        # so a menu opened by the press would be up at once: 0.4 s of looking, and no menu.
        time.sleep(0.4)
        self.assertEqual(menus(), [])
        xdo(self.x, "mouseup", 3)
        (menu, attrs), = wait_for(menus, 5, "popup menu")
        corner = (attrs["Absolute upper-left X"], attrs["Absolute upper-left Y"])
        self.assertLessEqual(abs(corner[0] - point[0]) + abs(corner[1] - point[1]), 4)
        xdo(self.x, "key", "Escape")
        wait_for(lambda: window_attributes(self.x, menu).get("Map State") != "IsViewable", 5,
                 "menu closed")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.x.geometry(wid)[0:2], HOME)

    def test_a_drag_moves_the_home_that_the_rectangle_path_walks_round(self):
        proc, wid = self.start_numbered(2, koredx=40, koredy=20, koresp=10)
        seen = self.track(wid, 5, lambda s: KORE_CORNERS <= {(x - HOME[0], y - HOME[1]) for x, y in s})
        offsets = {(x - HOME[0], y - HOME[1]) for x, y in seen}
        self.assertEqual(offsets - KORE_PATH, set())
        self.assertLessEqual(KORE_CORNERS, offsets)

        # The window steps 10 pixels a tick: grab well inside the figure.
        start, _ = self.grab_point(wid, margin=12)
        travel = (150, 100)
        drag(self.x, start, travel)
        # The drag's last step puts the window at or beyond the old home moved by the travel.
        wait_for(lambda: all(a >= h + t for a, h, t in zip(self.x.geometry(wid)[0:2], HOME, travel)),
                 5, "window dragged")
        seen = self.track(wid, 2.5)
        home = (min(x for x, _ in seen), min(y for _, y in seen))
        offsets = {(x - home[0], y - home[1]) for x, y in seen}
        self.assertEqual(offsets - KORE_PATH, set())
        self.assertLessEqual(KORE_CORNERS, offsets)
        # The grabbed point stays under the cursor: the new home is the old one moved by the
        # travel, give or take where on its path the window stood at the press.
        shift = (home[0] - HOME[0] - travel[0], home[1] - HOME[1] - travel[1])
        self.assertTrue(0 <= shift[0] <= 40 and 0 <= shift[1] <= 20, shift)
        self.assertEqual(self.close_mascot(proc), 0)
        self.assertEqual(self.saved_home(), (home[0] * TPP, home[1] * TPP))


class Motion(MouseMotionTest):
    def test_mode_4_circles_its_home_clockwise_at_its_radius(self):
        proc, wid = self.start_numbered(4, kurur=20)
        seen = self.track(wid, 2.2)
        path = []
        for p in seen:
            if p != HOME and (not path or path[-1] != p):
                path.append(p)
        self.assertGreaterEqual(len(set(path)), 12)
        for x, y in path:
            self.assertAlmostEqual(math.hypot(x - HOME[0], y - HOME[1]), 20, delta=1)
        angles = [math.atan2(y - HOME[1], x - HOME[0]) for x, y in path]
        for a, b in zip(angles, angles[1:]):
            # Screen y grows downward: a growing angle turns clockwise.
            self.assertTrue(0 < (b - a) % (2 * math.pi) < math.pi, (a, b))
        self.assertEqual(self.close_mascot(proc), 0)
        self.assertEqual(self.saved_home(), (HOME[0] * TPP, HOME[1] * TPP))

    def test_mode_3_shakes_right_of_and_below_its_home(self):
        proc, wid = self.start_numbered(3, burudxy=10)
        seen = self.track(wid, 1.5)
        offsets = {(x - HOME[0], y - HOME[1]) for x, y in seen}
        self.assertTrue(all(0 <= dx <= 10 and 0 <= dy <= 10 for dx, dy in offsets), offsets)
        self.assertGreaterEqual(len(offsets), 5)
        self.assertGreater(len({dx for dx, _ in offsets}), 2)
        self.assertGreater(len({dy for _, dy in offsets}), 2)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_mode_5_hides_and_shows_the_mascot_with_its_period(self):
        proc, wid = self.start_numbered(5, tens=0.5)

        def shown():
            # Qt may give the window a new X window when it is shown again: go by the caption.
            return [w for w in self.x.windows_named("ズナ1")
                    if window_attributes(self.x, w).get("Map State") == "IsViewable"]

        changes, state, end = [], True, time.time() + 3.2
        while time.time() < end:
            now = bool(shown())
            if now != state:
                changes.append(time.time())
                state = now
            time.sleep(0.03)
        gaps = sorted(b - a for a, b in zip(changes, changes[1:]))
        self.assertGreaterEqual(len(gaps), 3, "too few toggles")
        # Six ticks of 100 ms from one toggle to the next.
        median = gaps[len(gaps) // 2]
        self.assertTrue(0.45 <= median <= 0.85, gaps)
        visible = wait_for(shown, 2, "mascot shown")
        self.assertEqual(self.x.geometry(visible[0])[0:2], HOME)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_mode_1_sneaks_in_small_diagonal_steps(self):
        # A burst starts on about one tick in 125: several mascots make one soon likely.
        xdo(self.x, "mousemove", "--sync", 1020, 5)
        picture = os.path.join(self.app.dir, "Rupi.gif")
        wids = set()
        for k in range(8):
            proc = self.app.start(f"{picture} /M=1/X={60 + 100 * (k % 4)}/Y={420 + 150 * (k // 4)}")
            wids = set(wait_for(lambda: set(self.x.windows_named("ズナ")) - wids and
                                set(self.x.windows_named("ズナ")), 15, f"mascot {k}"))
        for wid in wids:
            self.wait_mapped(wid)

        def moves(samples):
            """(dx, dy, ticks) of each change between two samples; a slow sample can span
            more than one 100 ms tick."""
            found = []
            for (ta, a), (tb, b) in zip(samples, samples[1:]):
                ticks = max(1, math.ceil((tb - ta) / 0.1))
                for wid in wids:
                    if wid in a and wid in b and a[wid] != b[wid]:
                        found.append((b[wid][0] - a[wid][0], b[wid][1] - a[wid][1], ticks))
            return found

        samples = self.sample(wids, 30, lambda s: len(moves(s)) >= 8)
        steps = moves(samples)
        self.assertGreaterEqual(len(steps), 8, "no mascot sneaked")
        for dx, dy, ticks in steps:
            self.assertTrue(1 <= abs(dx) <= 3 * ticks and 1 <= abs(dy) <= 3 * ticks, steps)

    def test_mode_1_jumps_away_from_a_cursor_that_stays_near(self):
        proc, wid = self.start_numbered(1, picture="Rupi.gif", home=(300, 300))
        point, _ = self.grab_point(wid)
        xdo(self.x, "mousemove", "--sync", *point)
        seen = self.track(wid, 5, lambda s: any(abs(x - 300) > 3 or abs(y - 300) > 3 for x, y in s))
        x, y = seen[-1]
        self.assertTrue(abs(x - 300) > 3 or abs(y - 300) > 3, "no jump")
        geo = self.x.geometry(wid)
        self.assertTrue(0 <= x <= self.screen[0] - geo[2] and 0 <= y <= self.screen[1] - geo[3], (x, y))
        self.assertEqual(self.close_mascot(proc), 0)
        # Sneaking may have begun since: a step or two of at most 3 pixels.
        left, top = self.saved_home()
        self.assertLessEqual(abs(left - x * TPP), 6 * TPP)
        self.assertLessEqual(abs(top - y * TPP), 6 * TPP)


if __name__ == "__main__":
    unittest.main()
