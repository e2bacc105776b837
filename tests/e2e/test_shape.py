"""The real zuna's window shape: the traced outline of its picture as the X server holds it, what
the screen shows, the settings it records, the pull-back onto the screen and the failure paths."""

import contextlib
import os
import re
import unittest

from zunatest import SessionTest, ini_section, stop, wait_exit, wait_for
from shape_util import (BDR_W, BLACK, CAP_H, TPP, WHITE, Messages, Screen, edit_area,
                        grid_picture, pixels_of, trace, window_attributes, write_bmp, write_gif)

RED = (200, 30, 40)
BLUE = (20, 40, 210)
SHIPPED = ("Tamo.gif", "Pointer1.gif", "Pointer3.gif", "Rupi.gif")
EDITOR_TITLE = "zuna.txt - メモ帳"


def figure_at(x, y):
    """A disc with a hole and a notch, a bar and a wing on white: straight, slanted, concave and
    convex stretches of one outline. The diagonal meets the bar's top side."""
    dx, dy = x - 34, y - 32
    if dx * dx + dy * dy <= 17 * 17:
        if dx * dx + dy * dy <= 4 * 4:
            return WHITE  # a hole: inside the outline, so the window shows it
        if dy > 8 and abs(dx) < dy - 8:
            return WHITE  # a notch from below: outside the outline
        return RED
    if 4 <= x <= 34 and 10 <= y <= 16:
        return BLUE
    if 48 <= x <= 62 and 24 + (x - 48) // 3 <= y <= 36 - (x - 48) // 2:
        return BLUE
    return WHITE


# Corners all black: the black background, and no figure pixel on the diagonal.
OFF_DIAGONAL_ON_BLACK = [
    "........................................",
    "..........................######........",
    "..........................######........",
    "..........................######........",
    "..........................######........",
    "........................................",
] + ["........................................"] * 30

# The same figure on white: no figure on the diagonal, top-left not black.
OFF_DIAGONAL_ON_WHITE = [row.replace(".", "w") for row in OFF_DIAGONAL_ON_BLACK]

# Every corner a colour of its own.
FOUR_CORNERS = ["r" + "w" * 30 + "g"] + ["w" * 8 + "#" * 16 + "w" * 8] * 20 + ["y" + "w" * 30 + "b"]

# One figure pixel on the diagonal, nothing next to it.
LONE_PIXEL = ["w" * 24 for _ in range(24)]
LONE_PIXEL[9] = "w" * 9 + "#" + "w" * 14

# A solid block with its top-left corner on the diagonal: five vertices.
SOLID_BLOCK = ["w" * 30] * 6 + ["w" * 6 + "#" * 16 + "w" * 8] * 14 + ["w" * 30] * 6

# A stroke one pixel wide down the diagonal, down and back to the left.
HAIRLINE = ["w" * 24] * 8 + [
    "wwwwwwww#wwwwwwwwwwwwwww",
    "wwwwwwwww#wwwwwwwwwwwwww",
    "wwwwwwwwww#wwwwwwwwwwwww",
    "wwwwwwwwwww#wwwwwwwwwwww",
    "wwwwwwwwwwww#wwwwwwwwwww",
    "wwwwwwwwwwwww#wwwwwwwwww",
    "wwwwwwwwwwwww#wwwwwwwwww",
    "wwwwwwwwwwwww#wwwwwwwwww",
    "wwwwwwwwwwwww#wwwwwwwwww",
    "wwwwwwwwwwwww#wwwwwwwwww",
    "wwwwwwwwwwwww#wwwwwwwwww",
    "wwwwwwwwwwww#wwwwwwwwwww",
    "wwwwwwwwwww#wwwwwwwwwwww",
    "wwwwwwwwww#wwwwwwwwwwwww",
    "wwwwwwwww#wwwwwwwwwwwwww",
    "wwwwwwww#wwwwwwwwwwwwwww",
] + ["w" * 24] * 4

PALETTE = {".": BLACK, "w": WHITE, "#": RED, "r": RED, "g": (0, 160, 0), "b": BLUE,
           "y": (230, 220, 0)}


