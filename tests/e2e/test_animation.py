"""Animated pictures on the real window: with animate=1 every frame shows with its own X shape in
turn, a frame that cannot be outlined is skipped, a hidden mascot keeps its frame, and switching
between an animated and a still picture keeps each one's shape; without the key only the first
frame shows."""

import os
import sys
import time
import unittest

from zunatest import SessionTest, write_animated_gif, wait_for
from shape_util import CAP_H, TOOLS_DIR, Messages, pixels_of, trace, write_gif

WHITE = (255, 255, 255)
RED = (200, 30, 40)
BLUE = (20, 40, 210)
GREEN = (0, 160, 0)
YELLOW = (230, 220, 0)
WIDTH, HEIGHT = 60, 50


def disc(x, y):
    """A disc with a bar to the left, whose top side the diagonal meets."""
    return (x - 25) ** 2 + (y - 25) ** 2 <= 15 * 15 or (4 <= x <= 25 and 10 <= y <= 15)


def sitting(x, y):
    return RED if disc(x, y) else WHITE


def waving(x, y):
    """The disc with an arm out to the right."""
    return RED if disc(x, y) or (36 <= x <= 53 and 18 <= y <= 25) else WHITE


def ear(x, y):
    """The disc with an ear on top."""
    return BLUE if 20 <= x <= 29 and 2 <= y <= 12 else sitting(x, y)


def four_corners(x, y):
    """Every corner a colour of its own: no background, so this frame cannot be outlined."""
    corners = {(0, 0): GREEN, (WIDTH - 1, 0): BLUE, (0, HEIGHT - 1): YELLOW,
               (WIDTH - 1, HEIGHT - 1): (0, 0, 0)}
    return corners.get((x, y), waving(x, y))


def still(x, y):
    """A block of another size, for switching."""
    return BLUE if 6 <= x <= 30 and 4 <= y + x // 3 <= 34 else WHITE


FRAMES = [sitting, waving, ear, four_corners]


