"""zuna on a Wayland desktop: under weston (headless) with Xwayland, mascots started with
WAYLAND_DISPLAY set (and the session calling itself Wayland) run on Xwayland by themselves, take
the next numbers and their exact traced shape."""

import os
import unittest

from shape_util import pixels_of, trace
from zunatest import Install, WestonSession, wait_for


class XWayland(unittest.TestCase):
    def setUp(self):
        self.x = WestonSession()
        self.addCleanup(self.x.close)
        self.app = Install(self.x)

    def test_mascots_start_on_xwayland_numbered_with_their_shape(self):
        self.app.write_ini("[ズナ1]\nleft=3000\ntop=1500\nmove=0\n[ズナ2]\nleft=6000\ntop=1500\nmove=0\n")
        # A Wayland session may ask Qt for its Wayland platform; the mascot needs X11.
        env = dict(self.x.env, QT_QPA_PLATFORM="wayland")
        outcome, expected, size = trace(self.x, os.path.join(self.app.dir, "Tamo.gif"))
        self.assertEqual(outcome, "Polygon")
        procs = []
        for name in ("ズナ1", "ズナ2"):
            procs.append(self.x.spawn([self.app.exe], env=env))
            wid = wait_for(lambda: self.x.windows_named(name), 30, "window " + name)[0]
            wait_for(lambda: self.x.wm_state(wid) == "Normal", 15, name + " mapped")

            def shape():
                geo = self.x.geometry(wid)
                if not geo or not geo[4]:
                    return None
                return {(x, y) for x, y in pixels_of(geo[5]) if 0 <= x < geo[2] and 0 <= y < geo[3]}

            wait_for(lambda: shape() == expected, 10, name + ": shape equal to the traced outline")
        for p in procs:
            self.assertIsNone(p.poll(), "a mascot ended")
        self.assertEqual([len(self.x.windows_named(n)) for n in ("ズナ1", "ズナ2")], [1, 1])


if __name__ == "__main__":
    unittest.main()
