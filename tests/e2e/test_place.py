"""The real zuna keeps its place while its picture changes size: by the automatic switching at
every tick and by "絵を替える", with keep-above on and off, the window comes back where it
stood (pulled back onto the screen where the rules put it), never at the screen's corner."""

import os
import unittest

from dialog_util import CAP_H, figure_bmp
from menu_util import Menu, type_into_picture_dialog
from shape_util import window_attributes
from zunatest import SessionTest, ini_section, wait_for

TPP = 15
SCREEN_W = 1024

# Three pictures of different sizes; each figure crosses the diagonal, where the tracer begins.
SHAPES = {
    "disc.bmp": (70, 64, lambda x, y: (x - 34) ** 2 + (y - 31) ** 2 <= 27 ** 2),
    "wedge.bmp": (150, 48, lambda x, y: 4 <= y <= 44 and y // 2 <= x <= 140 - y),
    "tower.bmp": (46, 112, lambda x, y: (6 <= x <= 38 and 9 <= y <= 104) or
                  (16 <= x <= 28 and 2 <= y <= 9)),
}
# Window size (the caption band added) -> picture name.
SIZES = {(w, CAP_H + h): name for name, (w, h, _) in SHAPES.items()}


def pulled_left(left, width):
    """The left edge after a change to a picture of that width: a window whose centre lies
    beyond the screen's right edge comes back until its centre is on the edge."""
    if left + width - SCREEN_W > width / 2:
        return SCREEN_W - width // 2
    return left


class Place(SessionTest):
    def setUp(self):
        super().setUp()
        self.pics = os.path.join(self.app.dir, "pics")
        os.makedirs(self.pics)
        for name, (w, h, inside) in SHAPES.items():
            figure_bmp(os.path.join(self.pics, name), w, h, inside)

    def shown(self, caption):
        """(id, x, y, width, height) of the mascot's viewable window, or None while it is
        hidden. A keep-above window shown again comes back as a new X window: go by caption."""
        for wid in reversed(self.x.windows_named(caption)):
            a = window_attributes(self.x, wid)
            if a.get("Map State") == "IsViewable":
                return (wid, a["Absolute upper-left X"], a["Absolute upper-left Y"], a["Width"],
                        a["Height"])
        return None

    def start(self, sections):
        self.app.write_ini(sections)
        procs = []
        for caption in ("ズナ1", "ズナ2"):
            procs.append(self.app.start())
            wait_for(lambda: self.shown(caption), 15, caption + " shown")
        return procs

    def saved_place(self, caption):
        keys = ini_section(self.app.read_ini(), caption)
        return int(keys["left"]), int(keys["top"])

    def test_automatic_switching_at_every_tick_keeps_the_place(self):
        # A negative "auto change min" switches at every tick (2 s standing still). ズナ2 stands
        # so near the right edge that the wide picture's centre would be beyond it.
        common = (f"move=0\nauto change=1\nauto change folder={self.pics}\n"
                  f"auto change min=-1\nfile={self.pics}/disc.bmp\n")
        procs = self.start(f"[ズナ1]\n{common}topmost=1\nleft={150 * TPP}\ntop={150 * TPP}\n"
                           f"[ズナ2]\n{common}topmost=0\nleft={960 * TPP}\ntop={450 * TPP}\n")
        home = {"ズナ1": [150, 150], "ズナ2": [960, 450]}
        last = {"ズナ1": None, "ズナ2": None}
        changes = {"ズナ1": 0, "ズナ2": 0}

        def look():
            for caption in home:
                s = self.shown(caption)
                if not s:
                    continue
                size = s[3:5]
                self.assertIn(size, SIZES, f"{caption}: a size of no folder picture")
                if size != last[caption]:
                    if last[caption] is not None:
                        changes[caption] += 1
                    last[caption] = size
                    home[caption][0] = pulled_left(home[caption][0], size[0])
                self.assertEqual(s[1:3], tuple(home[caption]),
                                 f"{caption} with {SIZES[size]} after {changes[caption]} changes")
            return min(changes.values()) >= 8

        wait_for(look, 120, "eight picture changes of each mascot")
        for proc in procs:
            self.assertEqual(self.close_mascot(proc), 0)
        # The homes written on closing are where the windows stood.
        for caption, (x, y) in home.items():
            self.assertEqual(self.saved_place(caption), (x * TPP, y * TPP), caption)

    def test_change_picture_from_the_menu_keeps_the_place(self):
        procs = self.start(f"[ズナ1]\nmove=0\ntopmost=1\nleft={150 * TPP}\ntop={150 * TPP}\n"
                           f"file={self.pics}/disc.bmp\n"
                           f"[ズナ2]\nmove=0\ntopmost=0\nleft={560 * TPP}\ntop={150 * TPP}\n"
                           f"file={self.pics}/disc.bmp\n")
        menu = Menu(self, self.x.tmp)
        homes = {"ズナ1": (150, 150), "ズナ2": (560, 150)}
        for name in ("wedge.bmp", "tower.bmp", "disc.bmp", "tower.bmp", "wedge.bmp", "disc.bmp"):
            w, h, _ = SHAPES[name]
            for caption, place in homes.items():
                menu.choose(self.shown(caption)[0], "絵を替える")
                type_into_picture_dialog(self, os.path.join(self.pics, name))
                s = wait_for(lambda: (lambda s: s if s and s[3:5] == (w, CAP_H + h) else None)(
                    self.shown(caption)), 10, f"{caption} showing {name}")
                self.assertEqual(s[1:3], place, f"{caption} after changing to {name}")
        for proc in procs:
            self.assertEqual(self.close_mascot(proc), 0)
        for caption, (x, y) in homes.items():
            self.assertEqual(self.saved_place(caption), (x * TPP, y * TPP), caption)


if __name__ == "__main__":
    unittest.main()
