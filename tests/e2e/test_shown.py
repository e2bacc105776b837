"""Every mascot shows, on a loaded machine: thirty started together (the twenty numbered ones and
ten scripted ones), and mascots started the moment their session is ready, session after
session. Each must be mapped and managed by the window manager, at its own place and drawn on
the screen."""

import os
import subprocess
import sys
import unittest

from shape_util import BDR_W, CAP_H, TPP, WHITE, Screen, write_bmp
from zunatest import Install, SessionTest, XSession, stop, wait_for

# Busy processes beside the mascots for the whole test (tests/e2e/CMakeLists.txt counts them in
# the test's PROCESSORS): the window manager and the mascots share the machine with them.
LOAD = 2
FIGURE = (200, 30, 40)
SIZE = 24


def disc(x, y):
    return FIGURE if (x - 12) ** 2 + (y - 12) ** 2 <= 10 ** 2 else WHITE


def numbered_place(n):
    """Window place of ズナn: five columns, four rows."""
    return 40 + 150 * ((n - 1) % 5), 40 + 120 * ((n - 1) // 5)


def scripted_place(k):
    return 40 + 90 * k, 560


def load(test):
    """Starts the busy processes, ended when the test is over."""
    for _ in range(LOAD):
        busy = subprocess.Popen([sys.executable, "-c", "while True: pass"])
        test.addCleanup(stop, busy)


def assert_shown(x, wanted, timeout=60):
    """wanted: caption -> window places. Waits until, for each caption, the windows bearing it
    that are managed, viewable, of the picture's size and showing the figure on the screen
    stand at exactly those places."""
    def missing():
        shot = Screen(x, os.path.join(x.tmp, "shown.ppm"))
        lacking = {}
        for caption, places in wanted.items():
            seen = set()
            for wid in x.windows_named(caption):
                geo = x.geometry(wid)
                if not geo or x.wm_state(wid) != "Normal" or not x.viewable(wid):
                    continue
                centre = (geo[0] + BDR_W + SIZE // 2, geo[1] + BDR_W + CAP_H + SIZE // 2)
                if geo[2:4] == (SIZE, CAP_H + SIZE) and shot.at(*centre) == FIGURE:
                    seen.add(geo[0:2])
            if seen != set(places):
                lacking[caption] = sorted(set(places) - seen)
        return lacking

    last = {}
    try:
        wait_for(lambda: last.update(lacking=missing()) or not last["lacking"], timeout,
                 "every mascot shown")
    except AssertionError as e:
        lines = [f"{e}: not shown {last['lacking']}"]
        for caption in last["lacking"]:
            lines += [f"{caption} {wid}: {x.wm_state(wid)} {x.geometry(wid)}"
                      for wid in x.windows_named(caption)]
        first = [w for c in last["lacking"] for w in x.windows_named(c)]
        raise AssertionError("\n".join(lines) + "\n" + x.describe(first[0] if first else 0)) from None


class Shown(SessionTest):
    def setUp(self):
        load(self)
        super().setUp()
        self.picture = write_bmp(os.path.join(self.x.tmp, "disc.bmp"), SIZE, SIZE, disc)

    def test_thirty_mascots_started_together_all_show(self):
        self.app.write_ini("".join(
            f"[ズナ{n}]\nmove=0\nfile={self.picture}\nleft={numbered_place(n)[0] * TPP}\n"
            f"top={numbered_place(n)[1] * TPP}\n" for n in range(1, 21)))
        procs = [self.app.start() for _ in range(20)]
        # A scripted mascot's /Y= is where its picture's top stands, below the caption.
        procs += [self.app.start(f"{self.picture} /M=0/X={scripted_place(k)[0]}"
                                 f"/Y={scripted_place(k)[1] + CAP_H}") for k in range(10)]
        for p in procs:
            self.addCleanup(stop, p)
        wanted = {f"ズナ{n}": [numbered_place(n)] for n in range(1, 21)}
        wanted["ズナ"] = [scripted_place(k) for k in range(10)]
        assert_shown(self.x, wanted)
        for p in procs:
            self.assertIsNone(p.poll(), "a mascot ended")



class ShownAtStart(unittest.TestCase):
    def setUp(self):
        load(self)

    def test_mascots_started_as_soon_as_each_session_is_ready_show(self):
        # The window manager has only just come up when the mascots start: session after
        # session, the moment the harness finds it serving clients.
        for round_ in range(8):
            with self.subTest(session=round_):
                x = XSession()
                try:
                    app = Install(x)
                    picture = write_bmp(os.path.join(x.tmp, "disc.bmp"), SIZE, SIZE, disc)
                    app.write_ini(f"[ズナ1]\nmove=0\nfile={picture}\nleft=3000\ntop=1500\n"
                                  f"[ズナ2]\nmove=0\nfile={picture}\nleft=6000\ntop=1500\n")
                    for _ in range(2):
                        app.start()
                    assert_shown(x, {"ズナ1": [(200, 100)], "ズナ2": [(400, 100)]})
                finally:
                    x.close()


if __name__ == "__main__":
    unittest.main()
