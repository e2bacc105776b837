"""The real zuna under hostile input: damaged and odd pictures, hostile settings values and
file shapes, and picture names that look like shell commands or options. Every case ends in
its message and the documented outcome, or runs with the documented default; never a crash,
never a huge allocation, and nothing the user saved is lost."""

import os
import signal
import stat
import struct
import sys
import time
import unittest

import hostile_util as hu
from menu_util import Menu, figure_point, type_into_picture_dialog
from zunatest import (TOOLS_DIR, SessionTest, animated_gif_bytes, gif_bytes, ini_section,
                      jpeg_bytes, png_bytes, stop, wait_exit, wait_for, write_file)

CAP_H = 18
TPP = 15
SCREEN = (1024, 768)
PEAK_LIMIT_KB = 100 * 1024

FIGURES = []  # (case, seconds to the message, peak kB), printed at the end for the record


def probe_error(path):
    return f"ﾋﾟｸﾁｬﾌｧｲﾙ『{path}』は存在しない、または異常です"


def not_found(path):
    return f"ﾋﾟｸﾁｬﾌｧｲﾙ {path} Not Found"


def text_of(path):
    return os.fsdecode(path) if isinstance(path, bytes) else path


def gif_head(width, height, screen=None):
    """A GIF whose first image claims width × height over a body of a few bytes, on a screen of
    the same size or of the size given."""
    sw, sh = screen or (width, height)
    return (b"GIF89a" + struct.pack("<HHBBB", sw, sh, 0, 0, 0) + b"," +
            struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08\x02\x4c\x01\x00;")


def bmp_head(width, height):
    return struct.pack("<2sIHHIIiiHH", b"BM", 70, 0, 0, 54, 40, width, height, 1, 24) + bytes(16)


def png_head(width, height):
    good = png_bytes(8, 8, lambda x, y: (0, 0, 0))
    return good[:16] + struct.pack(">II", width, height) + good[24:]


PICTURE = gif_bytes(40, 48, hu.figure(40, 48, (200, 30, 30)))


def jpeg_figure(bx, by):
    """Blocks of a dark figure with a step on its top right, on white (40 x 48 pixels)."""
    return 0 if 1 <= bx <= 3 and 1 <= by <= 4 and (bx, by) != (3, 1) else 255


def standing(x, y):
    """A second figure for animations: the block of hu.figure without its step, taller."""
    return (30, 30, 200) if 2 <= x < 38 and 8 <= y < 46 else (255, 255, 255)


# A hundred thousand empty comments: a decoder keeps them in a list it walks from the start to
# add each one, so that they cost it their number squared (half a minute).
COMMENTS = b"\xff\xfe\x00\x02" * 100_000
# Codes of an image that give 65535 x 65535 pixels, 1.7 MB of them: twenty seconds of decoding.
RUNS_ON = 65535 * 65535

DAMAGED = [
    ("empty.bmp", b""), ("empty.png", b""), ("empty.jpg", b""), ("empty.gif", b""),
    ("cut.bmp", b"BM\x36\x00\x00"),
    ("cut.png", b"\x89PNG\r\n\x1a\n\0\0\0\x0dIH"),
    ("cut.jpg", b"\xff\xd8\xff\xe0\x00\x10JF"),
    ("cut.gif", b"GIF89a\x28\x00"),
    ("claims40000.bmp", bmp_head(40000, 40000)),
    ("claims40000.png", png_head(40000, 40000)),
    ("claims40000.jpg", hu.jpeg_head(40000, 40000)),
    ("claims40000.gif", gif_head(40000, 40000)),
    # Within the window's 16-bit limits: only the loader stands between it and gigabytes.
    ("claims30000.gif", gif_head(30000, 30000)),
    ("claims8000.png", png_head(8000, 8000)),
    # The loader decodes the small screen; the image's header claims gigabytes of window.
    ("screen64claims30000.gif", gif_head(32764, 30000, screen=(32764, 64))),
    ("screen64claims8000.gif", gif_head(32764, 8000, screen=(32764, 64))),
    ("progressive.jpg", hu.jpeg_head(40, 48, 0xC2)),
]


class Run:
    """One zuna process and the messages it echoes."""

    def __init__(self, test, argv=(), **kw):
        self.test = test
        self.started = time.time()
        exe = os.fsencode(test.app.exe)
        self.proc = test.x.spawn([exe, *[os.fsencode(a) for a in argv]], **kw)
        self.messages = hu.Messages(self.proc)

    def message(self, timeout=10):
        msg = self.messages.wait(timeout)
        return msg, time.time() - self.started, hu.status_kb(self.proc.pid, "VmHWM")

    def refused(self, case, expected):
        """The message comes, the process stays small while it shows it, and OK ends it."""
        msg, seconds, peak = self.message()
        self.test.assertEqual(msg, ("Zuna", expected))
        self.test.assertIsNotNone(peak)
        self.test.assertLess(peak, PEAK_LIMIT_KB, f"peak resident memory of {case}")
        FIGURES.append((case, seconds, peak))
        self.test.dismiss_message("Zuna")
        code = wait_exit(self.proc)
        self.test.assertGreater(code, 0, f"{case} ended by a signal or as a success")
        # The picture message names the file only; one line of the picture log says why.
        self.messages.drain(0.05)
        why = [line for line in self.messages.other if line.startswith("zuna.picture: ")]
        told = 1 if expected.startswith("ﾋﾟｸﾁｬﾌｧｲﾙ『") else 0  # not "... Not Found"
        self.test.assertEqual(len(why), told, f"{case}: {self.messages.other}")

    def shown(self, caption):
        wid = self.test.wait_window(caption)
        self.test.wait_mapped(wid)
        self.test.assertEqual(self.messages.drain(0.05), [])
        return wid

    def close(self):
        code = self.test.close_mascot(self.proc)
        self.test.assertEqual(code, 0)
        stop(self.proc)


class Pictures(SessionTest):
    def setUp(self):
        super().setUp()
        self.dir = os.path.join(self.x.tmp, "pictures")
        os.mkdir(self.dir)

    def put(self, name, data):
        path = os.path.join(os.fsencode(self.dir) if isinstance(name, bytes) else self.dir, name)
        return write_file(path, data)

    def settings_with(self, path, extra=b""):
        text = b"[\xe3\x82\xba\xe3\x83\x8a1]\nmove=0\nfile=" + os.fsencode(path) + b"\n" + extra
        with open(self.app.ini, "wb") as f:
            f.write(text)
        return text

    def read_settings(self):
        with open(self.app.ini, "rb") as f:
            return f.read()

    def test_damaged_and_odd_pictures_get_the_probe_message_and_end(self):
        cases = [(name, self.put(name, data)) for name, data in DAMAGED]
        folder = os.path.join(self.dir, "folder.gif")
        os.mkdir(folder)
        cases.append(("folder.gif/", folder))
        for name, path in cases:
            with self.subTest(case=name, mode="command line"):
                Run(self, [path, "/M=0"]).refused(name + " (command line)", probe_error(path))
            with self.subTest(case=name, mode="settings"):
                before = self.settings_with(path)
                Run(self).refused(name + " (settings)", probe_error(path))
                self.assertEqual(self.read_settings(), before)

    def test_a_huge_file_behind_a_valid_head_loads_without_reading_it_whole(self):
        path = self.put("huge.gif", PICTURE)
        os.truncate(path, 3 * 1024 ** 3)  # sparse: three gigabytes of holes after the picture
        run = Run(self, [path, "/M=0"])
        wid = run.shown("ズナ")
        self.assertEqual(self.x.geometry(wid)[2:4], (40, CAP_H + 48))
        self.assertLess(hu.status_kb(run.proc.pid, "VmHWM"), PEAK_LIMIT_KB)
        run.close()

    def test_a_huge_comment_is_read_past(self):
        # Of a GIF's comment the probe keeps only the beginning the failure rule looks at.
        at = 13 + 768  # after the screen and its colour table
        comment = b"\x21\xfe" + (b"\xff" + b"c" * 255) * (64 * 1024 * 1024 // 255) + b"\0"
        path = self.put("comment.gif", PICTURE[:at] + comment + PICTURE[at:])
        run = Run(self, [path, "/M=0"])
        wid = run.shown("ズナ")
        self.assertEqual(self.x.geometry(wid)[2:4], (40, CAP_H + 48))
        self.assertLess(hu.status_kb(run.proc.pid, "VmHWM"), PEAK_LIMIT_KB)
        run.close()

    def test_a_picture_without_read_permission_is_refused(self):
        # Root opens a file of mode 000 all the same; without the two capabilities that let it
        # override file permissions it meets the mode like any user.
        kw = {"preexec_fn": hu.without_file_override()} if os.geteuid() == 0 else {}
        readable = self.put("readable.gif", PICTURE)
        run = Run(self, [readable, "/M=0"], **kw)
        run.shown("ズナ")
        run.close()
        locked = self.put("locked.gif", PICTURE)
        os.chmod(locked, 0)
        Run(self, [locked, "/M=0"], **kw).refused("mode 000 (command line)", probe_error(locked))
        before = self.settings_with(locked)
        Run(self, **kw).refused("mode 000 (settings)", probe_error(locked))
        self.assertEqual(self.read_settings(), before)

    def test_a_symbolic_link_loop_counts_as_a_missing_picture(self):
        loop = os.path.join(self.dir, "loop.gif")
        os.symlink(loop, loop)
        run = Run(self, [loop, "/M=0"])
        run.refused("link loop (command line)", not_found(loop))
        # In settings mode a missing picture opens the picture dialog; cancelling it ends the
        # process and leaves the settings as they were.
        before = self.settings_with(loop)
        run = Run(self)
        dialog = self.wait_window("絵の選択")
        self.x.run(["xdotool", "windowactivate", "--sync", str(dialog)])
        self.x.run(["xdotool", "key", "--window", str(dialog), "Escape"])
        self.assertGreater(wait_exit(run.proc), 0)
        self.assertEqual(self.read_settings(), before)

    def test_a_name_that_is_not_utf8_shows_and_is_kept_byte_for_byte(self):
        good = self.put(b"\xff\xfe.gif", PICTURE)
        run = Run(self, [good, "/M=0"])
        wid = run.shown("ズナ")
        self.assertEqual(self.x.geometry(wid)[2:4], (40, CAP_H + 48))
        run.close()

        before = self.settings_with(good, b"[other]\nname=\xfe\xff\n")
        run = Run(self)
        run.shown("ズナ1")
        run.close()
        after = self.read_settings()
        self.assertEqual(after, before.replace(b"\n[other]", b"\nleft=0\ntop=0\n[other]"))

        bad = self.put(b"\xfe\xff.png", b"")
        Run(self, [bad, "/M=0"]).refused("not UTF-8 (command line)", probe_error(text_of(bad)))

    def test_no_picture_keeps_the_decoder_busy_before_it_shows(self):
        sound = self.put("sound.jpg", jpeg_bytes(40, 48, jpeg_figure))
        run = Run(self, [sound, "/M=0"])
        wid = run.shown("ズナ")
        self.assertEqual(self.x.geometry(wid)[2:4], (40, CAP_H + 48))
        run.close()
        cases = [
            ("comments before the frame header", jpeg_bytes(40, 48, jpeg_figure, COMMENTS)),
            ("comments after the frame header",
             jpeg_bytes(40, 48, jpeg_figure, before_scan=COMMENTS)),
            ("comments after the scan", jpeg_bytes(40, 48, jpeg_figure, after_scan=COMMENTS)),
            ("a first GIF image running on",
             hu.gif_first_image_replaced(PICTURE, hu.gif_image_running_on(40, 48, RUNS_ON))),
        ]
        for case, data in cases:
            with self.subTest(case=case):
                path = self.put(case.replace(" ", "-") + (".gif" if "GIF" in case else ".jpg"),
                                data)
                Run(self, [path, "/M=0"]).refused(case, probe_error(path))

    def test_later_frames_count_what_they_decode(self):
        frames = [hu.figure(40, 48, (200, 30, 30)), standing]
        animated = animated_gif_bytes(40, 48, frames, [10, 10])
        runs_on_big = hu.gif_image_running_on(65535, 65535, RUNS_ON)
        cases = [
            ("two sound frames", animated, 2),
            ("a frame claiming 65535 x 65535", hu.gif_with(animated, [runs_on_big]), 1),
            ("three such frames", hu.gif_with(animated, [runs_on_big] * 3), 1),
            ("a frame of the screen's size running on",
             hu.gif_with(animated, [hu.gif_image_running_on(40, 48, RUNS_ON)]), 1),
        ]
        for case, data, shapes in cases:
            with self.subTest(case=case):
                path = self.put(case.replace(" ", "-") + ".gif", data)
                self.settings_with(path, b"animate=1\n")
                run = Run(self)
                wid = run.shown("ズナ1")
                FIGURES.append((case + " (shown)", time.time() - run.started,
                                hu.status_kb(run.proc.pid, "VmHWM")))
                # Frames of a tenth of a second: an animation shows both within a second.
                seen = set()
                end = time.time() + 1.5
                while time.time() < end:
                    sample = self.x.shape_sample(wid)
                    if sample and sample[0]:
                        seen.add(sample[3])
                self.assertEqual(len(seen), shapes)
                run.close()

    def test_a_damaged_body_behind_a_sound_header_is_never_a_crash(self):
        # The probe reads the header only; what the loader makes of half a picture decides.
        path = self.put("half.gif", PICTURE[:len(PICTURE) // 2])
        run = Run(self, [path, "/M=0"])
        deadline = time.time() + 10
        while time.time() < deadline:
            if self.x.windows_named("ズナ") and run.proc.poll() is None:
                run.shown("ズナ")
                return run.close()
            if run.messages.drain(0.05):
                self.assertEqual(run.messages.seen[0], ("Zuna", probe_error(path)))
                self.dismiss_message("Zuna")
                self.assertGreater(wait_exit(run.proc), 0)
                return None
            self.assertIsNone(run.proc.poll(), "ended without a message")
        self.fail("neither a window nor a message")


class DayEnds(SessionTest):
    """A day that ends otherwise than by the mascot's closing: a refused picture, the X server
    gone. The home the mascot came to that day is written all the same."""

    def start_at_home(self, section, argv=()):
        self.app.write_ini("[ズナ1]\nleft=3000\ntop=1500\nmove=0\n" + section)
        proc = self.app.start(*argv)
        caption = "ズナ" if argv else "ズナ1"
        wid = self.wait_window(caption)
        self.wait_mapped(wid)
        return proc, wid

    def drag_by(self, wid, dx, dy):
        geo = self.x.geometry(wid)
        px, py = figure_point(geo)
        self.x.run(["xdotool", "mousemove", str(px), str(py), "mousedown", "1"])
        for step in (1, 2, 3, 4):
            self.x.run(["xdotool", "mousemove", str(px + dx * step // 4), str(py + dy * step // 4)])
        self.x.run(["xdotool", "mouseup", "1"])
        to = (geo[0] + dx, geo[1] + dy)
        wait_for(lambda: self.x.geometry(wid)[0:2] == to, 5, "dragged mascot")
        return to

    def home(self):
        values = ini_section(self.app.read_ini(), "ズナ1")
        return values.get("left"), values.get("top")

    def test_a_picture_refused_during_the_day_keeps_the_home_it_was_dragged_to(self):
        progressive = os.path.join(self.x.tmp, "progressive.jpg")
        write_file(progressive, hu.jpeg_head(40, 48, 0xC2))
        tamo = os.path.join(self.app.dir, "Tamo.gif")
        proc, wid = self.start_at_home(f"file={tamo}\n")
        messages = hu.Messages(proc)
        left, top = self.drag_by(wid, 40, 28)
        Menu(self, self.x.tmp).choose(wid, "絵を替える")
        type_into_picture_dialog(self, progressive)
        self.assertEqual(messages.wait(), ("Zuna", probe_error(progressive)))
        self.dismiss_message("Zuna")
        self.assertGreater(wait_exit(proc), 0)
        self.assertEqual(self.home(), (str(left * TPP), str(top * TPP)))
        self.assertEqual(ini_section(self.app.read_ini(), "ズナ1")["file"], tamo)

    def test_a_switch_to_a_picture_gone_from_the_folder_keeps_the_home(self):
        folder = os.path.join(self.x.tmp, "switching")
        os.mkdir(folder)
        picture = write_file(os.path.join(folder, "a.gif"), PICTURE)
        # Beyond the right edge: start-up brings the window back, and that is its home today.
        self.app.write_ini(f"[ズナ1]\nleft=30000\ntop=1500\nmove=0\nauto change=1\n"
                           f"auto change min=-1\nauto change folder={folder}\nfile={picture}\n")
        proc = self.app.start()
        messages = hu.Messages(proc)
        wid = self.wait_window("ズナ1")
        self.wait_mapped(wid)
        left = SCREEN[0] - 40 // 2
        self.assertEqual(self.x.geometry(wid)[0], left)
        # The folder's list was read at start-up: the next switch, within two seconds, draws
        # the picture that is gone.
        os.remove(picture)
        self.assertEqual(messages.wait(), ("Zuna", probe_error(picture)))
        self.dismiss_message("Zuna")
        self.assertGreater(wait_exit(proc), 0)
        self.assertEqual(self.home(), (str(left * TPP), "1500"))

    def test_the_x_server_going_away_writes_the_home(self):
        proc, wid = self.start_at_home("")
        left, top = self.drag_by(wid, -48, 36)
        # A scripted mascot beside it writes nothing.
        tamo = os.path.join(self.app.dir, "Tamo.gif")
        scripted = self.app.start(tamo, "/M=0/X=500/Y=400")
        self.wait_mapped(wait_for(lambda: self.x.windows_named("ズナ"), 15, "scripted mascot")[0])
        before = self.app.read_ini()
        self.x.xvfb.terminate()
        self.assertEqual(wait_exit(proc, 20), 1)
        self.assertIn("X11 connection broke", proc.stderr.read())
        self.assertEqual(wait_exit(scripted, 20), 1)
        self.assertEqual(self.home(), (str(left * TPP), str(top * TPP)))
        after = self.app.read_ini()
        self.assertEqual(after, before.replace("left=3000\ntop=1500",
                                               f"left={left * TPP}\ntop={top * TPP}"))


def on_screen(geo):
    x, y, w, h = geo[:4]
    return x < SCREEN[0] and y < SCREEN[1] and x + w > 0 and y + h > 0


def lines_kept(before, after, section="ズナ1", own=("left", "top", "file")):
    """Every line of before is in after, in order; lines after adds or changes are only this
    instance's own keys in its first section."""
    def parse(text):
        out, current, seen = [], None, set()
        for line in text.splitlines():
            s = line.strip()
            if s.startswith("[") and "]" in s:
                name = s[1:s.index("]")].lower()
                current = name if name not in seen else "\0again"
                seen.add(name)
                # Closing may add this instance's section to a file that had none.
                out.append((line, current == section.lower()))
                continue
            key = s.split("=", 1)[0].strip().lower() if "=" in s and not s.startswith(";") else None
            mine = current == section.lower() and key in own
            out.append((line, mine))
        return out
    a, b = parse(before), parse(after)
    rest_a = [line for line, mine in a if not mine]
    rest_b = [line for line, mine in b if not mine]
    return rest_a == rest_b


class Settings(SessionTest):
    def start_with(self, text, minimised=False, blinking=False):
        self.app.write_ini(text)
        run = Run(self)
        if minimised:
            wid = self.wait_window("ズナ1")
            wait_for(lambda: self.x.wm_state(wid) == "Iconic", 5, "minimised")
        elif blinking:
            # A blinking mascot may hide again before a poll sees it mapped (a huge half-period
            # hides it for good after its first tick): its shaped window is what start-up made.
            wid = self.wait_window("ズナ1")
            wait_for(lambda: (self.x.geometry(wid) or (0,) * 5)[4], 5, "shaped")
            self.assertEqual(run.messages.drain(0.05), [])
        else:
            wid = run.shown("ズナ1")
        return run, wid

    def test_values_out_of_every_range_take_defaults_or_limits(self):
        edge = "right and bottom edge"
        cases = [
            ("left=1e999\ntop=1e999\n", edge),
            ("left=99999999999999999999\ntop=4294967296\n", edge),
            ("left=70000\ntop=70000\n", edge),
            ("left=nan\ntop=nan\n", (0, 0)),
            ("left=-0\ntop=-0\n", (0, 0)),
            ("left=text\ntop=x1500\n", (0, 0)),
            ("left=-1e999\ntop=-2147483649\n", "beyond the left and top edge"),
            ("move=1e999\n", None), ("move=nan\n", None), ("move=-0\n", None), ("move=65537\n", None),
            ("move=2\nkoredx=1e999\nkoredy=nan\nkoresp=-1e999\n", None),
            ("move=3\nburudxy=1e999\n", None),
            ("move=4\nkurur=-1e999\n", None),
            ("move=5\ntens=nan\n", None), ("move=5\ntens=1e999\n", None),
            ("auto change=1\nauto change min=1e999\nauto change folder=" + "/x" * 5000 + "\n", None),
            ("set=1\nset H=1e999\nset M=nan\nset min=1e999\n", "minimised"),
            ("ssv=1\nssv M=-1e999\n", "minimised"),
        ]
        for body, expect in cases:
            with self.subTest(settings=body[:60]):
                text = "; mine\n[ズナ1]\n" + ("" if body.startswith("move") else "move=0\n") + body + \
                       "[ズナ2]\nleft=9\n"
                run, wid = self.start_with(text, minimised=expect == "minimised",
                                           blinking=body.startswith("move=5"))
                if expect != "minimised":
                    # Something that must not happen: three motion ticks (0.1 s each) with the
                    # hostile parameters, after which the window must still be on the screen.
                    time.sleep(0.3)
                    geo = self.x.geometry(wid)
                    self.assertTrue(on_screen(geo), geo)
                    w, h = geo[2:4]
                    if expect == edge:
                        self.assertEqual(geo[:2], (SCREEN[0] - w // 2, SCREEN[1] - (h + 1) // 2))
                    elif isinstance(expect, tuple):
                        self.assertEqual(geo[:2], expect)
                    elif expect is not None:
                        self.assertLess(geo[0], 0)
                        self.assertLess(geo[1], 0)
                run.close()
                after = self.app.read_ini()
                self.assertTrue(lines_kept(text, after), after[:400])
                mine = ini_section(after, "ズナ1")
                if expect == edge:
                    self.assertEqual((mine["left"], mine["top"]),
                                     (str((SCREEN[0] - w // 2) * TPP), str((SCREEN[1] - (h + 1) // 2) * TPP)))
                elif isinstance(expect, tuple):
                    self.assertEqual((mine["left"], mine["top"]), ("0", "0"))
                elif expect == "beyond the left and top edge":
                    # Too far off the screen to be saved: the stored text stays.
                    self.assertEqual((mine["left"], mine["top"]), ("-1e999", "-2147483649"))

    def test_a_terminate_request_before_start_up_has_finished_writes_nothing(self):
        # A missing picture opens the picture dialog, and start-up waits on it. A terminate
        # request meanwhile ends the process at once, as the request's own default does: the
        # closing procedure never runs, so the file stays byte for byte as it was.
        text = "[ズナ1]\r\nmove=0\r\nleft=1500\r\nfile=/nonexistent/picture.gif\r\n"
        self.app.write_ini(text)
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                run = Run(self)
                dialog = self.wait_window("絵の選択")
                run.proc.send_signal(sig)
                self.assertEqual(wait_exit(run.proc), -sig)
                self.assertEqual(self.app.read_ini(), text)
                wait_for(lambda: dialog not in self.x.windows_named("絵の選択"), 10, "dialog gone")
                stop(run.proc)
        # Once start-up has finished, the same request closes the mascot through its closing.
        run = Run(self)
        dialog = self.wait_window("絵の選択")
        tamo = os.path.join(self.app.dir, "Tamo.gif")
        self.x.run(["xdotool", "windowactivate", "--sync", str(dialog)])
        self.x.run(["xdotool", "type", "--window", str(dialog), tamo])
        self.x.run(["xdotool", "key", "--window", str(dialog), "Return"])
        run.shown("ズナ1")
        run.close()
        mine = ini_section(self.app.read_ini(), "ズナ1")
        self.assertEqual((mine["file"], mine["left"], mine["top"]), (tamo, "1500", "0"))

    def test_a_terminate_request_while_start_up_loads_a_picture_ends_it_at_once(self):
        # The picture's reads are held (the preloaded library waits while the hold file is
        # there): start-up stands in the middle of loading it. A terminate request ends the
        # process at once, as the request's own default does; nothing was written, and nothing
        # is shown.
        picture = os.path.join(self.x.tmp, "held.gif")
        write_file(picture, PICTURE)
        text = f"[ズナ1]\r\nmove=0\r\nleft=1500\r\nfile={picture}\r\n"
        self.app.write_ini(text)
        env = dict(self.x.env, LD_PRELOAD=os.path.join(TOOLS_DIR, "libzuna-test-holdread.so"),
                   ZUNA_TEST_HOLD=picture)
        write_file(picture + ".hold", b"")
        self.addCleanup(lambda: os.path.exists(picture + ".hold") and os.remove(picture + ".hold"))
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                if os.path.exists(picture + ".held"):
                    os.remove(picture + ".held")
                run = Run(self, env=env)
                wait_for(lambda: os.path.exists(picture + ".held"), 20, "the picture's load held")
                began = time.time()
                run.proc.send_signal(sig)
                self.assertEqual(wait_exit(run.proc), -sig)
                print(f"\n{sig.name} while the picture loads: ended after "
                      f"{time.time() - began:.2f} s", file=sys.stderr)
                self.assertEqual(self.app.read_ini(), text)
                self.assertTrue(all(self.x.wm_state(w) != "Normal"
                                    for w in self.x.windows_named("ズナ1")))
                stop(run.proc)

    def test_odd_file_shapes_read_as_documented_and_survive_closing(self):
        tamo = os.path.join(self.app.dir, "Tamo.gif")
        long_tail = "[other]\nkey=" + "w" * 10000 + "\n"
        cases = [
            # Long lines: a value is read cut to 4,096 bytes, and every line is written back whole.
            ("[ズナ1]\nmove=" + "0" * 10000 + "1\n#" + "x" * 10000 + "\n; " + "c" * 10000 +
             "\nforeign=" + "v" * 10000 + "\n" + long_tail, (0, 0)),
            ("[ズナ1]\nmove=0\nleft=" + "7" * 10000 + "\n" + long_tail, "edge"),
            # Keys in other letter cases are found, and written back in their own case.
            (f"[ズナ1]\r\nMOVE=0\r\nLEFT=1500\r\nToP=750\r\nFILE={tamo}\r\n", (100, 50)),
            # A section repeated: the first one is read and written, the second stays.
            ("[ズナ1]\nleft=1500\nmove=0\n[x]\nk=v\n[ズナ1]\nleft=3000\ntop=4500\nmove=2\n", (100, 0)),
            # Bytes that are no text at all.
            ("\0" * 4096, (0, 0)),
            ("\0" * 100 + "\n[ズナ1]\nmove=0\nleft=1500\n" + "\0" * 100 + "\n", (100, 0)),
        ]
        for text, where in cases:
            with self.subTest(settings=repr(text[:40])):
                run, wid = self.start_with(text)
                geo = wait_for(lambda: self.x.geometry(wid), 5, "geometry")
                if where == "edge":
                    self.assertEqual(geo[0], SCREEN[0] - geo[2] // 2)
                else:
                    self.assertEqual(geo[:2], where)
                run.close()
                after = self.app.read_ini()
                self.assertTrue(lines_kept(text, after), repr(after[:300]))
                if "FILE=" in text:
                    self.assertEqual(after, text)


    def test_a_long_picture_path_is_read_back_whole_start_after_start(self):
        # Over 300 bytes of path, most of them Japanese characters of three bytes each.
        folder = os.path.join(self.x.tmp, "絵" * 60, "写真" * 10)
        os.makedirs(folder)
        picture = write_file(os.path.join(folder, "図" * 20 + ".gif"), PICTURE)
        self.assertGreater(len(os.fsencode(picture)), 300)
        text = f"[ズナ1]\nmove=0\nfile={picture}\nleft=1500\ntop=750\n"
        for _ in range(2):
            run, wid = self.start_with(text)
            self.assertEqual(self.x.geometry(wid)[:4], (100, 50, 40, CAP_H + 48))
            run.close()
            self.assertEqual(self.app.read_ini(), text)

    def test_files_that_are_not_settings_files_are_read_as_empty_and_never_written(self):
        # Over 4 MiB: the defaults, one warning on the error output, and the file as it was.
        big = "[ズナ1]\nmove=0\nleft=1500\n" + "; " + "x" * (4 << 20) + "\n"
        run, wid = self.start_with(big)
        self.assertEqual(self.x.geometry(wid)[2:4], (120, CAP_H + 140), "the default picture")
        self.assertEqual(self.close_mascot(run.proc), 0)
        run.messages.drain(0.05)
        told = [line for line in run.messages.other if "zuna.ini is larger than 4 MiB" in line]
        self.assertEqual(len(told), 1, run.messages.other)
        stop(run.proc)
        self.assertEqual(self.app.read_ini(), big)

        # A link to what is no file at all (as to /dev/null): no lock file beside its target.
        fifo = os.path.join(self.x.tmp, "fifo")
        os.mkfifo(fifo)
        os.remove(self.app.ini)
        os.symlink(fifo, self.app.ini)
        run = Run(self)
        run.shown("ズナ1")
        self.assertEqual(self.close_mascot(run.proc), 0)
        # Every write is refused (the closing's home among them); the first is told, once.
        run.messages.drain(0.05)
        refused = [line for line in run.messages.other if "refused the setting" in line]
        self.assertEqual(len(refused), 1, run.messages.other)
        self.assertTrue(refused[0].startswith("zuna.settings: "), refused[0])
        stop(run.proc)
        self.assertEqual(os.readlink(self.app.ini), fifo)
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        self.assertFalse(os.path.exists(fifo + ".lock"))


# Names that a shell would run, split or take as an option; marker files show what ran.
NAMES = [
    "with blanks  in it.gif",
    "it's \"quoted\".gif",
    "semi;touch marker1;.gif",
    "$(touch marker2).gif",
    "`touch marker3`.gif",
    "new\nline.gif",
    "-leading dash.gif",
    "--help.gif",
    "-style=fusion.gif",
]


class Names(SessionTest):
    def test_no_name_is_run_or_read_as_an_option(self):
        folder = os.path.join(self.x.tmp, "names")
        os.mkdir(folder)
        for name in NAMES:
            write_file(os.path.join(folder, name), PICTURE)
        # A name that Qt would take as "-platform offscreen" if it saw the arguments: the
        # window would never reach the X server.
        write_file(os.path.join(folder, "-platform offscreen.gif"), PICTURE)
        argvs = [[name, "/M=0"] for name in NAMES] + [["-platform", "offscreen.gif", "/M=0"]]
        for argv in argvs:
            with self.subTest(argv=argv, mode="command line"):
                run = Run(self, argv, cwd=folder)
                wid = run.shown("ズナ")
                self.assertEqual(self.x.geometry(wid)[2:4], (40, CAP_H + 48))
                run.close()
        for name in NAMES:
            if "\n" in name:
                continue  # a settings value is one line
            with self.subTest(name=name, mode="settings"):
                path = os.path.join(folder, name)
                text = f"[ズナ1]\nmove=0\nfile={path}\n"
                self.app.write_ini(text)
                run = Run(self, cwd=folder)
                run.shown("ズナ1")
                run.close()
                self.assertEqual(self.app.read_ini(), text + "left=0\ntop=0\n")
        expected = sorted(NAMES + ["-platform offscreen.gif"])
        self.assertEqual(sorted(os.listdir(folder)), expected)
        self.assertEqual([n for n in os.listdir(self.x.tmp) if n.startswith("marker")], [])


def tearDownModule():
    if FIGURES:
        print("\nrefusals: case, seconds from start to message, peak resident kB", file=sys.stderr)
        for case, seconds, peak in FIGURES:
            print(f"  {case:40} {seconds:5.2f} s {peak:7d} kB", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
