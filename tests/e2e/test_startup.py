"""The real zuna under Xvfb and openbox: numbering, settings and closing."""

import os
import shutil
import struct
import subprocess
import unittest

from menu_util import type_into_picture_dialog
from zunatest import SessionTest, RUN_DIR, ini_section, stop, wait_exit, wait_for

CAP_H = 18


def gif_size(path):
    with open(path, "rb") as f:
        head = f.read(10)
    return struct.unpack("<HH", head[6:10])


class Startup(SessionTest):
    def test_first_mascot_is_zuna1_with_the_default_picture(self):
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        w, h = gif_size(os.path.join(self.app.dir, "Tamo.gif"))
        geo = wait_for(lambda: self.x.geometry(wid), 5, "geometry")
        self.assertEqual(geo[2:4], (w, CAP_H + h))
        self.assertEqual(self.close_mascot(proc), 0)

    def test_numbering_skips_taken_numbers_of_any_window_state(self):
        for first, third in (("iconic", "withdrawn"), ("withdrawn", "mapped")):
            others = [self.x.stand_in_window("ズナ1", first), self.x.stand_in_window("ズナ3", third)]
            proc = self.app.start()
            wid = self.wait_window("ズナ2")
            self.assertNotIn(wid, others)
            self.close_mascot(proc)
            for p in self.x.procs:
                stop(p)
            self.x.procs = []

    def test_the_twenty_first_shares_number_twenty_and_its_section(self):
        for n in range(1, 21):
            self.x.stand_in_window(f"ズナ{n}", ("mapped", "iconic", "withdrawn")[n % 3])
        self.app.write_ini("[ズナ20]\nleft=1500\ntop=2250\n[ズナ1]\nleft=3000\n")
        proc = self.app.start()
        wait_for(lambda: len(self.x.windows_named("ズナ20")) == 2, 15, "second ズナ20")
        # The new mascot sits where [ズナ20] says once it is shown.
        try:
            wait_for(lambda: [w for w in self.x.windows_named("ズナ20")
                              if self.x.wm_state(w) == "Normal" and (self.x.geometry(w) or (0, 0))[0:2] == (100, 150)],
                     15, "ズナ20 at the place of its section")
        except AssertionError as e:
            seen = [(w, self.x.wm_state(w), self.x.geometry(w) and self.x.geometry(w)[0:4])
                    for w in self.x.windows_named("ズナ20")]
            raise AssertionError(f"{e}: {seen}") from None
        self.assertEqual(len(self.x.windows_named("ズナ20")), 2)
        self.close_mascot(proc)

    def test_closing_writes_home_into_its_own_section_only(self):
        before = ("; kept as it is\r\n[ズナ2]\r\nleft=4500\r\n[ズナ1]\r\nmove= 0\r\n"
                  "Left = 1500\r\n#odd line\r\n[zuna]\r\nopen folder=/tmp/\r\n")
        self.app.write_ini(before)
        proc = self.app.start()
        self.wait_mapped(self.wait_window("ズナ1"))
        self.assertEqual(self.close_mascot(proc), 0)
        after = self.app.read_ini()
        # The traced outline records the picture, and the closing adds the top.
        picture = os.path.join(self.app.dir, "Tamo.gif")
        self.assertEqual(after, before.replace("Left = 1500\r\n", "Left=1500\r\n").replace(
            "#odd line\r\n", f"#odd line\r\nfile={picture}\r\ntop=0\r\n"))

    def test_a_missing_picture_opens_the_dialog_and_cancel_ends_with_nothing_saved(self):
        text = "[ズナ1]\nfile=/nonexistent/picture.gif\nleft=300\n"
        self.app.write_ini(text)
        proc = self.app.start()
        dialog = self.wait_window("絵の選択")
        self.x.run(["xdotool", "windowactivate", "--sync", str(dialog)])
        self.x.run(["xdotool", "key", "--window", str(dialog), "Escape"])
        self.assertNotEqual(wait_exit(proc), 0)
        self.assertEqual(self.app.read_ini(), text)

    def test_a_renamed_copy_keeps_its_settings_under_its_whole_name(self):
        # No extension is cut: zuna-1.0 uses zuna-1.0.ini, its program section is [zuna-1.0].
        exe = os.path.join(self.app.dir, "zuna-1.0")
        shutil.copy2(self.app.exe, exe)
        ini = exe + ".ini"
        with open(ini, "w", encoding="utf-8") as f:
            f.write("[ズナ1]\nfile=/nonexistent/picture.gif\nmove=0\nleft=1500\n")
        proc = self.x.spawn([exe])
        tamo = os.path.join(self.app.dir, "Tamo.gif")
        type_into_picture_dialog(self, tamo)
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        self.assertEqual(wait_for(lambda: self.x.geometry(wid), 5, "geometry")[0], 100)
        self.assertEqual(self.close_mascot(proc), 0)
        with open(ini, encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(ini_section(text, "ズナ1"),
                         {"file": tamo, "move": "0", "left": "1500", "top": "0"})
        self.assertEqual(ini_section(text, "zuna-1.0"), {"open folder": self.app.dir + "/"})
        self.assertEqual(sorted(n for n in os.listdir(self.app.dir) if ".ini" in n),
                         ["zuna-1.0.ini", "zuna-1.0.ini.lock"])

    def test_a_scaled_screen_keeps_the_shape_on_the_figure(self):
        def shape_pixels(scale):
            self.x.env["QT_SCALE_FACTOR"] = str(scale)
            self.app.write_ini("[ズナ1]\nleft=1500\ntop=1500\nmove=0\n")
            proc = self.app.start()
            wid = self.wait_window("ズナ1")
            self.wait_mapped(wid)
            geo = wait_for(lambda: (g := self.x.geometry(wid)) and g[4] and g, 5, "shape")
            self.close_mascot(proc)
            self.x.procs.remove(proc)
            stop(proc)
            return geo[2:4], sum(w * h for (_, _, w, h) in geo[5])
        size1, pixels1 = shape_pixels(1)
        size2, pixels2 = shape_pixels(2)
        self.assertEqual(size2, (2 * size1[0], 2 * size1[1]))
        self.assertEqual(pixels2, 4 * pixels1)

    def test_without_a_display_it_says_so_and_fails(self):
        # No display named, and one named that nobody serves.
        unserved = next(n for n in range(4711, 4800) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        for display in (None, f":{unserved}"):
            with self.subTest(display=display):
                env = dict(os.environ)
                env.pop("DISPLAY", None)
                if display:
                    env["DISPLAY"] = display
                res = subprocess.run([os.path.join(RUN_DIR, "zuna")], env=env, capture_output=True,
                                     text=True, timeout=20)
                self.assertEqual(res.returncode, 1)
                self.assertEqual(len(res.stderr.strip().splitlines()), 1, res.stderr)
                self.assertIn("display", res.stderr)


if __name__ == "__main__":
    unittest.main()
