"""The real zuna started with a picture and switches, its refusals, and the picture dialog of
a numbered mascot whose picture is missing."""

import os
import re
import shutil
import subprocess
import time
import unittest

from zunatest import SessionTest, ini_section, wait_exit, wait_for
from menu_util import (CAP_H, Menu, adopt, command_line, dismiss_box, track,
                       type_into_picture_dialog)

SWITCHES = "/M=2/X=400/Y=200/P1=30/P2=0"


def messages(stderr):
    return re.findall(r"^zuna message \[(.*?)\] (.*)$", stderr, re.MULTILINE)


class CommandLine(SessionTest):
    def setUp(self):
        super().setUp()
        folder = os.path.join(self.x.tmp, "pic dir")
        os.mkdir(folder)
        self.picture = os.path.join(folder, "a.gif")
        shutil.copy(os.path.join(self.app.dir, "Tamo.gif"), self.picture)

    def test_one_argument_or_several_words_give_a_scripted_mascot_that_leaves_the_settings(self):
        text = f"{self.picture} {SWITCHES}"
        other = ("; kept\r\n[ズナ1]\r\nleft=1500\r\nmove= 3\r\n[ズナ]\r\ntopmost=1\r\n"
                 "[zuna]\r\nopen folder=/nowhere/\r\n")
        for args, ini in (([text], None), (text.split(" "), None), (text.split(" "), other)):
            with self.subTest(args=args, ini=ini is not None):
                if ini is not None:
                    self.app.write_ini(ini)
                proc = self.app.start(*args)
                wid = self.wait_window("ズナ")
                self.wait_mapped(wid)
                self.assertEqual(self.x.geometry(wid)[2:4], (120, CAP_H + 140))
                # Mode 2, 30 wide at step 5 from (400, 200 - 18): the rectangle walk.
                seen = track(self.x, wid, lambda s: {400, 430} <= {x for x, _ in s},
                             what="rectangle walk")
                self.assertEqual({y for _, y in seen}, {182})
                self.assertLessEqual({x for x, _ in seen}, set(range(400, 431, 5)))
                self.assertEqual(self.close_mascot(proc), 0)
                self.assertEqual(self.app.read_ini(), ini)

    def test_its_menu_offers_only_its_own_motion_and_switching_it_off_writes_nothing(self):
        ini = "[ズナ1]\nmove= 1\n"
        self.app.write_ini(ini)
        proc = self.app.start(f"{self.picture} {SWITCHES}")
        wid = self.wait_window("ズナ")
        self.wait_mapped(wid)
        menu = Menu(self, self.x.tmp)
        walk = dict(home=(400, 182), dx=(0, 30))
        self.assertEqual(menu.enabled_items(wid, **walk),
                         ["終了", "最小化", "複製", "追加", "絵を替える", "絵の編集", "これこれ", "説明"])
        menu.choose(wid, "これこれ", **walk)
        # Standing still: the same place for longer than the walk ever pauses.
        start = []

        def still(seen):
            if len(seen) < 2 or seen[-1] != seen[-2]:
                start[:] = [time.time()]
            return time.time() - start[0] > 0.8

        track(self.x, wid, still, what="standing still")
        self.assertEqual(self.close_mascot(proc), 0)
        self.assertEqual(self.app.read_ini(), ini)

    def test_a_lower_case_switch_ends_the_path_and_the_mascot_stands_still(self):
        # "/m=2" is no part of the picture's name; its value is read by the exact key only, so
        # the mascot has no motion, and its copy is made from the clean path.
        proc = self.app.start(f"{self.picture} /m=2/X=400/Y=418")
        wid = self.wait_window("ズナ")
        self.wait_mapped(wid)
        self.assertEqual(self.x.geometry(wid)[0:4], (400, 400, 120, CAP_H + 140))
        menu = Menu(self, self.x.tmp)
        self.assertEqual(menu.enabled_items(wid),
                         ["終了", "最小化", "複製", "追加", "絵を替える", "絵の編集", "説明"])
        menu.choose(wid, "複製")
        copy = wait_for(lambda: [w for w in self.x.windows_named("ズナ") if w != wid], 15,
                        "the copy")[0]
        pid = adopt(self, copy, self.app.exe)
        self.wait_mapped(copy)
        self.assertEqual(command_line(pid)[1:], [f"{self.picture} /M=0/X=420/Y=438"])
        self.assertEqual(self.x.geometry(copy)[0:2], (420, 420))
        self.assertEqual(self.x.geometry(wid)[0:2], (400, 400), "standing still")
        os.kill(pid, 15)
        self.assertEqual(self.close_mascot(proc), 0)
        self.assertEqual(messages(proc.stderr.read()), [])
        self.assertIsNone(self.app.read_ini())

    def test_refused_command_lines_say_why_and_end(self):
        missing = os.path.join(self.x.tmp, "no such dir", "b.gif")
        cases = [
            # No switch at all: no picture either, which the shaping reports before ending.
            ([self.picture], ["引数の指定(/M/X/Y/P1/P2)がありません",
                              "ﾋﾟｸﾁｬﾌｧｲﾙ『』は存在しない、または異常です"]),
            # An empty argument (a script's empty variable) is a command line all the same.
            ([""], ["引数の指定(/M/X/Y/P1/P2)がありません",
                    "ﾋﾟｸﾁｬﾌｧｲﾙ『』は存在しない、または異常です"]),
            ([missing, SWITCHES], ["ﾋﾟｸﾁｬﾌｧｲﾙ " + missing + " Not Found"]),
            ([self.picture, "/M=9/X=400/Y=200"], ["動作指定引数(/M=9)異常"]),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                proc = self.app.start(*args)
                shown = []
                for _ in expected:
                    dismiss_box(self, shown)
                self.assertNotEqual(wait_exit(proc), 0)
                self.assertEqual(messages(proc.stderr.read()), [("Zuna", m) for m in expected])
                self.assertEqual(self.x.windows_named("ズナ"), [])
                self.assertEqual(self.x.windows_named("ズナ1"), [])
                self.assertIsNone(self.app.read_ini())


class PictureDialog(SessionTest):
    def folder_with(self, name, picture):
        folder = os.path.join(self.x.tmp, name)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, picture)
        shutil.copy(os.path.join(self.app.dir, "Rupi.gif"), path)
        return folder, path

    def start_in(self, cwd):
        proc = subprocess.Popen([self.app.exe], env=self.x.env, cwd=cwd, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        self.x.procs.append(proc)
        return proc

    def test_a_missing_picture_opens_the_dialog_and_the_typed_choice_is_recorded_and_shown(self):
        gone = os.path.join(self.x.tmp, "gone", "missing.gif")
        opened, in_opened = self.folder_with("open folder", "b.gif")
        work, in_work = self.folder_with("work", "c.gif")
        _, elsewhere = self.folder_with("else where", "d.gif")
        cases = [
            # A bare name proves the folder the dialog opened in.
            ("the remembered folder", f"\n[zuna]\nopen folder={opened}/\n", "b.gif", in_opened),
            ("the current folder without one", "\n", "c.gif", in_work),
            ("a full path typed anywhere", f"\n[zuna]\nopen folder={opened}/\n", elsewhere,
             elsewhere),
        ]
        for what, rest, typed, chosen in cases:
            with self.subTest(what):
                self.app.write_ini(f"[ズナ1]\nfile={gone}\nmove= 0\n" + rest.lstrip("\n"))
                proc = self.start_in(work)
                type_into_picture_dialog(self, typed)
                wid = self.wait_window("ズナ1")
                self.wait_mapped(wid)
                self.assertEqual(self.x.geometry(wid)[2:4], (38, CAP_H + 40))
                text = self.app.read_ini()
                self.assertEqual(ini_section(text, "ズナ1")["file"], chosen)
                self.assertEqual(ini_section(text, "zuna")["open folder"],
                                 os.path.dirname(chosen) + "/")
                # Browsing leaves the process in the folder it started in.
                self.assertEqual(os.readlink(f"/proc/{proc.pid}/cwd"), work)
                self.x.screenshot(os.path.join(self.x.tmp, "chosen.png"))
                self.assertEqual(self.close_mascot(proc), 0)
                os.remove(self.app.ini)


if __name__ == "__main__":
    unittest.main()
