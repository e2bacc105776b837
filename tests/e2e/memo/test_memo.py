"""zuna-memo under Xvfb and openbox: its window title, saving, closing with unsaved changes,
and the mascot's link to its text area (finding it, scrolling it, and where its lines are
drawn)."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from zunatest import SessionTest, TOOLS_DIR, wait_exit, wait_for  # noqa: E402

LINES = 100


class Memo(SessionTest):
    screen = (1280, 1024)

    def setUp(self):
        super().setUp()
        self.memo = os.path.join(self.app.dir, "zuna-memo")

    def probe(self, *args):
        res = subprocess.run([os.path.join(TOOLS_DIR, "zuna-test-memo-probe"), *map(str, args)],
                             env=self.x.env, capture_output=True, text=True, timeout=30)
        self.assertEqual(res.returncode, 0, f"{args}: {res.stderr}")
        return res.stdout.strip()

    def open(self, name, data):
        path = os.path.join(self.x.tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        proc = self.x.spawn([self.memo, path])
        wid = self.wait_window(name + " - メモ帳")
        self.wait_mapped(wid)
        return proc, wid, path

    def key(self, wid, *keys):
        self.x.run(["xdotool", "windowactivate", "--sync", str(wid)])
        # Typed through XTEST into the focused window: a dialog ignores sent key events.
        self.x.run(["xdotool", "key", "--clearmodifiers", *keys])

    def ink_rows(self, area, origin, top, height):
        """Screen rows with dark pixels in the first 300 columns of the area, from top to
        top + height (area coordinates)."""
        out = self.probe("ink", origin[0], origin[1] + top, 300, height)
        return [int(r) - origin[1] for r in out.split()]

    def test_title_is_the_file_name_and_the_editor_name(self):
        # A leading "-" and a blank: a file name, not an option.
        proc, wid, _ = self.open("-e2e memo.txt", "一行目\n".encode())
        self.assertEqual(self.x.window_name(wid), "-e2e memo.txt - メモ帳")
        self.key(wid, "End", "x")
        wait_for(lambda: self.x.window_name(wid) == "*-e2e memo.txt - メモ帳", 10, "modified title")
        self.key(wid, "BackSpace")
        proc.kill()

    def test_link_scrolls_any_line_to_the_top_where_it_is_drawn(self):
        """The link's lengths are the screen's device pixels, also where Qt scales the editor
        (its own scale, a font DPI)."""
        for name, env in {"scale 1": {}, "scale 2": {"QT_SCALE_FACTOR": "2"},
                          "font DPI 144": {"QT_FONT_DPI": "144"}}.items():
            with self.subTest(screen=name):
                self.x.env.update(env)
                try:
                    self.check_link()
                finally:
                    for key in env:
                        self.x.env.pop(key)

    def check_link(self):
        # Text on even lines only, so that each text line has blank lines around it, and the
        # last; the same glyphs on each, whose ink begins as far below the line's top.
        lines = [f"■■ 行{i} テキスト" if i % 2 == 0 or i == LINES - 1 else ""
                 for i in range(LINES)]
        proc, wid, _ = self.open("zuna.txt", ("\n".join(lines) + "\n").encode())
        try:
            self.check_lines(wid)
        finally:
            proc.kill()
            wait_for(lambda: not self.x.windows_named("zuna.txt - メモ帳"), 10, "the editor closed")

    def check_lines(self, wid):
        area = int(self.probe("find", wid))
        self.assertNotEqual(area, 0)
        self.assertEqual(int(self.probe("find", area)), 0, "the area has no area below it")
        origin = tuple(int(v) for v in self.probe("origin", area).split())
        info = self.x.run(["xwininfo", "-id", str(area)])
        absolute = tuple(int(re.search(rf"Absolute upper-left {a}:\s+(-?\d+)", info).group(1))
                         for a in "XY")
        self.assertEqual(absolute, origin)

        h = int(self.probe("linetop", area, 1)) - int(self.probe("linetop", area, 0))
        self.assertGreater(h, 8)

        def glyph_offset(line):
            """Where the glyphs of a text line begin below its reported top; every dark row
            around it lies inside the line."""
            top = int(self.probe("linetop", area, line))
            start = max(0, top - h)
            rows = self.ink_rows(area, origin, start, top + 2 * h - start)
            self.assertTrue(rows, f"no text drawn near line {line}")
            self.assertGreaterEqual(min(rows), top)
            self.assertLess(max(rows), top + h)
            return min(rows) - top

        # Line 2, not line 0: the text cursor stands in line 0.
        at_rest = glyph_offset(2)

        self.probe("scroll", area, 40)
        self.assertEqual(self.probe("fields", area).split()[3], "40")
        self.assertEqual(int(self.probe("linetop", area, 40)), 0)
        self.assertEqual(int(self.probe("linetop", area, 41)) - int(self.probe("linetop", area, 40)), h)
        self.assertEqual(glyph_offset(40), at_rest)
        self.assertEqual(glyph_offset(42), at_rest)

        # The scroll range lets the last line reach the top, and no further: the empty line
        # after the final line break.
        self.probe("scroll", area, 1000)
        self.assertEqual(self.probe("fields", area).split()[3], str(LINES))
        self.probe("scroll", area, -1)
        self.assertEqual(self.probe("fields", area).split()[3], str(LINES - 1))
        self.assertEqual(glyph_offset(LINES - 1), at_rest)
        self.probe("scroll", area, -1000)
        self.assertEqual(self.probe("fields", area).split()[3], "0")
        self.assertEqual(glyph_offset(2), at_rest)

    def test_save_keeps_the_byte_order_mark_and_line_ends(self):
        original = "\ufeff■用法\r\nzuna\u00a0PicFileName\r\n".encode()
        proc, wid, path = self.open("crlf.txt", original)
        self.key(wid, "a", "b", "c", "ctrl+s")
        expected = "\ufeffabc■用法\r\nzuna\u00a0PicFileName\r\n".encode()

        def saved():
            with open(path, "rb") as f:
                return f.read() == expected
        wait_for(saved, 10, "saved file")
        wait_for(lambda: self.x.window_name(wid) == "crlf.txt - メモ帳", 10, "saved title")
        proc.kill()

    def test_an_empty_file_opens_unchanged(self):
        """Nothing typed, nothing changed: no mark in the title, and closing asks nothing.
        The first key typed marks it."""
        for name, data in (("empty.txt", b""), ("bom-only.txt", "\ufeff".encode())):
            with self.subTest(file=name):
                proc, wid, path = self.open(name, data)
                self.assertEqual(self.x.window_name(wid), name + " - メモ帳")
                self.key(wid, "x")
                wait_for(lambda: self.x.window_name(wid) == "*" + name + " - メモ帳", 10,
                         "modified title")
                self.key(wid, "ctrl+s")
                wait_for(lambda: self.x.window_name(wid) == name + " - メモ帳", 10, "saved title")
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), data + b"x")
                proc.kill()
                wait_for(lambda: not self.x.windows_named(name + " - メモ帳"), 10, "closed")
                proc, wid, path = self.open(name, data)
                self.assertEqual(self.x.window_name(wid), name + " - メモ帳")
                self.key(wid, "alt+F4")
                self.assertEqual(wait_exit(proc), 0)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), data)

    def test_closing_with_changes_asks_and_can_discard(self):
        proc, wid, path = self.open("keep.txt", b"keep\n")
        self.key(wid, "x")
        wait_for(lambda: self.x.window_name(wid) == "*keep.txt - メモ帳", 10, "modified title")
        self.key(wid, "alt+F4")
        ask = self.wait_window("メモ帳")
        self.assertIsNone(proc.poll(), "closed without asking")
        self.key(ask, "alt+n")
        self.assertEqual(wait_exit(proc), 0)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"keep\n")

    def test_a_file_in_a_folder_named_in_bytes_that_are_not_utf8_opens_and_saves_there(self):
        # As the mascot starts it for its explanation text when its own folder is so named.
        folder = os.path.join(os.fsencode(self.x.tmp), b"app \xff\xfe")
        os.mkdir(folder)
        path = os.path.join(folder, b"zuna.txt")
        with open(path, "wb") as f:
            f.write("説明\n".encode())
        proc = self.x.spawn([self.memo.encode(), path])
        wid = self.wait_window("zuna.txt - メモ帳")
        self.wait_mapped(wid)
        self.key(wid, "ctrl+Home", "a", "ctrl+s")

        def saved():
            with open(path, "rb") as f:
                return f.read() == "a説明\n".encode()
        wait_for(saved, 10, "saved in place")
        self.assertEqual(sorted(os.listdir(folder)), [b"zuna.txt"])
        proc.kill()


if __name__ == "__main__":
    unittest.main()
