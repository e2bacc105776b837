"""The real zuna's popup menu, opened with the right button on the figure and chosen with
the mouse: duplicate, another instance, quit, minimise, motion, picture change and picture
editing, with a picture path that a shell would misread."""

import json
import os
import shutil
import subprocess
import time
import unittest
import urllib.parse

from zunatest import SessionTest, ini_section, wait_exit, wait_for
from menu_util import (CAP_H, Menu, adopt, alive, command_line, figure_point, track,
                       type_into_picture_dialog)

# The settings-mode mascot of every test stands at 200, 100 (3000 and 1500 twips).
HOME = (200, 100)
PLACE = "left=3000\ntop=1500\n"


def rectangle_path(positions, left, top, width, step):
    xs = {x for x, _ in positions}
    return ({y for _, y in positions} == {top} and xs <= set(range(left, left + width + 1, step))
            and {left, left + width} <= xs)


class MenuCommands(SessionTest):
    def setUp(self):
        super().setUp()
        self.menu = Menu(self, self.x.tmp)

    def start_mascot(self, section, env=None):
        """Starts ズナ1 with PLACE and the section's further lines (None: the test wrote the
        settings file itself)."""
        if section is not None:
            self.app.write_ini("[ズナ1]\n" + PLACE + section)
        if env is None:
            proc = self.app.start()
        else:
            proc = subprocess.Popen([self.app.exe], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            self.x.procs.append(proc)
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        wait_for(lambda: self.x.geometry(wid)[0:2] == HOME, 5, "mascot at its home")
        return proc, wid

    def end_started(self, pid):
        os.kill(pid, 15)
        wait_for(lambda: not alive(pid), 10, "started mascot ended")

    def test_duplicate_is_a_scripted_copy_20_pixels_right_and_below_moving_alike(self):
        proc, wid = self.start_mascot("move= 2\nkoredx=30\nkoredy=0\nkoresp=5\n")
        before = self.app.read_ini()
        size = self.x.geometry(wid)[2:4]
        self.menu.choose(wid, "複製", home=HOME, dx=(0, 30))
        dup = self.wait_window("ズナ")
        pid = adopt(self, dup, self.app.exe)
        self.wait_mapped(dup)
        picture = os.path.join(self.app.dir, "Tamo.gif")
        # One argument: the whole text, the way the duplicate reads it back.
        self.assertEqual(command_line(pid)[1:], [f"{picture} /M=2/X=220/Y=138/P1= 30/P2= 0/P3= 5"])
        self.assertEqual(self.x.geometry(dup)[2:4], size)
        track(self.x, dup, lambda seen: rectangle_path(seen, 220, 120, 30, 5), what="walk")
        self.end_started(pid)
        self.assertEqual(self.x.windows_named("ズナ1"), [wid])
        self.assertEqual(self.close_mascot(proc), 0)
        # The copy wrote nothing; the original only its home on closing.
        self.assertEqual(self.app.read_ini(), before)

    def test_add_starts_the_next_numbered_mascot(self):
        proc, wid = self.start_mascot("move= 0\n")
        self.menu.choose(wid, "追加")
        other = self.wait_window("ズナ2")
        pid = adopt(self, other, self.app.exe)
        self.wait_mapped(other)
        self.assertEqual(command_line(pid)[1:], [])
        self.end_started(pid)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_quit_saves_the_home_where_it_was_dragged_and_ends(self):
        proc, wid = self.start_mascot("move= 0\n")
        px, py = figure_point(self.x.geometry(wid))
        self.x.run(["xdotool", "mousemove", str(px), str(py), "mousedown", "1"])
        for step in (1, 2, 3, 4):
            self.x.run(["xdotool", "mousemove", str(px + 10 * step), str(py + 7 * step)])
        self.x.run(["xdotool", "mouseup", "1"])
        wait_for(lambda: self.x.geometry(wid)[0:2] == (240, 128), 5, "dragged mascot")
        self.menu.choose(wid, "終了")
        self.assertEqual(wait_exit(proc), 0)
        values = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual((values["left"], values["top"]), ("3600", "1920"))

    def test_minimise_leaves_the_window_iconic(self):
        proc, wid = self.start_mascot("move= 0\n")
        self.menu.choose(wid, "最小化")
        wait_for(lambda: self.x.wm_state(wid) == "Iconic", 5, "iconic mascot")
        self.assertEqual(self.close_mascot(proc), 0)

    def test_minimised_by_the_window_manager_or_the_menu_the_motion_rests_until_restored(self):
        proc, wid = self.start_mascot("move= 3\nburudxy=3\n")
        shake = dict(home=HOME, dx=(0, 3), dy=(0, 3))

        def moving():
            track(self.x, wid, lambda seen: len(set(seen)) >= 3, what="shaking")

        def resting():
            wait_for(lambda: self.x.wm_state(wid) == "Iconic", 5, "iconic mascot")
            # A shake moves the window at nearly every tick: a second without a move is rest.
            start = time.time()
            seen = track(self.x, wid, lambda seen: len(seen) >= 8 and time.time() - start > 1.0,
                         what="positions")
            self.assertEqual(len(set(seen)), 1, seen)

        def restore():
            # The task bar's way: _NET_ACTIVE_WINDOW to the window manager.
            self.x.run(["xdotool", "windowactivate", str(wid)], check=True)
            wait_for(lambda: self.x.wm_state(wid) == "Normal", 5, "restored mascot")

        moving()
        for _ in range(2):
            self.x.run(["xdotool", "windowminimize", str(wid)], check=True)
            resting()
            restore()
            moving()
        self.menu.choose(wid, "最小化", **shake)
        resting()
        restore()
        moving()
        self.assertEqual(self.close_mascot(proc), 0)

    def test_motion_items_write_move_and_change_the_motion(self):
        proc, wid = self.start_mascot("move= 0\n")

        def move_line():
            return [line for line in self.app.read_ini().splitlines() if line.startswith("move")]

        self.menu.choose(wid, "これこれ")
        wait_for(lambda: move_line() == ["move= 2"], 5, "move= 2 written")
        track(self.x, wid, lambda seen: rectangle_path(seen, 200, 100, 30, 5), what="walk")

        self.menu.choose(wid, "くるくる", home=HOME, dx=(0, 30))
        wait_for(lambda: move_line() == ["move= 4"], 5, "move= 4 written")
        # Only the circle leaves the home row; from then on every step lies on it.
        track(self.x, wid, lambda seen: seen[-1][1] != 100, what="circle begins")
        seen = track(self.x, wid, lambda seen: len({p for p in seen}) >= 6, what="circle")
        for x, y in seen:
            self.assertTrue(8.5 ** 2 <= (x - 200) ** 2 + (y - 100) ** 2 <= 11.5 ** 2, (x, y))
        self.assertEqual(self.close_mascot(proc), 0)

    def test_change_picture_opens_in_the_picture_folder_and_the_new_figure_still_minimises(self):
        pics = os.path.join(self.x.tmp, "pics")
        os.mkdir(pics)
        shutil.copy(os.path.join(self.app.dir, "Tamo.gif"), os.path.join(pics, "a.gif"))
        shutil.copy(os.path.join(self.app.dir, "Rupi.gif"), os.path.join(pics, "b.gif"))
        elsewhere = os.path.join(self.x.tmp, "elsewhere")
        os.mkdir(elsewhere)
        # A small shake, so that the figure stays under the cursor; topmost is on (the default).
        proc, wid = self.start_mascot(f"move= 3\nburudxy=3\nfile={pics}/a.gif\n"
                                      f"[zuna]\nopen folder={elsewhere}/\n")
        shake = dict(home=HOME, dx=(0, 3), dy=(0, 3))
        self.menu.choose(wid, "絵を替える", **shake)
        # A bare name is found only in the folder the dialog opened in.
        type_into_picture_dialog(self, "b.gif")
        # Showing a keep-above window again gives it a new X window: look it up by caption.
        wid = wait_for(lambda: [w for w in self.x.windows_named("ズナ1")
                                if (self.x.geometry(w) or (0,) * 4)[2:4] == (38, CAP_H + 40)
                                and self.x.wm_state(w) == "Normal"], 10, "the new picture")[0]
        text = self.app.read_ini()
        self.assertEqual(ini_section(text, "ズナ1")["file"], f"{pics}/b.gif")
        self.assertEqual(ini_section(text, "zuna")["open folder"], f"{pics}/")

        # The motion must see the minimised state of the new window and leave it alone.
        self.menu.choose(wid, "最小化", **shake)
        wait_for(lambda: self.x.wm_state(wid) == "Iconic", 5, "iconic mascot")
        still = track(self.x, wid, lambda seen: len(seen) >= 8, what="positions")
        self.assertEqual(self.x.wm_state(wid), "Iconic")
        self.assertEqual(len(set(still)), 1, still)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_a_picture_path_with_shell_characters_stays_a_plain_name(self):
        base = self.x.tmp
        marker = os.path.join(base, "marker")
        folder = (f"{base}/pics 'q\" ; $(touch {marker}) `touch {marker}2`; 絵 x"
                  f"/a b$HOME & |c")
        os.makedirs(folder)
        picture = os.path.join(folder, "it's \"a\" pic.gif")
        shutil.copy(os.path.join(self.app.dir, "Pointer1.gif"), picture)

        # A stand-in for the desktop's opener, first on the path: it records what it is given.
        fake = os.path.join(base, "fakebin")
        os.mkdir(fake)
        record = os.path.join(base, "opened.json")
        with open(os.path.join(fake, "xdg-open"), "w") as f:
            f.write("#!/usr/bin/python3\nimport json, os, sys\n"
                    f"with open({record + '.tmp'!r}, 'w') as f:\n"
                    "    json.dump(sys.argv[1:], f)\n"
                    f"os.rename({record + '.tmp'!r}, {record!r})\n")
        os.chmod(os.path.join(fake, "xdg-open"), 0o755)
        env = dict(self.x.env, PATH=fake + os.pathsep + self.x.env.get("PATH", "/usr/bin:/bin"))

        proc, wid = self.start_mascot(f"move= 0\nfile={picture}\n", env)
        self.assertEqual(self.x.geometry(wid)[2:4], (60, CAP_H + 48))

        self.menu.choose(wid, "絵の編集")
        wait_for(lambda: os.path.exists(record), 10, "the opener was started")
        with open(record) as f:
            opened = json.load(f)
        self.assertEqual(len(opened), 1, opened)
        if opened[0] != picture:
            url = urllib.parse.urlsplit(opened[0])
            self.assertEqual((url.scheme, url.netloc, url.query, url.fragment),
                             ("file", "", "", ""))
            self.assertEqual(urllib.parse.unquote(url.path), picture)

        self.menu.choose(wid, "複製")
        dup = self.wait_window("ズナ")
        pid = adopt(self, dup, self.app.exe)
        self.wait_mapped(dup)
        self.assertEqual(command_line(pid)[1:], [f"{picture} /M=0/X=220/Y=138"])
        self.assertEqual(self.x.geometry(dup)[0:4], (220, 120, 60, CAP_H + 48))
        self.assertFalse(os.path.exists(marker))
        self.assertFalse(os.path.exists(marker + "2"))
        self.end_started(pid)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_names_that_are_not_utf8_reach_the_opener_the_copy_and_the_next_mascot(self):
        # The program's folder and the picture both named with bytes that are no UTF-8; the
        # names below are str as Python decodes file names, os.fsencode gives the bytes back.
        folder = os.path.join(self.x.tmp, os.fsdecode(b"app \xff\xfe\x80"))
        os.rename(self.app.dir, folder)
        self.app.dir, self.app.exe = folder, os.path.join(folder, "zuna")
        self.app.ini = os.path.join(folder, "zuna.ini")
        picture = os.path.join(folder, os.fsdecode(b"bad\xff\xfe.gif"))
        shutil.copy(os.path.join(folder, "Pointer1.gif"), picture)

        # A stand-in for the desktop's opener that notes each call's arguments as bytes.
        fake = os.path.join(self.x.tmp, "fakebin")
        os.mkdir(fake)
        record = os.path.join(self.x.tmp, "opened")
        with open(os.path.join(fake, "xdg-open"), "w") as f:
            f.write("#!/usr/bin/python3\nimport os, sys\n"
                    f"fd = os.open({record!r}, os.O_WRONLY | os.O_CREAT | os.O_APPEND)\n"
                    "os.write(fd, b' '.join(os.fsencode(a).hex().encode() for a in sys.argv[1:])"
                    " + b'\\n')\n")
        os.chmod(os.path.join(fake, "xdg-open"), 0o755)
        env = dict(self.x.env, PATH=fake + os.pathsep + self.x.env.get("PATH", "/usr/bin:/bin"))

        def opened():
            if not os.path.exists(record):
                return []
            with open(record, "rb") as f:
                lines = f.read().split(b"\n")[:-1]
            return [[bytes.fromhex(a.decode()) for a in line.split()] for line in lines]

        def file_of(url):
            parts = urllib.parse.urlsplit(url.decode("ascii"))
            self.assertEqual((parts.scheme, parts.netloc, parts.query, parts.fragment),
                             ("file", "", "", ""))
            return urllib.parse.unquote_to_bytes(parts.path)

        with open(self.app.ini, "wb") as f:
            f.write("[ズナ1]\n".encode() + PLACE.encode() + b"move= 0\nfile=" +
                    os.fsencode(picture) + b"\n")
        proc, wid = self.start_mascot(None, env)
        self.assertEqual(self.x.geometry(wid)[2:4], (60, CAP_H + 48))

        self.menu.choose(wid, "絵の編集")
        wait_for(lambda: len(opened()) == 1, 10, "the opener was started for the picture")
        self.menu.choose(wid, "説明")
        wait_for(lambda: len(opened()) == 2, 10, "the opener was started for the explanation")
        (edit,), (explanation,) = opened()
        self.assertEqual(file_of(edit), os.fsencode(picture))
        self.assertEqual(file_of(explanation), os.fsencode(os.path.join(folder, "zuna.txt")))

        self.menu.choose(wid, "複製")
        dup = self.wait_window("ズナ")
        pid = adopt(self, dup, self.app.exe)
        self.wait_mapped(dup)
        self.assertEqual(command_line(pid), [self.app.exe, f"{picture} /M=0/X=220/Y=138"])
        # The copy found its picture: it shows it, where the duplicate goes.
        self.assertEqual(self.x.geometry(dup)[0:4], (220, 120, 60, CAP_H + 48))
        self.end_started(pid)

        self.menu.choose(wid, "追加")
        other = self.wait_window("ズナ2")
        pid = adopt(self, other, self.app.exe)
        self.wait_mapped(other)
        self.assertEqual(command_line(pid), [self.app.exe])
        self.assertEqual(os.readlink(f"/proc/{pid}/exe"), self.app.exe)
        self.end_started(pid)
        self.assertEqual(self.close_mascot(proc), 0)


if __name__ == "__main__":
    unittest.main()