class ShapeTest(SessionTest):
    def setUp(self):
        super().setUp()
        # The test display has no desktop: an xdg-open of our own notes what the shell was asked
        # to open instead of starting a viewer whose window would take the focus.
        stubs = os.path.join(self.x.tmp, "stubs")
        os.mkdir(stubs)
        self.opened_log = os.path.join(self.x.tmp, "opened.txt")
        stub = os.path.join(stubs, "xdg-open")
        with open(stub, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{self.opened_log}'\n")
        os.chmod(stub, 0o755)
        self.x.env["PATH"] = stubs + os.pathsep + self.x.env.get("PATH", "")

    def opened(self):
        if not os.path.exists(self.opened_log):
            return []
        with open(self.opened_log) as f:
            return f.read().splitlines()

    def picture(self, name, writer, width, height, colour_at):
        path = os.path.join(self.app.dir, name)
        writer(path, width, height, colour_at)
        return path

    def grid(self, name, rows, writer=write_bmp):
        return self.picture(name, writer, *grid_picture(rows, PALETTE))

    @contextlib.contextmanager
    def scripted(self, picture, x, y):
        proc = self.app.start(f"{picture} /M=0/X={x}/Y={y}")
        try:
            wid = self.wait_window("ズナ")
            self.wait_mapped(wid)
            yield proc, wid
        finally:
            stop(proc)

    def shape(self, wid):
        geo = self.x.geometry(wid)
        self.assertTrue(geo[4], "the window has no shape")
        # The shape may reach past the window's edges, where it has no effect.
        return geo, {(x, y) for x, y in pixels_of(geo[5]) if 0 <= x < geo[2] and 0 <= y < geo[3]}

    def assert_shape_is_trace(self, wid, picture, outcome="Polygon"):
        expected_outcome, expected, size = trace(self.x, picture)
        self.assertEqual(expected_outcome, outcome)
        geo, shown = self.shape(wid)
        self.assertEqual(geo[2:4], (size[0], CAP_H + size[1]))
        self.assertEqual(shown - expected, set(), "shape pixels outside the traced region")
        self.assertEqual(expected - shown, set(), "traced pixels missing from the shape")
        return geo, expected

    def assert_hidden(self):
        self.assertEqual([w for w in self.x.windows_named("ズナ") if self.x.wm_state(w) == "Normal"], [])

    def assert_process_ends_after(self, proc, message, opens):
        log = Messages(proc)
        wait_for(lambda: message in log.shown(), 15, "message " + message)
        self.assert_hidden()
        self.dismiss_message()
        self.assertNotEqual(wait_exit(proc), 0)
        self.assertEqual(log.shown(), [message])
        if opens:
            wait_for(lambda: self.opened() == ["file://" + opens], 10, "the picture opened")
        else:
            self.assertEqual(self.opened(), [])


class Shape(ShapeTest):
    def test_shape_is_the_traced_outline_and_the_screen_shows_the_figure_alone(self):
        picture = self.picture("figure.bmp", write_bmp, 64, 56, figure_at)
        desktop = Screen(self.x, os.path.join(self.x.tmp, "desktop.ppm"))
        with self.scripted(picture, 100, 100) as (proc, wid):
            geo, region = self.assert_shape_is_trace(wid, picture)
            self.assertEqual(geo[0:2], (100, 100 - CAP_H))
            # The hole lies inside the outline; the notch does not.
            self.assertIn((BDR_W + 34, BDR_W + CAP_H + 32), region)
            self.assertNotIn((BDR_W + 34, BDR_W + CAP_H + 46), region)

            wrong = self.wait_figure_alone(geo, region, desktop)
            self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels differ")
            self.assertEqual(self.close_mascot(proc), 0)

    def wait_figure_alone(self, geo, region, desktop, timeout=10):
        """figure_alone of a screen that shows the figure, read again until one does (a
        mapped window is painted a moment later) or the time is over: the last one's pixels."""
        wrong = []

        def alone():
            wrong[:] = self.figure_alone(geo, region, desktop)
            return not wrong
        try:
            wait_for(alone, timeout, "the figure on the screen")
        except AssertionError:
            pass
        return wrong

    def figure_alone(self, geo, region, desktop):
        """The pixels of the window's rectangle that show neither figure_at inside the region
        nor the desktop outside it: ((x, y), shown, wanted)."""
        shot = Screen(self.x, os.path.join(self.x.tmp, "mascot.ppm"))
        wrong = []
        for wy in range(geo[3]):
            for wx in range(geo[2]):
                sx, sy = geo[0] + wx, geo[1] + wy
                if (wx, wy) in region:
                    want = figure_at(wx - BDR_W, wy - BDR_W - CAP_H)
                else:
                    want = desktop.at(sx, sy)
                if shot.at(sx, sy) != want:
                    wrong.append(((wx, wy), shot.at(sx, sy), want))
        return wrong

    def test_the_screen_shows_the_new_figure_after_a_switch(self):
        # The hidden window gives up its backing store while it takes a new picture: the new
        # figure must still be painted whole when the window shows again.
        folder = os.path.join(self.x.tmp, "switch")
        os.mkdir(folder)
        picture = os.path.join(folder, "figure.bmp")
        write_bmp(picture, 64, 56, figure_at)
        desktop = Screen(self.x, os.path.join(self.x.tmp, "desktop.ppm"))
        self.app.write_ini(f"[ズナ1]\nmove=0\ntopmost=0\nleft=1500\ntop=1500\n"
                           f"file={os.path.join(self.app.dir, 'Tamo.gif')}\n"
                           f"auto change=1\nauto change min=-1\nauto change folder={folder}\n")
        proc = self.app.start()
        try:
            wid = self.wait_window("ズナ1")
            wait_for(lambda: self.x.geometry(wid)[2:4] == (64, CAP_H + 56), 20,
                     "the switch to the folder's picture")
            geo, region = self.assert_shape_is_trace(wid, picture)
            # Every tick switches again (to the same picture), hiding the window for a moment:
            # wait for a screen that shows it.
            wrong = self.wait_figure_alone(geo, region, desktop, 15)
            self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels differ")
            self.assertEqual(self.close_mascot(proc), 0)
        finally:
            stop(proc)

    def test_every_shipped_picture_shows_its_traced_outline(self):
        for name in SHIPPED:
            with self.subTest(name), self.scripted(os.path.join(self.app.dir, name), 200, 150) as (
                    proc, wid):
                self.assert_shape_is_trace(wid, os.path.join(self.app.dir, name))
                self.assertEqual(self.close_mascot(proc), 0)

    def test_settings_mode_records_the_picture_after_an_outline_but_not_after_the_rectangle(self):
        outlined = self.picture("figure.bmp", write_bmp, 64, 56, figure_at)
        boxed = self.grid("boxed.bmp", OFF_DIAGONAL_ON_BLACK)
        for picture, outcome in ((outlined, "Polygon"), (boxed, "Rectangle")):
            with self.subTest(outcome):
                # The writer puts a line it rewrites in its own form, "file=" and the value.
                before = f"[ズナ1]\nmove= 0\nfile = {picture}\n"
                self.app.write_ini(before)
                proc = self.app.start()
                try:
                    wid = self.wait_window("ズナ1")
                    self.wait_mapped(wid)
                    self.assert_shape_is_trace(wid, picture, outcome)
                    recorded = self.app.read_ini()
                    if outcome == "Polygon":
                        self.assertEqual(recorded, before.replace("file = ", "file="))
                    else:
                        self.assertEqual(recorded, before)
                    self.assertEqual(self.close_mascot(proc), 0)
                finally:
                    stop(proc)

    def test_the_rectangle_stops_four_pixels_short_of_the_right_and_bottom(self):
        picture = self.grid("boxed.bmp", OFF_DIAGONAL_ON_BLACK)
        with self.scripted(picture, 100, 100) as (proc, wid):
            self.assert_shape_is_trace(wid, picture, "Rectangle")
            geo, shown = self.shape(wid)
            xs = sorted({p[0] for p in shown})
            ys = sorted({p[1] for p in shown})
            self.assertEqual(len(shown), len(xs) * len(ys), "not a rectangle")
            self.assertEqual((xs[0], ys[0]), (BDR_W, BDR_W + CAP_H))
            width, height = len(OFF_DIAGONAL_ON_BLACK[0]), len(OFF_DIAGONAL_ON_BLACK)
            self.assertLessEqual(xs[-1], BDR_W + width - 1 - 4)
            self.assertLessEqual(ys[-1], BDR_W + CAP_H + height - 1 - 4)
            self.assertEqual(self.close_mascot(proc), 0)


    def test_an_outline_without_area_shows_nothing_and_lets_clicks_through(self):
        # A stroke one pixel wide: an outline of more than five vertices around no area. A black
        # picture of 5 x 5: the rectangle four pixels short of the last column and row is empty.
        cases = (("stroke.bmp", self.grid("stroke.bmp", HAIRLINE), "Polygon"),
                 ("black.bmp", self.grid("black.bmp", ["....."] * 5), "Rectangle"))
        desktop = Screen(self.x, os.path.join(self.x.tmp, "desktop.ppm"))
        for name, picture, outcome in cases:
            with self.subTest(name):
                self.assertEqual(trace(self.x, picture)[0:2], (outcome, set()))
                # Blinking, and keeping above (Qt gives such a window a new X window when it
                # shows it again): the shape stays empty at every show.
                proc = self.app.start(f"{picture} /M=5/X=300/Y=300/P1=0.2")
                try:
                    self.wait_window("ズナ")
                    shown = []

                    def look():
                        for wid in self.x.windows_named("ズナ"):
                            attrs = window_attributes(self.x, wid)
                            if attrs.get("Map State") == "IsViewable":
                                geo = self.x.geometry(wid)
                                shown.append(wid)
                                self.assertTrue(geo[4], "the window has no shape")
                                self.assertEqual(geo[5], [], "the shape is not empty")
                        return len(shown) >= 8

                    wait_for(look, 15, "the mascot shown again and again")
                    geo = self.x.geometry(shown[-1])
                    # The pointer over the window is over the desktop (the root), not over the
                    # mascot or the window manager's frame round it.
                    root = int(re.search(r"Window id: (0x[0-9a-f]+)",
                                         self.x.run(["xwininfo", "-root"])).group(1), 16)
                    cx, cy = geo[0] + geo[2] // 2, geo[1] + geo[3] // 2
                    self.x.run(["xdotool", "mousemove", "--sync", str(cx), str(cy)])
                    under = self.x.run(["xdotool", "getmouselocation", "--shell"])
                    self.assertIn(f"WINDOW={root}\n", under)
                    shot = Screen(self.x, os.path.join(self.x.tmp, name + ".ppm"))
                    wrong = [(x, y) for y in range(geo[1], geo[1] + geo[3])
                             for x in range(geo[0], geo[0] + geo[2])
                             if shot.at(x, y) != desktop.at(x, y)]
                    self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels drawn")
                finally:
                    stop(proc)


class PullBack(ShapeTest):
    # Rupi.gif: 38 x 40 pixels, a window 38 x 58.
    W, H = 38, CAP_H + 40

    def test_a_centre_beyond_the_right_or_bottom_edge_comes_back_onto_it(self):
        sw, sh = self.screen
        picture = os.path.join(self.app.dir, "Rupi.gif")
        cases = (
            ("centre beyond the right", (sw - self.W // 2 + 30, 100), (sw - self.W // 2, 100)),
            ("centre beyond the bottom", (100, sh - self.H // 2 + 20), (100, sh - self.H // 2)),
            ("beyond both", (sw - 5, sh - 5), (sw - self.W // 2, sh - self.H // 2)),
            ("off the right, centre inside", (sw - self.W // 2 - 3, 100), (sw - self.W // 2 - 3, 100)),
            ("half off the left", (-self.W // 2, 100), (-self.W // 2, 100)),
            ("half off the top", (100, -self.H // 2), (100, -self.H // 2)),
        )
        for what, (left, top), expected in cases:
            with self.subTest(what), self.scripted(picture, left, top + CAP_H) as (proc, wid):
                self.assertEqual(self.x.geometry(wid)[0:2], expected)
                self.assertEqual(self.close_mascot(proc), 0)

    def test_the_pulled_back_left_is_the_home_saved_on_closing(self):
        sw = self.screen[0]
        self.app.write_ini(f"[ズナ1]\nmove= 0\nfile={self.app.dir}/Rupi.gif\n"
                           f"left={(sw - 10) * TPP}\ntop={300 * TPP}\n")
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        self.assertEqual(self.x.geometry(wid)[0:2], (sw - self.W // 2, 300))
        self.assertEqual(self.close_mascot(proc), 0)
        values = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual((values["left"], values["top"]), (str((sw - self.W // 2) * TPP), str(300 * TPP)))


class Failures(ShapeTest):
    def test_pictures_that_end_the_process_say_why(self):
        text_file = os.path.join(self.app.dir, "x.gif")
        with open(text_file, "w") as f:
            f.write("this is only text, not a picture\n")
        lower = self.grid("offdiag.gif", OFF_DIAGONAL_ON_WHITE, write_gif)
        mixed = self.grid("offdiag2.Gif", OFF_DIAGONAL_ON_WHITE, write_gif)
        lone = self.grid("lone.bmp", LONE_PIXEL)
        cases = (
            ("probe error", text_file, f"ﾋﾟｸﾁｬﾌｧｲﾙ『{text_file}』は存在しない、または異常です", None),
            ("failure 1, lower-case gif", lower, "輪郭の取得ができませんでした1", lower),
            ("failure 1, mixed-case Gif", mixed, "輪郭の取得ができませんでした1", mixed),
            ("failure 2", lone, "輪郭の取得ができませんでした2", lone),
        )
        for what, picture, message, opens in cases:
            with self.subTest(what):
                if os.path.exists(self.opened_log):
                    os.remove(self.opened_log)
                proc = self.app.start(f"{picture} /M=0/X=100/Y=100")
                try:
                    self.assert_process_ends_after(proc, f"[Zuna] {message}", opens)
                finally:
                    stop(proc)
        self.assertIsNone(self.app.read_ini())

    def explained(self, picture, message, line, title="Zuna"):
        """After the message the shell opens the picture, the editor opens the explanation and
        the mascot becomes the pointer, its figure's bottom row at the given line of the text."""
        proc = self.app.start(f"{picture} /M=0/X=100/Y=100")
        log = Messages(proc)
        wait_for(lambda: message in log.shown(), 15, "message " + message)
        self.assert_hidden()
        self.dismiss_message(title)
        editor = self.wait_window(EDITOR_TITLE)
        self.wait_mapped(editor)
        wid = self.x.windows_named("ズナ")[0]
        self.wait_mapped(wid)
        pointer = os.path.join(self.app.dir, "Pointer1.gif")
        geo, _ = self.assert_shape_is_trace(wid, pointer)
        self.assertIsNone(proc.poll())
        self.assertEqual(log.shown(), [message])
        wait_for(lambda: self.opened() == ["file://" + picture], 10, "the picture opened")

        left, top, line_height = edit_area(self.x, editor)
        picture_height = trace(self.x, pointer)[2][1]
        # Started still, the mascot has no shake amplitude: it stands exactly at its home.
        expected = (left - 10, top + line * line_height - (picture_height - 1) - CAP_H)
        wait_for(lambda: self.x.geometry(wid)[0:2] == expected, 5,
                 f"pointer at {expected}, not {self.x.geometry(wid)[0:2]}")
        self.assertEqual(self.close_mascot(proc), 0)

    def test_an_undecided_background_explains_with_the_pointer(self):
        self.explained(self.grid("corners.bmp", FOUR_CORNERS), "[Zuna] 背景の色が不明です", 2)

    def test_an_outline_of_five_vertices_is_too_small_and_explains_with_the_pointer(self):
        self.explained(self.grid("block.bmp", SOLID_BLOCK),
                       "[Sorry] 輪郭の取得失敗\r\n画像の位置を少し変えてみて下さい", 8, "Sorry")

    def test_failure_1_on_an_upper_case_gif_name_explains_with_the_pointer(self):
        self.explained(self.grid("OFFDIAG.GIF", OFF_DIAGONAL_ON_WHITE, write_gif),
                       "[Zuna] 輪郭の取得ができませんでした1", 14)


if __name__ == "__main__":
    unittest.main()
