"""The explanation display of the real zuna: a picture whose background cannot be decided, and the
settings dialog's two usage examples. The editor zuna-memo opens the explanation at its heading,
and the mascot, turned into a pointer, shakes beside a line of the editor's text; the fly example
leaves four flies sneaking about the desktop."""

import math
import os
import re
import signal
import struct
import subprocess
import sys
import unittest

from zunatest import TOOLS_DIR, Messages, SessionTest, ini_section, stop, wait_for, write_bmp
from menu_util import Menu, adopt, command_line

BDR_W = 4
CAP_H = 18
EDITOR_TITLE = "zuna.txt - メモ帳"
SHAKE = 5  # the usage example's shake, and the default one

# A plain screen, and screens with more device pixels to a pixel of the programs, as a user
# sets them up for a screen of many dots: Qt's own scale, and a font DPI that Qt scales by.
SCREENS = {"scale 1": {}, "scale 2": {"QT_SCALE_FACTOR": "2"},
           "font DPI 144": {"QT_FONT_DPI": "144"}}

# Every corner a colour of its own: no background can be decided.
CORNERS = {(0, 0): (200, 30, 40), (31, 0): (0, 160, 0), (0, 21): (230, 220, 0),
           (31, 21): (20, 40, 210)}

# The mascot of the dialog tests, still, away from the dialog (which opens at the top left).
HOME = (420, 300)
PLACE = "left=6300\ntop=4500\nmove= 0\n"

# The dialog's client area holds the frame "使用例" at (396, 4788) twips, its buttons at (144,
# 216) and (144, 504) inside it, each 2532 x 228 twips: their middles, in pixels.
EXAMPLE_BUTTONS = {0: (26 + 10 + 84, 319 + 14 + 7), 1: (26 + 10 + 84, 319 + 34 + 7)}


def gif_size(path):
    with open(path, "rb") as f:
        return struct.unpack("<HH", f.read(10)[6:10])


def heading_line(path, heading):
    with open(path, encoding="utf-8-sig") as f:
        for i, line in enumerate(f):
            if line.startswith(heading):
                return i
    raise AssertionError("no heading " + heading)


# Stands in for zuna-memo, to hold the editor's window back for a moment or to stop the editor:
# after `delay` seconds, holds the mascot, starts the real editor, waits until its window shows
# with its text area published, stops the editor when `stop` is set, and lets the mascot go
# on. Writes the editor's process id, or -1 when its window never showed.
SLOW_EDITOR = """#!{python}
import os, signal, subprocess, sys, time
time.sleep({delay})
mascot = int(open("{mascot}").read())
os.kill(mascot, signal.SIGSTOP)
pid = -1
try:
    editor = subprocess.Popen(["{real}"] + sys.argv[1:])
    deadline = time.time() + 20
    while time.time() < deadline:
        out = subprocess.run(["{tools}/zuna-test-xlist"], capture_output=True, text=True).stdout
        ids = [l.split("\\t")[0] for l in out.splitlines() if l.endswith("\\t{title}")]
        ids = [i for i in ids if i not in "{others}".split()]
        if ids and "IsViewable" in subprocess.run(["xwininfo", "-id", ids[0]],
                                                  capture_output=True, text=True).stdout:
            area = subprocess.run(["{tools}/zuna-test-memo-probe", "find", ids[0]],
                                  capture_output=True, text=True).stdout.strip()
            if area not in ("", "0"):
                if {stop}:
                    os.kill(editor.pid, signal.SIGSTOP)
                pid = editor.pid
                break
        time.sleep(0.02)
finally:
    os.kill(mascot, signal.SIGCONT)
    with open("{started}", "w") as f:
        f.write(str(pid))
"""


