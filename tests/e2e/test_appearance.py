"""The real zuna under Xvfb and openbox: automatic picture switching, the away appearance and
an empty switching folder, with the shortest minutes the settings file allows."""

import math
import os
import re
import time
import unittest

from dialog_util import (CAP_H, WHITE, YELLOW, CONTROLS, Messages, Screen, bounds, figure_bmp,
                         grown, shape_pixels, shrunk, xdo)
from zunatest import SessionTest, wait_for

TICK2 = 5  # seconds between ticks of the appearance timer


def fixtures(folder):
    """Three pictures of different sizes and shapes; each figure crosses the picture's
    diagonal, where the tracer begins. name -> (size, figure pixels in window coordinates)."""
    os.makedirs(folder)
    shapes = {
        "disc.bmp": (70, 64, lambda x, y: (x - 34) ** 2 + (y - 31) ** 2 <= 27 ** 2),
        # The right side stands upright: a sharp corner loses more than a pixel of its tip
        # to the polygon, which the bounds below would count against the trace.
        "wedge.bmp": (150, 48, lambda x, y: 4 <= y <= 44 and y // 2 <= x <= 136),
        "tower.bmp": (46, 112, lambda x, y: (6 <= x <= 38 and 9 <= y <= 104) or
                      (16 <= x <= 28 and 2 <= y <= 9)),
    }
    return {name: ((w, h), figure_bmp(os.path.join(folder, name), w, h, inside))
            for name, (w, h, inside) in shapes.items()}


class Appearance(SessionTest):
    def start_mascot(self, caption):
        proc = self.app.start()
        wid = self.wait_window(caption)
        return proc, wid

    def window(self, caption):
        """The mascot's window now: a keep-above window hidden and shown again (as a picture
        change does) comes back as a new X window, so it is looked up by its caption."""
        ids = self.x.windows_named(caption)
        shown = [w for w in ids if self.x.wm_state(w) == "Normal"]
        return (shown or ids or [None])[-1]

    def pointer(self):
        out = self.x.run(["xdotool", "getmouselocation"])
        return tuple(int(v) for v in re.findall(r"[xy]:(-?\d+)", out)[:2])

    def state(self, caption):
        wid = self.window(caption)
        return self.x.wm_state(wid) if wid else "Withdrawn"

    def test_switching_and_the_away_appearance_in_one_session(self):
        pics = os.path.join(self.app.dir, "pics")
        pictures = fixtures(pics)
        self.app.write_ini(
            "[ズナ1]\nmove=0\nleft=6000\ntop=1500\nauto change=1\n"
            f"auto change folder={pics}\nauto change min=1\n"
            "[ズナ2]\nmove=0\nleft=10500\ntop=6000\nssv=1\nssv M=1\n")

        # ズナ1 starts with the shipped picture, which is not in the folder: its first switch
        # must show another picture.
        switcher, w1 = self.start_mascot("ズナ1")
        self.wait_mapped(w1)
        start1 = time.time()
        before = self.x.geometry(w1)
        self.assertNotIn(before[2:4], [(w, CAP_H + h) for (w, h), _ in pictures.values()])
        away, _ = self.start_mascot("ズナ2")
        wait_for(lambda: self.state("ズナ2") == "Iconic", 15, "away mascot minimised at start")

        # The mouse keeps moving: the away mascot stays minimised. Restored by hand, it is
        # hidden again within one round of three moved ticks.
        points = [(100 + 37 * k % 800, 700 - 23 * k % 600) for k in range(40)]
        moves = iter(points)
        last_move = 0.0

        def keep_moving():
            nonlocal last_move
            if time.time() - last_move >= 2:
                xdo(self.x, "mousemove", *next(moves))
                last_move = time.time()

        def moving_for(seconds):
            end = time.time() + seconds
            while time.time() < end:
                keep_moving()
                self.assertEqual(self.state("ズナ2"), "Iconic", "away mascot shown while moving")
                time.sleep(0.2)

        moving_for(TICK2 + 1)
        xdo(self.x, "windowactivate", self.window("ズナ2"))
        wait_for(lambda: self.state("ズナ2") == "Normal", 5, "away mascot restored by hand")
        end = time.time() + 3 * TICK2 + 3
        while self.state("ズナ2") != "Iconic":
            self.assertLess(time.time(), end, "restored away mascot not hidden again")
            keep_moving()
            time.sleep(0.2)
        moving_for(TICK2 + 1)
        still_since = last_move
        pointer = self.pointer()

        # Now the mouse stands still (a pointer moved by anything else starts the minute
        # again). Watch both mascots until the away mascot is back.
        switched = None
        shown_at = None
        states = []  # the away mascot's states as they changed, seconds after the last move
        while shown_at is None or switched is None:
            now = time.time()
            self.assertLess(now, still_since + 60 + TICK2 + 8,
                            f"switched={switched} away mascot={states}")
            if shown_at is None and self.pointer() != pointer:
                pointer = self.pointer()
                still_since = now
                states.append((0.0, "pointer moved to " + str(pointer)))
            state = self.state("ズナ2")
            if not states or states[-1][1] != state:
                states.append((round(now - still_since, 1), state))
            if shown_at is None and state == "Normal":
                shown_at = now
            if switched is None:
                w1 = self.window("ズナ1")
                geo = self.x.geometry(w1) if w1 else None
                if geo and geo[2:4] != before[2:4] and self.x.wm_state(w1) == "Normal":
                    switched = (now, geo)
            time.sleep(0.2)

        # Away appearance: after one minute of stillness, at a tick.
        self.assertGreaterEqual(shown_at - still_since, 60 - 1.5, str(states))
        self.assertLessEqual(shown_at - still_since, 60 + TICK2 + 2, str(states))

        # Switching: after one minute of two-second ticks, to a picture of the folder whose
        # size the window takes and whose figure the shape follows.
        when, geo = switched
        self.assertGreaterEqual(when - start1, 60 - 3)
        self.assertLessEqual(when - start1, 60 + 8)
        sizes = {(w, CAP_H + h): name for name, ((w, h), _) in pictures.items()}
        self.assertIn(geo[2:4], sizes, "window size is not a folder picture's")
        name = sizes[geo[2:4]]
        figure = pictures[name][1]
        # The shape settles with the new window; read it once the size is in place.
        geo = wait_for(lambda: (lambda g: g if g and g[2:4] == geo[2:4] and g[4] else None)(
            self.x.geometry(w1)), 5, "shape of the new picture")
        shape = shape_pixels(geo)
        self.assertTrue(shape, "no shape after the switch")
        self.assertTrue(all(0 <= x < geo[2] and 0 <= y < geo[3] for x, y in shape),
                        "shape reaches outside the window")
        beyond = shape - grown(figure)
        uncovered = shrunk(figure) - shape
        self.assertEqual(len(beyond), 0, f"{name}: shape beyond the figure at {sorted(beyond)[:5]}")
        self.assertEqual(len(uncovered), 0, f"{name}: figure not covered at {sorted(uncovered)[:5]}")
        old = shape_pixels(before)
        self.assertNotEqual(bounds(shape), bounds(old))
        self.assertNotEqual(len(shape), len(old))
        fx0, fy0, fx1, fy1 = bounds(figure)
        sx0, sy0, sx1, sy1 = bounds(shape)
        self.assertTrue(all(abs(a - b) <= 1 for a, b in
                            ((sx0, fx0), (sy0, fy0), (sx1, fx1), (sy1, fy1))))
        self.assertTrue(math.isclose(len(shape), len(figure), rel_tol=0.1))

        for proc in (switcher, away):
            self.assertEqual(self.close_mascot(proc), 0)

    def test_an_empty_folder_is_told_and_opens_the_dialog_at_its_folder_box(self):
        empty = os.path.join(self.app.dir, "empty")
        os.makedirs(empty)
        self.app.write_ini("[ズナ1]\nmove=0\nleft=6000\ntop=7500\nauto change=1\n"
                           f"auto change folder={empty}\nauto change min=1\n")
        proc, wid = self.start_mascot("ズナ1")
        self.wait_mapped(wid)
        start = time.time()
        messages = Messages(proc)
        wait_for(messages.shown, 60 + 10, "message about the empty folder")
        self.assertGreaterEqual(time.time() - start, 60 - 3)
        self.assertEqual(messages.shown(),
                         [f"[Zuna] 自動切替の指定フォルダ『{empty}』にはﾋﾟｸﾁｬﾌｧｲﾙがありません"])
        self.assertEqual(self.x.windows_named("設定"), [], "dialog open before the message closed")
        self.dismiss_message("Zuna")
        dialog = self.wait_window("設定")
        self.wait_mapped(dialog)
        # The folder box is refused (yellow) and has the keys: taking "empty" off leaves the
        # run folder, whose pictures make it valid (white).
        ox, oy = self.x.geometry(dialog)[0:2]
        x, y, w, h = CONTROLS["Text2_0"]
        box = (ox + x, oy + y, w, h)
        wait_for(lambda: Screen(self.x, "appearance-empty-folder").share(box, YELLOW) > 0.5, 10,
                 "folder box refused")
        xdo(self.x, "key", "End", *["BackSpace"] * len("empty"))
        wait_for(lambda: Screen(self.x, "appearance-folder-edited").share(box, WHITE) > 0.5, 10,
                 "folder box accepted after editing")
        self.assertEqual(self.close_mascot(proc), 0)

if __name__ == "__main__":
    unittest.main()