class AnimationTest(SessionTest):
    def setUp(self):
        super().setUp()
        self.pic = os.path.join(self.app.dir, "wave.gif")
        write_animated_gif(self.pic, WIDTH, HEIGHT, FRAMES, [30, 30, 30, 30])
        # The shape each frame should get, as the mascot's tracer makes it.
        self.expected = [self.trace_frame(k) for k in range(len(FRAMES))]
        self.assertEqual([o for o, _ in self.expected],
                         ["Polygon", "Polygon", "Polygon", "BackgroundUndecided"])
        self.assertEqual(len({p for _, p in self.expected[:3]}), 3, "the frames' shapes differ")
        self.shapes = [p for _, p in self.expected[:3]]
        self._pixels = {}

    def trace_frame(self, k):
        """(outcome, region pixels) of frame k as the mascot's tracer makes it."""
        out = self.x.run([os.path.join(TOOLS_DIR, "zuna-test-trace"), self.pic, str(k)])
        outcome, rects = None, []
        for line in out.splitlines():
            parts = line.split()
            if parts[0] == "outcome":
                outcome = parts[1]
            elif parts[0] == "rect":
                rects.append(tuple(int(v) for v in parts[1:]))
        return outcome, frozenset(pixels_of(rects))

    def start(self, ini, blinking=False):
        if "\nfile=" not in ini:
            ini += f"file={self.pic}\n"
        self.app.write_ini(ini)
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        if blinking:
            # Its window comes and goes, and bears the caption before it has its picture: the
            # first of the frames' shapes says start-up is done.
            wait_for(lambda: self.frame_now() is not None, 30, "first frame")
        else:
            self.wait_mapped(wid)
        return proc, wid

    def sample(self, name="ズナ1"):
        """(time, mapped, width, height, shape pixels) of the mascot now; None while it has no
        window. Looked up by caption: Qt makes a new X window when a kept-above window shows
        again after a hide."""
        wids = self.x.windows_named(name)
        s = self.x.shape_sample(wids[0]) if wids else None
        if not s:
            return None
        mapped, w, h, rects = s
        return time.time(), mapped, w, h, self.pixels(w, h, rects)

    def frame_now(self):
        """The frame the mascot's window has now; None for a shape that is none of them."""
        s = self.sample()
        return self.frame_of(s[4]) if s else None

    def pixels(self, width, height, rects):
        key = (width, height, rects)
        if key not in self._pixels:
            self._pixels[key] = frozenset((x, y) for x, y in pixels_of(rects)
                                          if 0 <= x < width and 0 <= y < height)
        return self._pixels[key]

    def samples(self, seconds, name="ズナ1"):
        """Samples of the mascot (as sample() gives them), as fast as they come, for that long."""
        out, end = [], time.time() + seconds
        while time.time() < end:
            s = self.sample(name)
            if s:
                out.append(s)
        return out

    def frame_of(self, shape):
        return self.shapes.index(shape) if shape in self.shapes else None

    def test_each_frame_shows_its_own_shape_in_turn_and_the_undecided_frame_is_skipped(self):
        proc, wid = self.start("[ズナ1]\nmove= 0\nanimate=1\n")
        log = Messages(proc)
        seen = self.samples(4)
        frames = [self.frame_of(s[4]) for s in seen if s[1]]
        self.assertNotIn(None, frames, "a shape that is none of the frames'")
        order = [f for i, f in enumerate(frames) if i == 0 or f != frames[i - 1]]
        # 1.2 s a round (the skipped frame's 0.3 s go to the ear): at least two rounds in 4 s,
        # always in the file's order, the skipped frame never shown.
        self.assertGreaterEqual(len(order), 7, order)
        for a, b in zip(order, order[1:]):
            self.assertEqual(b, (a + 1) % 3, order)
        self.assertEqual(log.shown(), [])
        self.assertIsNone(proc.poll())
        self.assertEqual(seen[-1][2:4], (WIDTH, CAP_H + HEIGHT))

    def test_without_the_key_only_the_first_frame_shows(self):
        for ini in ("[ズナ1]\nmove= 0\n", "[ズナ1]\nmove= 0\nanimate=0\n"):
            with self.subTest(ini=ini):
                proc, wid = self.start(ini)
                frames = {self.frame_of(s[4]) for s in self.samples(2) if s[1]}
                self.assertEqual(frames, {0})
                self.close_mascot(proc)

    def test_a_blinking_mascot_keeps_its_frame_while_hidden_and_goes_on_from_it(self):
        # Hidden and shown 0.6 s apart: a frame lasts 0.3 s, so an animation that went on
        # while hidden would change the shape under every hidden stretch.
        proc, wid = self.start("[ズナ1]\nmove= 5\ntens=0.5\nanimate=1\n", blinking=True)
        seen = self.samples(7)
        runs = []  # (mapped, [frames], [times]) stretches
        for t, mapped, _, _, shape in seen:
            f = self.frame_of(shape)
            self.assertIsNotNone(f, "a shape that is none of the frames'")
            if runs and runs[-1][0] == mapped:
                runs[-1][1].append(f)
                runs[-1][2].append(t)
            else:
                runs.append((mapped, [f], [t]))
        hidden = [i for i, (mapped, _, _) in enumerate(runs) if not mapped and 0 < i < len(runs) - 1]
        self.assertGreaterEqual(len(hidden), 3, "the mascot did not blink")
        for i in hidden:
            before, (_, during, times), after = runs[i - 1][1], runs[i], runs[i + 1][1]
            # A frame may change between the last sample of a shown stretch and the hide, or
            # after the show: one step at either edge, none inside the hidden stretch. The
            # window manager maps the window a moment after the mascot shows it, so the next
            # frame may come in the last samples of the stretch while it is still unmapped; an
            # animation that went on while hidden would step within its first half (a frame
            # lasts half the stretch).
            kept = during[0]
            changed = [k for k in range(1, len(during)) if during[k] != during[k - 1]]
            self.assertLessEqual(len(changed), 1, f"the frame changed while hidden: {during}")
            if changed:
                k = changed[0]
                self.assertEqual(during[k:], [(kept + 1) % 3] * (len(during) - k),
                                 f"the frame changed while hidden: {during}")
                self.assertGreater(times[k] - times[0], (times[-1] - times[0]) / 2,
                                   f"the frame changed while hidden: {during}")
            self.assertIn(kept, (before[-1], (before[-1] + 1) % 3), "did not keep its frame")
            self.assertIn(after[0], (during[-1], (during[-1] + 1) % 3), "did not go on from it")
        shown_changes = sum(len(set(f)) - 1 for mapped, f, _ in runs if mapped)
        self.assertGreaterEqual(shown_changes, 3, "the animation stopped")

    def test_the_shipped_waving_figure_shows_each_frame_as_traced(self):
        self.pic = os.path.join(self.app.dir, "TamoWave.gif")
        frames, k = [], 0
        while True:
            outcome, pixels = self.trace_frame(k)
            if outcome is None:  # past the last frame
                break
            self.assertEqual(outcome, "Polygon")
            frames.append(pixels)
            k += 1
        self.shapes = frames
        proc, wid = self.start("[ズナ1]\nmove= 0\nanimate=1\n")
        shown = {self.frame_of(s[4]) for s in self.samples(3) if s[1]}
        self.assertNotIn(None, shown, "a shape that is none of the frames'")
        self.assertGreaterEqual(len({frames[f] for f in shown}), 3, "the figure did not wave")

    def test_switching_between_an_animated_and_a_still_picture_keeps_both_right(self):
        folder = os.path.join(self.x.tmp, "pictures")
        os.mkdir(folder)
        os.rename(self.pic, os.path.join(folder, "wave.gif"))
        self.pic = os.path.join(folder, "wave.gif")
        still_pic = os.path.join(folder, "still.gif")
        write_gif(still_pic, 40, 44, still)
        outcome, still_pixels, _ = trace(self.x, still_pic)
        self.assertEqual(outcome, "Polygon")
        still_shape = frozenset(still_pixels)
        # A switch at every motion tick, every 2 s when the mascot stands still.
        proc, wid = self.start("[ズナ1]\nmove= 0\nanimate=1\nauto change=1\nauto change min=-1\n"
                               f"auto change folder={folder}\nfile={self.pic}\n")
        stretches = []  # ("still" | "animated", frames seen)
        deadline = time.time() + 90

        def done():
            animated = [set(f) for kind, f in stretches[1:-1] if kind == "animated"]
            return (any(len(f) >= 2 for f in animated) and
                    any(kind == "still" for kind, _ in stretches[1:-1]) and
                    [kind for kind, _ in stretches].count("animated") >= 2)

        while not done():
            self.assertLess(time.time(), deadline, f"switches seen: {[k for k, _ in stretches]}")
            for _, mapped, w, h, shape in self.samples(1):
                if not mapped:
                    continue
                if (w, h) == (40, CAP_H + 44):
                    self.assertTrue(shape == still_shape, "the still picture lost its shape")
                    kind, frame = "still", None
                else:
                    self.assertEqual((w, h), (WIDTH, CAP_H + HEIGHT))
                    frame = self.frame_of(shape)
                    self.assertIsNotNone(frame, "the animated picture shows a shape of no frame")
                    kind = "animated"
                if stretches and stretches[-1][0] == kind:
                    stretches[-1][1].append(frame)
                else:
                    stretches.append((kind, [frame]))
        self.assertIsNone(proc.poll())