class ExplainTest(SessionTest):
    def setUp(self):
        super().setUp()
        self.menu = Menu(self, self.x.tmp)
        self.shots = os.environ.get("ZUNA_E2E_SHOTS") or self.x.tmp

    def probe(self, *args):
        res = subprocess.run([os.path.join(TOOLS_DIR, "zuna-test-memo-probe"), *map(str, args)],
                             env=self.x.env, capture_output=True, text=True, timeout=30)
        self.assertEqual(res.returncode, 0, res.stderr)
        return res.stdout.strip()

    def area_of(self, editor):
        """The editor's text area: (id, left, top on the screen, line height, first visible
        line), the place from the X server and the rest from the area's own property."""
        area = int(wait_for(lambda: int(self.probe("find", editor)), 10, "text area"))
        info = self.x.run(["xwininfo", "-id", str(area)])
        left, top = (int(re.search(rf"Absolute upper-left {a}:\s+(-?\d+)", info).group(1))
                     for a in "XY")
        prop = self.x.run(["xprop", "-id", str(area), "_ZUNA_EDIT_AREA"])
        fields = [int(v) for v in re.search(r"= (.*)", prop).group(1).split(",")]
        return area, left, top, fields[1], fields[3]

    def shot(self, name):
        path = os.path.join(self.shots, name + ".png")
        self.x.screenshot(path)
        return path

    def shaped_window(self, caption, picture):
        """The mascot window with that caption once it shows the picture. Showing a
        keep-above window again gives it a new X window, so it is looked up afresh."""
        width, height = gif_size(os.path.join(self.app.dir, picture))

        def found():
            # On a scaled screen a picture pixel covers several of the screen's, alike in
            # both directions.
            return [w for w in self.x.windows_named(caption)
                    if (g := self.x.geometry(w)) and g[2] >= width
                    and abs(g[2] * (CAP_H + height) - g[3] * width) <= CAP_H + height
                    and self.x.wm_state(w) == "Normal"]
        return wait_for(found, 10, caption + " showing " + picture)[0]

    def assert_pointer_beside(self, caption, picture, heading, line, name, editor=None):
        """The editor shows the heading at its top, and the pointer picture shakes beside
        visible line `line` of its text."""
        editor = editor or self.wait_window(EDITOR_TITLE)
        self.wait_mapped(editor)
        first = heading_line(os.path.join(self.app.dir, "zuna.txt"), heading)
        wait_for(lambda: self.area_of(editor)[4] == first, 10, "editor scrolled to " + heading)
        _, left, top, h, _ = self.area_of(editor)
        self.assertGreater(h, 8)
        # The window 10 pixels left of the text, the figure's bottom row BDR_W below the top
        # of the visible line: the screen's pixels for the editor's text, the mascot's for
        # its own offsets.
        return self.assert_pointer_shakes_at(caption, picture, (left, top + line * h), name,
                                             left_of=10)

    def assert_pointer_shakes_at(self, caption, picture, target, name, left_of=0):
        """The pointer window shakes with its left edge `left_of` of the mascot's pixels left
        of target's x and the figure's bottom row BDR_W below target's y. Target is in the
        screen's pixels, which a scaled screen makes smaller than the mascot's: a picture
        pixel then covers several, and the mascot's places round to its own pixels."""
        wid = self.shaped_window(caption, picture)
        width, height = gif_size(os.path.join(self.app.dir, picture))
        scale = self.x.geometry(wid)[2] / width
        slack = 0 if scale == 1 else math.ceil(scale)
        home = (target[0] - scale * left_of,
                target[1] + scale * (BDR_W - (CAP_H + BDR_W + height - 1)))
        near = lambda p: all(-slack <= p[k] - home[k] <= scale * SHAKE + slack for k in (0, 1))
        # Reshaped where it stood, the window goes to its new home at the next motion tick.
        try:
            wait_for(lambda: near(self.x.geometry(wid)[0:2]), 5, "the pointer beside the line")
        except AssertionError as e:
            raise AssertionError(f"{e}: home {home}, at {self.x.geometry(wid)[0:2]}") from None
        seen = []

        def shaken():
            seen.append(self.x.geometry(wid)[0:2])
            return len(set(seen)) >= 3 and len(seen) >= 20

        wait_for(shaken, 10, "the pointer shakes")
        for x, y in seen:
            self.assertTrue(near((x, y)), f"pointer at {(x, y)}, home {home}")
        self.shot(name)
        return wid

    def start_settings_mascot(self, section):
        self.app.write_ini("[ズナ1]\n" + section)
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        return proc, wid

    def open_dialog(self, wid):
        """Right click on the figure, then "設定", the ninth item down from a fresh menu."""
        self.menu.open(wid)
        self.x.run(["xdotool", "key", "--delay", "40", *["Down"] * 9, "Return"])
        dialog = self.wait_window("設定")
        self.wait_mapped(dialog)
        return dialog

    def click_example(self, dialog, index):
        x, y = EXAMPLE_BUTTONS[index]
        self.x.run(["xdotool", "mousemove", "--window", str(dialog), str(x), str(y)])
        self.x.run(["xdotool", "click", "1"])

    def close_editors(self):
        """Ends every editor the mascots started, so that the next one is the only one."""
        for wid in self.x.windows_named(EDITOR_TITLE):
            self.x.run(["xdotool", "windowkill", str(wid)])
        wait_for(lambda: not self.x.windows_named(EDITOR_TITLE), 10, "the editors closed")

    def test_a_program_in_a_folder_named_in_bytes_that_are_not_utf8_explains_all_the_same(self):
        # The editor is started with the explanation's path as its bytes, and opens it.
        folder = os.path.join(self.x.tmp, os.fsdecode(b"app \xff\xfe"))
        os.rename(self.app.dir, folder)
        self.app.dir, self.app.exe = folder, os.path.join(folder, "zuna")
        self.app.ini = os.path.join(folder, "zuna.ini")
        picture = os.path.join(folder, "corners.bmp")
        write_bmp(picture, 32, 22, lambda x, y: CORNERS.get((x, y), (255, 255, 255)))
        with open(self.app.ini, "wb") as f:
            f.write(("[ズナ1]\n" + PLACE + "file=").encode() + os.fsencode(picture) + b"\n")
        proc = self.app.start()
        log = Messages(proc)
        wait_for(lambda: "[Zuna] 背景の色が不明です" in log.shown(), 15, "message")
        self.dismiss_message("Zuna")
        self.assert_pointer_beside("ズナ1", "Pointer1.gif", "■ＢＭＰの作り方", 2, "explain-bytes")
        self.assertEqual(self.close_mascot(proc), 0)

    def start_undecided_mascot(self, pid_file=None):
        """A mascot whose picture has no background colour, past its message: the
        explanation display starts. Its process id goes to pid_file before that."""
        picture = os.path.join(self.app.dir, "corners.bmp")
        write_bmp(picture, 32, 22, lambda x, y: CORNERS.get((x, y), (255, 255, 255)))
        self.app.write_ini(f"[ズナ1]\n{PLACE}file={picture}\n")
        proc = self.app.start()
        if pid_file:
            with open(pid_file, "w") as f:
                f.write(str(proc.pid))
        log = Messages(proc)
        wait_for(lambda: "[Zuna] 背景の色が不明です" in log.shown(), 15, "message")
        self.dismiss_message("Zuna")
        return proc

    def start_with_slow_editor(self, delay, stop=False, others=()):
        """An undecided mascot whose editor is the stand-in SLOW_EDITOR; the mascot and the
        editor's process id once its window has shown."""
        real = os.path.join(self.app.dir, "zuna-memo.real")
        os.rename(os.path.join(self.app.dir, "zuna-memo"), real)
        mascot_pid = os.path.join(self.x.tmp, "mascot.pid")
        started = os.path.join(self.x.tmp, "editor.pid")
        wrapper = os.path.join(self.app.dir, "zuna-memo")
        with open(wrapper, "w") as f:
            f.write(SLOW_EDITOR.format(python=sys.executable, delay=delay, real=real,
                                       mascot=mascot_pid, started=started, title=EDITOR_TITLE,
                                       tools=TOOLS_DIR, stop=stop,
                                       others=" ".join(str(o) for o in others)))
        os.chmod(wrapper, 0o755)
        proc = self.start_undecided_mascot(pid_file=mascot_pid)
        def written():
            if os.path.exists(started):
                with open(started) as f:
                    return f.read().strip()
        pid = int(wait_for(written, 30, "the editor's window"))
        self.assertNotEqual(pid, -1, "the editor's window did not show")
        return proc, pid


