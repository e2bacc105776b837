"""The real zuna under Xvfb and openbox: the settings dialog as a window among others. Values
typed key by key through the boxes' rewrites, the dialog minimised by the window manager and
asked for again, Esc, the frame it asks for, and the program's icon on every window it opens."""

import os
import re
import unittest

from dialog_util import DialogSession, click_control, open_settings, twips_rect, xdo, client_origin
from menu_util import Menu
from zunatest import wait_for

COMMAND1 = twips_rect(3168, 2232, 480, 300)  # "..." beside the folder box


class DialogWindow(DialogSession):
    def type_into(self, dialog, name, text):
        click_control(self.x, dialog, name)
        xdo(self.x, "key", "ctrl+a")
        xdo(self.x, "type", "--delay", "40", text)

    def active_window(self):
        out = self.x.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"])
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(m.group(1), 16) if m else 0

    def icon(self, wid):
        """The numbers of a window's _NET_WM_ICON: width, height and pixels of each size."""
        out = self.x.run(["xprop", "-id", str(wid), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"])
        _, _, values = out.partition("=")
        return [int(v) for v in values.replace(",", " ").split()]

    def sizes(self, icon):
        found, i = [], 0
        while i + 1 < len(icon):
            w, h = icon[i], icon[i + 1]
            found.append((w, h))
            i += 2 + w * h
        return found

    def assert_program_icon(self, wid, mascot_icon, what):
        icon = self.icon(wid)
        self.assertEqual(self.sizes(icon), [(16, 16), (32, 32), (48, 48), (64, 64)], what)
        self.assertEqual(icon, mascot_icon, what)

    def test_values_typed_key_by_key_are_kept_and_a_refused_one_blocks_ok(self):
        proc, wid = self.start("move=0\nset min=0.5\ntens=0.5\n")
        dialog = open_settings(self, wid)
        before = self.app.read_ini()
        # 10.5 s is above the blink period's 10: OK is refused and writes nothing.
        self.type_into(dialog, "Text3_5", "10.5")
        click_control(self.x, dialog, "Command2_0")
        self.assertEqual(self.x.windows_named("設定"), [dialog])
        self.assertEqual(self.app.read_ini(), before)
        self.type_into(dialog, "Text3_5", "2.5")
        self.type_into(dialog, "Text1_2", "1.25")
        self.type_into(dialog, "Text1_1", "07")
        self.type_into(dialog, "Text1_0", "*")
        click_control(self.x, dialog, "Command2_0")
        wait_for(lambda: not self.x.windows_named("設定"), 10, "dialog closed by OK")
        s = self.section()
        self.assertEqual((s["tens"], s["set min"], s["set m"], s["set h"]),
                         ("2.5", "1.25", "7", "-1"))
        self.assertEqual(self.close_mascot(proc), 0)

    def test_a_minimised_dialog_comes_back_active_and_esc_cancels_it(self):
        proc, wid = self.start("move=0\nburudxy=2\n")
        dialog = open_settings(self, wid)
        # The frame asked for: title and border, moving only (no minimise, maximise, close).
        hints = self.x.run(["xprop", "-id", str(dialog), "_MOTIF_WM_HINTS"])
        self.assertIn("= 0x3, 0x4, 0xa,", hints)
        self.type_into(dialog, "Text3_3", "30")
        xdo(self.x, "windowminimize", "--sync", dialog)
        wait_for(lambda: self.x.wm_state(dialog) == "Iconic", 10, "dialog minimised")

        again = open_settings(self, wid)
        self.assertEqual(again, dialog)
        self.assertEqual(self.x.wm_state(dialog), "Normal")
        self.assertNotIn("_NET_WM_STATE_HIDDEN",
                         self.x.run(["xprop", "-id", str(dialog), "_NET_WM_STATE"]))
        wait_for(lambda: self.active_window() == dialog, 10, "dialog active")
        # What was typed before is still there, and the keyboard reaches the dialog: Esc is
        # "ｷｬﾝｾﾙ", which writes only the dialog's place.
        xdo(self.x, "key", "Escape")
        wait_for(lambda: not self.x.windows_named("設定"), 10, "dialog closed by Esc")
        s = self.section()
        self.assertEqual(s["burudxy"], "2")
        self.assertIn("sleft", s)
        self.assertNotIn("tens", s)
        self.assertEqual(self.close_mascot(proc), 0)

    def test_every_window_bears_the_program_icon(self):
        proc, wid = self.start("move=0\n")
        mascot_icon = self.icon(wid)
        self.assertEqual(self.sizes(mascot_icon), [(16, 16), (32, 32), (48, 48), (64, 64)])

        dialog = open_settings(self, wid)
        self.assert_program_icon(dialog, mascot_icon, "settings dialog")
        ox, oy = client_origin(self.x, dialog)
        xdo(self.x, "mousemove", "--sync", ox + COMMAND1[0] + COMMAND1[2] // 2,
            oy + COMMAND1[1] + COMMAND1[3] // 2)
        xdo(self.x, "click", 1)
        chooser = self.wait_window("絵の置き場所を指定して下さい")
        self.wait_mapped(chooser)
        self.assert_program_icon(chooser, mascot_icon, "folder chooser")
        xdo(self.x, "windowactivate", "--sync", chooser)
        xdo(self.x, "key", "Escape")
        wait_for(lambda: not self.x.windows_named("絵の置き場所を指定して下さい"), 10,
                 "folder chooser closed")
        click_control(self.x, dialog, "Command2_1")
        wait_for(lambda: not self.x.windows_named("設定"), 10, "dialog closed")

        Menu(self, self.x.tmp).choose(wid, "絵を替える")
        picture = self.wait_window("絵の選択")
        self.wait_mapped(picture)
        self.assert_program_icon(picture, mascot_icon, "picture dialog")
        xdo(self.x, "windowactivate", "--sync", picture)
        xdo(self.x, "key", "Escape")
        wait_for(lambda: not self.x.windows_named("絵の選択"), 10, "picture dialog closed")

        text = os.path.join(self.x.tmp, "note.txt")
        with open(text, "w", encoding="utf-8") as f:
            f.write("memo\n")
        self.x.spawn([os.path.join(self.app.dir, "zuna-memo"), text])
        memo = self.wait_window("note.txt - メモ帳")
        self.wait_mapped(memo)
        self.assert_program_icon(memo, mascot_icon, "editor")
        self.assertEqual(self.close_mascot(proc), 0)


if __name__ == "__main__":
    unittest.main()
