"""The real zuna never takes the keyboard: keys typed into another program while mascots blink
all arrive there and the active window stays that program's; the popup menu still answers the
keyboard once the mouse has opened it."""

import os
import re
import threading
import time
import unittest

from menu_util import Menu
from shape_util import window_attributes
from zunatest import SessionTest, wait_for

TPP = 15
CAP_H = 18
TEXT = "the quick brown fox jumps over the lazy dog; 0123456789 " * 4


def read(path):
    with open(path) as f:
        return f.read()


class Focus(SessionTest):
    def active(self):
        m = re.search(r"window id # (0x[0-9a-f]+)",
                      self.x.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]))
        return int(m.group(1), 16) if m else None

    def viewable(self, caption):
        return any(window_attributes(self.x, w).get("Map State") == "IsViewable"
                   for w in self.x.windows_named(caption))

    def open_editor(self):
        """The editor with a small file, active; returns (window, path)."""
        notes = os.path.join(self.x.tmp, "notes.txt")
        with open(notes, "w") as f:
            f.write("notes\n")
        self.x.spawn([os.path.join(self.app.dir, "zuna-memo"), notes])
        editor = self.wait_window("notes.txt - メモ帳")
        self.wait_mapped(editor)
        return editor, notes

    def activate(self, editor):
        self.x.run(["xdotool", "windowactivate", "--sync", str(editor)])
        wait_for(lambda: self.active() == editor, 10, "editor active")

    def watching(self, captions, action):
        """Runs action while watching the active window and whether each mascot is shown;
        returns (active windows seen, caption -> shown states seen)."""
        seen_active, seen_shown, done = set(), {c: set() for c in captions}, threading.Event()

        def watch():
            # The window lister holds the X server while it walks: a pause between rounds
            # leaves the server to the typing (blinks of 0.2 s are still seen).
            while not done.is_set():
                seen_active.add(self.active())
                for caption, states in seen_shown.items():
                    states.add(self.viewable(caption))
                time.sleep(0.02)

        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            action()
        finally:
            done.set()
            watcher.join()
        return seen_active, seen_shown

    def type_and_save(self, editor, notes):
        """Types the text into the editor and saves; the whole text must be in the file."""
        self.x.run(["xdotool", "type", "--delay", "40", TEXT])
        self.x.run(["xdotool", "key", "ctrl+s"])
        wait_for(lambda: read(notes) != "notes\n", 10, "saved notes")
        self.assertEqual(read(notes), TEXT + "notes\n")

    def test_keys_typed_into_the_editor_arrive_while_mascots_blink(self):
        editor, notes = self.open_editor()
        # Two mascots blinking every 0.2 s beside the editor: a numbered one keeping above, and a
        # scripted one (its caption "ズナ", its keep-above off in that section). A scripted one
        # takes no number, so neither has to find the other while it blinks.
        self.app.write_ini(f"[ズナ1]\nmove=5\ntens=0.2\ntopmost=1\nleft={780 * TPP}\ntop={60 * TPP}\n"
                           "[ズナ]\ntopmost=0\n")
        mascots = [self.app.start()]
        self.wait_window("ズナ1")
        picture = os.path.join(self.app.dir, "Tamo.gif")
        mascots.append(self.app.start(f"{picture} /M=5/X=780/Y={400 + CAP_H}/P1=0.2"))
        self.wait_window("ズナ")
        self.activate(editor)
        seen_active, seen_shown = self.watching(
            ("ズナ1", "ズナ"), lambda: self.type_and_save(editor, notes))
        self.assertEqual(seen_active, {editor}, "another window became active")
        for caption, states in seen_shown.items():
            self.assertEqual(states, {True, False}, caption + " did not blink")
        for proc in mascots:
            self.assertEqual(self.close_mascot(proc), 0)

    def test_a_timed_appearance_leaves_the_keyboard_with_the_editor(self):
        editor, notes = self.open_editor()
        # Shown at the next minute's first tick, for a minute; keep-above on.
        at = time.localtime(time.time() + 60)
        self.app.write_ini(f"[ズナ1]\nmove=0\nset=1\nset H={at.tm_hour}\nset M={at.tm_min}\n"
                           f"set min=1\nleft={780 * TPP}\ntop={60 * TPP}\n")
        proc = self.app.start()
        wait_for(lambda: any(self.x.wm_state(w) == "Iconic" for w in self.x.windows_named("ズナ1")),
                 15, "mascot minimised until its time")
        self.activate(editor)
        seen_active, seen_shown = self.watching(("ズナ1",), lambda: wait_for(
            lambda: self.viewable("ズナ1"), 80, "mascot shown at its time"))
        self.assertEqual(seen_active, {editor}, "another window became active")
        # The keys still go to the editor once the mascot stands there.
        self.type_and_save(editor, notes)
        self.assertEqual(self.active(), editor)
        self.assertTrue(self.viewable("ズナ1"))
        self.assertEqual(self.close_mascot(proc), 0)

    def test_the_menu_opened_by_the_mouse_answers_the_keyboard(self):
        self.app.write_ini(f"[ズナ1]\nmove=0\nleft={300 * TPP}\ntop={200 * TPP}\n")
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        menu = Menu(self, self.x.tmp)
        menu.open(wid)
        # The first Down selects "終了", the second "最小化".
        self.x.run(["xdotool", "key", "Down", "Down", "Return"])
        wait_for(lambda: menu.popup_window() is None, 10, "menu closed")
        wait_for(lambda: any(self.x.wm_state(w) == "Iconic" for w in self.x.windows_named("ズナ1")),
                 10, "mascot minimised from the keyboard")
        self.assertEqual(self.close_mascot(proc), 0)


if __name__ == "__main__":
    unittest.main()
