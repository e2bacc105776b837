"""The real zuna under Xvfb and openbox: the settings dialog opened from the popup menu, its
layout, refused fields, motion fields acting on the running mascot, OK, Cancel and the place the
dialog comes back to."""

import os
import re
import time
import unittest
import urllib.parse

from dialog_util import (CONTROLS, DIALOG_CLIENT, GREY, LABELS, TPP, WHITE, YELLOW, DIM_YELLOW,
                         Screen, click_control, client_origin, frame_extents, frame_origin,
                         net_wm_state, twips_rect, DialogSession, open_settings, xdo)
from zunatest import Install, XSession, wait_for



class Dialog(DialogSession):
    def colour_share(self, dialog, name, colour, shot):
        ox, oy = client_origin(self.x, dialog)
        x, y, w, h = CONTROLS[name]
        return Screen(self.x, shot).share((ox + x, oy + y, w, h), colour)

    def wait_colour(self, dialog, name, colour, shot):
        wait_for(lambda: self.colour_share(dialog, name, colour, shot) > 0.5, 10,
                 f"{name} coloured {colour}")

    def type_into(self, dialog, name, text):
        click_control(self.x, dialog, name)
        xdo(self.x, "key", "ctrl+a")
        xdo(self.x, "type", "--delay", "30", text)

    def wait_closed(self):
        wait_for(lambda: not self.x.windows_named("設定"), 10, "dialog closed")

    def spread(self, wid, seconds=2.0):
        """How far the window's left and top range while it is watched."""
        seen = []
        end = time.time() + seconds
        while time.time() < end:
            geo = self.x.geometry(wid)
            if geo:
                seen.append(geo[0:2])
        self.assertGreater(len(seen), 10)
        return (max(p[0] for p in seen) - min(p[0] for p in seen),
                max(p[1] for p in seen) - min(p[1] for p in seen))

    def test_menu_opens_the_dialog_laid_out_with_every_label_and_refuses_a_bad_hour(self):
        proc, wid = self.start("move=0\n")
        dialog = open_settings(self, wid)
        self.assertEqual(self.x.geometry(dialog)[2:4], DIALOG_CLIENT)
        # Loading leaves the hour box active (white); the other number boxes are grey and the
        # folder box, holding the run folder with its pictures, is white.
        self.wait_colour(dialog, "Text1_0", WHITE, "dialog-loaded")
        screen = Screen(self.x, "dialog-loaded")
        ox, oy = client_origin(self.x, dialog)
        at = lambda r: (ox + r[0], oy + r[1], r[2], r[3])
        for name in ("Text1_1", "Text1_2", "Text1_3", "Text2_1", "Text3_0", "Text3_1",
                     "Text3_2", "Text3_3", "Text3_4", "Text3_5"):
            self.assertGreater(screen.share(at(CONTROLS[name]), GREY), 0.5, name)
        self.assertGreater(screen.share(at(CONTROLS["Text2_0"]), WHITE), 0.5)
        for name, rect in LABELS.items():
            self.assertGreater(screen.ink(at(rect)), 15, f"{name} shows no text")

        self.type_into(dialog, "Text1_0", "24")
        self.wait_colour(dialog, "Text1_0", YELLOW, "dialog-hour-24")
        # Leaving it dims the colour; OK refuses and brings the focus back to it.
        click_control(self.x, dialog, "Text1_1")
        self.wait_colour(dialog, "Text1_0", DIM_YELLOW, "dialog-hour-left")
        before = self.app.read_ini()
        click_control(self.x, dialog, "Command2_0")
        self.wait_colour(dialog, "Text1_0", YELLOW, "dialog-ok-refused")
        self.assertEqual(self.x.wm_state(dialog), "Normal")
        self.assertEqual(self.app.read_ini(), before)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_a_width_typed_again_as_it_was_is_judged_again(self):
        """Width and height 0: the width is refused, and a height of 5 leaves it so. Selecting
        its 0 and typing 0 again judges it again, and OK takes it."""
        proc, wid = self.start("move=0\nkoredx=0\nkoredy=20\n")
        dialog = open_settings(self, wid)
        self.type_into(dialog, "Text3_1", "0")
        self.wait_colour(dialog, "Text3_0", DIM_YELLOW, "dialog-width-refused")
        self.type_into(dialog, "Text3_1", "5")
        self.wait_colour(dialog, "Text3_1", WHITE, "dialog-height-5")
        before = self.app.read_ini()
        click_control(self.x, dialog, "Command2_0")
        self.wait_colour(dialog, "Text3_0", YELLOW, "dialog-width-focused")
        self.assertEqual(self.app.read_ini(), before)
        self.type_into(dialog, "Text3_0", "0")
        self.wait_colour(dialog, "Text3_0", WHITE, "dialog-width-typed-again")
        click_control(self.x, dialog, "Command2_0")
        self.wait_closed()
        s = self.section()
        self.assertEqual((s["koredx"], s["koredy"]), ("0", "5"))
        self.assertEqual(self.close_mascot(proc), 0)

    def test_the_shake_widens_as_typed_and_cancel_takes_it_back(self):
        proc, wid = self.start("move=3\nburudxy=2\n")
        dialog = open_settings(self, wid)
        self.assertLessEqual(max(self.spread(wid)), 2)
        self.type_into(dialog, "Text3_3", "30")
        wide = self.spread(wid)
        self.assertGreater(max(wide), 10)
        self.assertLessEqual(max(wide), 30)
        before = self.section()
        click_control(self.x, dialog, "Command2_1")
        self.wait_closed()
        self.assertLessEqual(max(self.spread(wid)), 2)
        after = self.section()
        # Cancel writes only the dialog's place.
        self.assertEqual(after["burudxy"], "2")
        self.assertEqual({k: v for k, v in after.items() if k not in ("sleft", "stop")}, before)
        self.assertIn("sleft", after)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_ok_writes_the_texts_as_left_and_the_on_top_choice(self):
        proc, wid = self.start("move=0\nset H=5\nset M=7\nset min=1.2\n")
        dialog = open_settings(self, wid)
        self.assertIn("_NET_WM_STATE_ABOVE", net_wm_state(self.x, wid))
        self.type_into(dialog, "Text1_0", "*")
        # Edited around the 7 the box holds, so that the value never leaves 7 on the way.
        click_control(self.x, dialog, "Text1_1")
        for key, text in (("Home", "0"), ("Home", " "), ("End", " ")):
            xdo(self.x, "key", key)
            xdo(self.x, "type", text)
        # 1.25 stands at 12 tenths, where 1.2 stood: the text stays as typed.
        click_control(self.x, dialog, "Text1_2")
        xdo(self.x, "key", "End")
        xdo(self.x, "type", "5")
        click_control(self.x, dialog, "Chk_TOP")
        click_control(self.x, dialog, "Command2_0")
        self.wait_closed()
        s = self.section()
        self.assertEqual((s["set h"], s["set m"], s["set min"], s["topmost"]),
                         ("-1", "07", "1.25", "0"))
        self.assertIn("set M=07\n", self.app.read_ini())
        wait_for(lambda: "_NET_WM_STATE_ABOVE" not in net_wm_state(self.x, wid), 5,
                 "mascot no longer on top")
        self.assertEqual(self.close_mascot(proc), 0)

    def test_the_dialog_opens_at_the_corner_and_reopens_where_it_was_closed(self):
        proc, wid = self.start("move=0\n")
        dialog = open_settings(self, wid)
        left, _, top, _ = frame_extents(self.x, dialog)
        self.assertEqual(client_origin(self.x, dialog), (left, top))
        xdo(self.x, "windowmove", dialog, 300, 200)
        wait_for(lambda: client_origin(self.x, dialog) != (left, top), 5, "dialog moved")
        placed = client_origin(self.x, dialog)
        click_control(self.x, dialog, "Command2_0")
        self.wait_closed()
        s = self.section()
        self.assertEqual((float(s["sleft"]), float(s["stop"])),
                         ((placed[0] - left) * TPP, (placed[1] - top) * TPP))
        again = open_settings(self, wid)
        wait_for(lambda: client_origin(self.x, again) == placed, 5, "dialog back in its place")
        self.assertEqual(self.close_mascot(proc), 0)