def block(top):
    """Figures of the same width and of different heights: each frame's shape has extents of
    its own."""
    return lambda x, y: RED if 4 <= x <= 40 and top <= y <= 45 and (x > 20 or y > top + 4) else WHITE


class Timing(SessionTest):
    """Frame times as the X server sees them: the server's own time of each change of the
    window's shape."""

    def start(self, delays_cs):
        self.frames = [block(top) for top in (6, 14, 22)][:len(delays_cs)]
        pic = os.path.join(self.app.dir, "timed.gif")
        write_animated_gif(pic, WIDTH, HEIGHT, self.frames, delays_cs)
        self.app.write_ini(f"[ズナ1]\nmove= 0\ntopmost=0\nanimate=1\nfile={pic}\n")
        proc = self.app.start()
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        return proc, wid

    def watch(self, wid, seconds):
        """The watcher, started: it prints what it sees for that long once it says "ready"."""
        p = self.x.spawn([os.path.join(TOOLS_DIR, "zuna-test-xshapewatch"), str(wid), str(seconds)])
        line = p.stdout.readline()
        self.assertTrue(line.startswith("ready"), line)
        return p

    @staticmethod
    def events(p):
        """(time, kind, what) of every change the watcher saw: ("shape", extents) and
        ("property", name)."""
        out = []
        for line in p.stdout.read().splitlines():
            parts = line.split()
            if parts[0] == "shape":
                out.append((int(parts[1]), "shape", tuple(int(v) for v in parts[2:])))
            elif parts[0] == "property":
                out.append((int(parts[2]), "property", parts[1]))
        p.wait()
        return out

    def test_each_frame_shows_for_its_own_time_within_a_hundredth(self):
        # 130 ms a frame: a coarse timer rounds such a time to 125 ms, 4 % short.
        proc, wid = self.start([13, 13, 13])
        changes = [(t, e) for t, kind, e in self.events(self.watch(wid, 5)) if kind == "shape"]
        extents = sorted({e for _, e in changes})
        self.assertEqual(len(extents), 3, changes)
        # The frames' order by their shapes' extents, the first frame the tallest.
        frame = {e: k for k, e in enumerate(sorted(extents, key=lambda e: -e[3]))}
        order = [frame[e] for _, e in changes]
        for a, b in zip(order, order[1:]):
            self.assertEqual(b, (a + 1) % 3, order)
        starts = [t for t, e in changes if frame[e] == 0]
        self.assertGreaterEqual(len(starts), 9, starts)
        cycle = (starts[-1] - starts[0]) / (len(starts) - 1)
        shown = {k: sorted(t1 - t0 for (t0, e), (t1, _) in zip(changes, changes[1:])
                           if frame[e] == k) for k in range(3)}
        medians = [shown[k][len(shown[k]) // 2] for k in range(3)]
        print(f"\ncycle {cycle:.1f} ms over {len(starts) - 1} cycles (390 ms asked), "
              f"frames' medians {medians} ms", file=sys.stderr)
        self.assertLess(abs(cycle - 390), 3.9, f"{cycle:.1f} ms a cycle")
        for m in medians:
            self.assertLess(abs(m - 130), 130 * 0.03, medians)
        self.close_mascot(proc)

    def test_a_frame_minimised_before_its_end_shows_for_the_rest_of_its_time(self):
        proc, wid = self.start([150, 150])
        watcher = self.watch(wid, 12)
        # Minimised half a second into a frame, restored a second later.
        first = wait_for(lambda: self.x.shape_sample(wid), 5, "shape")[3]
        wait_for(lambda: self.x.shape_sample(wid)[3] != first, 5, "the next frame")
        time.sleep(0.5)
        self.x.run(["xdotool", "windowminimize", str(wid)], check=True)
        wait_for(lambda: self.x.wm_state(wid) == "Iconic", 5, "minimised")
        time.sleep(1.0)
        self.x.run(["xdotool", "windowactivate", str(wid)], check=True)
        wait_for(lambda: self.x.wm_state(wid) == "Normal", 5, "restored")
        watcher.wait()
        events = self.events(watcher)
        states = [t for t, kind, what in events if kind == "property" and what == "WM_STATE"]
        shapes = [t for t, kind, _ in events if kind == "shape"]
        self.assertGreaterEqual(len(states), 2, events)
        minimised, restored = states[0], states[-1]
        began = max(t for t in shapes if t < minimised)
        after = [t for t in shapes if t > restored]
        self.assertTrue(after, events)
        left = 1500 - (minimised - began)
        print(f"\nminimised {minimised - began} ms into the frame, shown "
              f"{after[0] - restored} ms after the restore ({left} ms were left)", file=sys.stderr)
        self.assertLess(abs((after[0] - restored) - left), 100, events)
        self.close_mascot(proc)


if __name__ == "__main__":
    unittest.main()