class Explanation(ExplainTest):
    def test_an_undecided_background_points_at_the_how_to_section(self):
        picture = os.path.join(self.app.dir, "corners.bmp")
        write_bmp(picture, 32, 22, lambda x, y: CORNERS.get((x, y), (255, 255, 255)))
        self.app.write_ini(f"[ズナ1]\n{PLACE}file={picture}\n")
        proc = self.app.start()
        log = Messages(proc)
        wait_for(lambda: "[Zuna] 背景の色が不明です" in log.shown(), 15, "message")
        self.dismiss_message("Zuna")
        self.assert_pointer_beside("ズナ1", "Pointer1.gif", "■ＢＭＰの作り方", 2, "explain-bmp")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.close_mascot(proc), 0)
        self.assertEqual(ini_section(self.app.read_ini(), "ズナ1")["file"],
                         os.path.join(self.app.dir, "Pointer1.gif"))

    def test_an_editor_that_cannot_start_is_told_once_and_the_mascot_ends(self):
        editor = os.path.join(self.app.dir, "zuna-memo")
        os.remove(editor)
        proc = self.start_undecided_mascot()
        # No editor's window shows by the second look: the process ends without its closing.
        self.assertEqual(proc.wait(timeout=30), 1)
        told = [line for line in proc.stderr.read().splitlines()
                if line.startswith("zuna.process: ")]
        self.assertEqual(told, [f"zuna.process: could not start {editor}: "
                                "No such file or directory"])

    def test_the_editor_it_opened_is_scrolled_not_one_already_open(self):
        old = self.x.spawn([os.path.join(self.app.dir, "zuna-memo"),
                            os.path.join(self.app.dir, "zuna.txt")])
        older = self.wait_window(EDITOR_TITLE)
        self.wait_mapped(older)
        # Out of the way of where the next editor opens, so that the two places differ.
        self.x.run(["xdotool", "windowmove", "--sync", str(older), "40", "300"])
        old_area = self.area_of(older)

        # The new editor's window shows only after the mascot's first look, when the older
        # one is already there.
        proc, _ = self.start_with_slow_editor(0.25, others=[older])
        editor = wait_for(lambda: [w for w in self.x.windows_named(EDITOR_TITLE)
                                   if w != older], 15, "the second editor")[0]
        self.wait_mapped(editor)
        self.assertNotEqual(self.area_of(editor)[1:3], old_area[1:3])
        self.assert_pointer_beside("ズナ1", "Pointer1.gif", "■ＢＭＰの作り方", 2, "explain-second",
                                   editor=editor)
        self.assertEqual(self.area_of(older)[4], 0, "the older editor was scrolled")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.close_mascot(proc), 0)
        stop(old)

    def test_a_stopped_editor_gets_the_pointer_at_its_frame_on_the_screen(self):
        """The editor stops once its window shows and never answers the scroll: the pointer
        stands at the corner of the editor's frame, wholly on the screen."""
        proc, editor_pid = self.start_with_slow_editor(0, stop=True)

        def wake():
            for sig in (signal.SIGCONT, signal.SIGKILL):
                try:
                    os.kill(editor_pid, sig)
                except OSError:
                    pass
        self.addCleanup(wake)
        editor = self.wait_window(EDITOR_TITLE)
        info = self.x.run(["xwininfo", "-id", str(editor)])
        left, top = (int(re.search(rf"Absolute upper-left {a}:\s+(-?\d+)", info).group(1))
                     for a in "XY")
        extents = self.x.run(["xprop", "-id", str(editor), "_NET_FRAME_EXTENTS"])
        fl, _, ft, _ = (int(v) for v in re.search(r"= (.*)", extents).group(1).split(","))
        frame = (left - fl, top - ft)

        wid = self.assert_pointer_shakes_at("ズナ1", "Pointer1.gif", frame, "explain-stopped",
                                            left_of=10)
        x, y, w, h = self.x.geometry(wid)[0:4]
        self.assertTrue(0 <= x and x + w <= self.screen[0] and 0 <= y and y + h <= self.screen[1],
                        f"pointer at {(x, y)} not wholly on the screen")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.close_mascot(proc), 0)

    def test_korekore_example_points_at_the_usage_and_closes_the_dialog(self):
        proc, wid = self.start_settings_mascot(PLACE + "burudxy=20\n")
        dialog = self.open_dialog(wid)
        self.shot("dialog")
        self.click_example(dialog, 0)
        self.assert_pointer_beside("ズナ1", "Pointer3.gif", "■用法", 8, "explain-usage")
        wait_for(lambda: not self.x.windows_named("設定"), 10, "dialog closed")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.close_mascot(proc), 0)
        # Nothing of the example's motion is written; the dialog its place, the mascot its
        # picture.
        section = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual(section["burudxy"], "20")
        self.assertEqual(section["file"], os.path.join(self.app.dir, "Pointer3.gif"))
        self.assertIn("sleft", section)

    def test_fly_example_leaves_four_flies_sneaking_about(self):
        proc, wid = self.start_settings_mascot(PLACE)
        dialog = self.open_dialog(wid)
        self.click_example(dialog, 1)
        fly = os.path.join(self.app.dir, "Rupi.gif")
        width, height = gif_size(fly)
        copies = wait_for(lambda: len(self.x.windows_named("ズナ")) == 3 and
                          self.x.windows_named("ズナ"), 15, "three copies")
        for c in copies:
            pid = adopt(self, c, self.app.exe)
            self.assertEqual(command_line(pid)[1:], [f"{fly} /M=1/X=440/Y=338"])
        wait_for(lambda: not self.x.windows_named("設定"), 10, "dialog closed")
        first = self.shaped_window("ズナ1", "Rupi.gif")
        self.assertEqual(len(self.x.windows_named("ズナ1")), 1)
        flies = [first] + copies
        for w in flies:
            self.wait_mapped(w)
            wait_for(lambda: self.x.geometry(w)[2:4] == (width, CAP_H + height), 10, "fly size")
        start = {w: self.x.geometry(w)[0:2] for w in flies}
        self.shot("flies-gathered")
        # Sneaking flies run off from a cursor that stays near them, within a second or two.
        self.x.run(["xdotool", "mousemove", str(HOME[0] + 30), str(HOME[1] + 30)])
        wait_for(lambda: all(self.x.geometry(w)[0:2] != start[w] for w in flies), 20,
                 "every fly ran off")
        self.shot("flies-about")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.close_mascot(proc), 0)
        self.assertEqual(ini_section(self.app.read_ini(), "ズナ1")["file"], fly)


class ScaledScreens(ExplainTest):
    # Room for the editor at twice its size, away from the screen's edges.
    screen = (2048, 1536)

    def test_on_a_scaled_screen_the_pointer_stands_beside_its_line(self):
        """Qt's scale makes the screen's pixels smaller than the mascot's; the pointer stands
        where it stands on a plain screen, beside the line, at either kind of scale."""
        for name, env in SCREENS.items():
            with self.subTest(screen=name):
                self.x.env.update(env)
                proc = None
                try:
                    proc = self.start_undecided_mascot()
                    self.assert_pointer_beside("ズナ1", "Pointer1.gif", "■ＢＭＰの作り方", 2,
                                               "explain-" + name.replace(" ", "-"))
                    self.assertIsNone(proc.poll())
                    self.assertEqual(self.close_mascot(proc), 0)
                finally:
                    for key in env:
                        self.x.env.pop(key)
                    if proc:
                        stop(proc)
                    self.close_editors()


if __name__ == "__main__":
    unittest.main()