class DialogLink(DialogSession):
    # The link at the dialog's bottom: a label wider than the dialog, underlined.
    LINK = twips_rect(72, 5724, 6564, 192)

    def move_install(self, folder):
        """Moves the test's copy of zuna into folder (made with its parents)."""
        os.makedirs(os.path.dirname(folder), exist_ok=True)
        os.rename(self.app.dir, folder)
        self.app.dir = folder
        self.app.exe = os.path.join(folder, "zuna")
        self.app.ini = os.path.join(folder, "zuna.ini")

    def opener(self):
        """An opener of our own first on the path, in place of the desktop's: the file it
        writes what it was asked to open into."""
        stubs = os.path.join(self.x.tmp, "stubs")
        os.mkdir(stubs)
        record = os.path.join(self.x.tmp, "opened.txt")
        with open(os.path.join(stubs, "xdg-open"), "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{record}.tmp'\nmv '{record}.tmp' '{record}'\n")
        os.chmod(os.path.join(stubs, "xdg-open"), 0o755)
        self.x.env["PATH"] = stubs + os.pathsep + self.x.env.get("PATH", "/usr/bin:/bin")
        return record

    def tooltip_width(self):
        """The width of zuna's tooltip window while one shows, else None."""
        out = self.x.run(["xwininfo", "-root", "-children"])
        for m in re.finditer(r'^\s*(0x[0-9a-f]+) .*\("zuna" "zuna"\)', out, re.M):
            info = self.x.run(["xwininfo", "-id", m.group(1)])
            if "IsViewable" in info and "Override Redirect State: yes" in info:
                return int(re.search(r"Width: (\d+)", info).group(1))
        return None

    def test_the_link_under_a_long_japanese_folder_reads_as_its_path_within_the_dialog(self):
        folder = os.path.join(self.x.tmp, "ズナの家", "とても長い名前のフォルダ", "もう一つの長いフォルダ")
        self.move_install(folder)
        record = self.opener()
        proc, wid = self.start("move=0\n")
        dialog = open_settings(self, wid)
        ox, oy = client_origin(self.x, dialog)
        x, y, _, h = self.LINK
        width = DIALOG_CLIENT[0]
        screen = Screen(self.x, "dialog-link")
        columns = [c for c in range(x, width)
                   if any(sum(screen.at(ox + c, oy + r)) < 300 for r in range(y, y + h))]
        self.assertTrue(columns, "the link shows nothing")
        # The underlined text ends short of the dialog's edge, as far as it begins from the
        # left: cut in the middle, not at the edge.
        self.assertLessEqual(max(columns), width - x, "the link runs to the dialog's edge")
        shown = max(columns) - min(columns) + 1

        # The tooltip has the whole path: wider than the shortened text.
        xdo(self.x, "mousemove", "--sync", ox + x + shown // 2, oy + y + h // 2)
        tip = wait_for(self.tooltip_width, 10, "the link's tooltip")
        self.assertGreater(tip, shown)
        Screen(self.x, "dialog-link-tooltip")

        # A click opens the README by its whole address.
        xdo(self.x, "click", 1)
        wait_for(lambda: os.path.exists(record), 10, "the opener was started")
        with open(record, encoding="utf-8") as f:
            opened = f.read().splitlines()
        self.assertEqual(opened, ["file://" + urllib.parse.quote(
            os.path.join(folder, "README.txt"), safe="/")])
        self.assertEqual(self.close_mascot(proc), 0)


class DialogPlace(DialogSession):
    """The dialog's place under window managers that each place a new dialog their own way
    (xfwm4 centres one that asks for the screen's corner)."""

    WINDOW_MANAGERS = ("openbox", "xfwm4", "metacity")

    def setUp(self):
        # Each window manager gets a session of its own, made by the test.
        pass

    def test_first_at_the_corner_then_where_it_was_closed_under_each_window_manager(self):
        for wm in self.WINDOW_MANAGERS:
            with self.subTest(wm=wm):
                self.x = XSession(*self.screen, wm=wm)
                try:
                    self.app = Install(self.x)
                    self.check_places(wm)
                finally:
                    self.x.close()

    def check_places(self, wm):
        proc, wid = self.start("move=0\n")
        dialog = open_settings(self, wid)
        wait_for(lambda: frame_origin(self.x, dialog) == (0, 0), 10,
                 f"{wm}: dialog at the screen's corner")
        xdo(self.x, "windowmove", dialog, 300, 200)
        wait_for(lambda: frame_origin(self.x, dialog) != (0, 0), 5, f"{wm}: dialog moved")
        placed = frame_origin(self.x, dialog)
        click_control(self.x, dialog, "Command2_0")
        wait_for(lambda: not self.x.windows_named("設定"), 10, f"{wm}: dialog closed")
        s = self.section()
        self.assertEqual((float(s["sleft"]), float(s["stop"])), (placed[0] * TPP, placed[1] * TPP))
        again = open_settings(self, wid)
        wait_for(lambda: frame_origin(self.x, again) == placed, 10,
                 f"{wm}: dialog back in its place")
        self.assertEqual(self.close_mascot(proc), 0)


if __name__ == "__main__":
    unittest.main()
