"""Instance numbers are never taken twice: many mascots started one after another beside
mascots that blink and switch pictures (their windows move between the window manager's frames
and the root all the time), rounds of twenty started together under different spellings of the
same DISPLAY, a number held by a window inside an override-redirect frame and one held by an
older program's caption in COMPOUND_TEXT. While it holds the X server a start reads the window
tree once, with a few requests a window (counted through xtrace, which relays the mascot's
connection and prints every request)."""

import errno
import os
import re
import shutil
import signal
import subprocess
import time
import unittest

from zunatest import TOOLS_DIR, SessionTest, stop, wait_exit, wait_for

SEQUENTIAL_STARTS = int(os.environ.get("ZUNA_NUMBERING_STARTS", "300"))
ROUNDS = 5


class Numbering(SessionTest):
    def listing(self):
        """(window, pid, caption) of every captioned window, from one listing."""
        out = self.x.run([os.path.join(TOOLS_DIR, "zuna-test-xlist"), "--pid"])
        rows = []
        for line in out.splitlines():
            wid, pid, caption = line.split("\t", 2)
            rows.append((int(wid), int(pid), caption))
        return rows

    def number_of(self, proc, timeout=20):
        """The number the mascot proc took, once its window bears it."""
        def taken():
            for _, pid, caption in self.listing():
                m = re.fullmatch(r"ズナ(\d+)", caption)
                if pid == proc.pid and m:
                    return int(m.group(1))
            if proc.poll() is not None:
                raise AssertionError(f"mascot ended with {proc.returncode}: {proc.stderr.read()}")
            return None
        return wait_for(taken, timeout, f"a number for process {proc.pid}")

    def numbers_taken(self):
        """number -> count of mascot windows bearing it."""
        counts = {}
        for _, _, caption in self.listing():
            m = re.fullmatch(r"ズナ(\d+)", caption)
            if m:
                counts[int(m.group(1))] = counts.get(int(m.group(1)), 0) + 1
        return counts

    def start_restless_mascots(self):
        """ズナ1..ズナ5 blinking every 0.2 s and ズナ6 switching its picture at every tick."""
        pictures = os.path.join(self.x.tmp, "pictures")
        os.mkdir(pictures)
        for name in ("Tamo.gif", "Rupi.gif", "Pointer1.gif"):
            shutil.copy(os.path.join(self.app.dir, name), pictures)
        text = "".join(f"[ズナ{n}]\nmove= 5\ntens=0.2\nleft={1500 * n}\ntop=1500\n" for n in range(1, 6))
        text += (f"[ズナ6]\nmove= 3\nauto change=1\nauto change min=-1\n"
                 f"auto change folder={pictures}\nleft=3000\ntop=6000\n")
        text += "[ズナ7]\nmove= 0\nleft=6000\ntop=6000\n"
        self.app.write_ini(text)
        restless = []
        for n in range(1, 7):
            p = self.app.start()
            self.addCleanup(stop, p)
            self.assertEqual(self.number_of(p), n)
            restless.append(p)
        # Running as they should: the blinkers come and go, the switcher changes its picture.
        # The blinker's window is looked up at every look: Qt gives a keep-above window a new X
        # window when it shows it again, and the first one is gone after the first blink.
        states = set()

        def blinking():
            for wid, pid, caption in self.listing():
                if pid == restless[0].pid and caption == "ズナ1":
                    states.add(self.x.wm_state(wid))
            return len(states) > 1
        try:
            wait_for(blinking, 15, "ズナ1 blinking")
        except AssertionError as e:
            raise AssertionError(f"{e}: states seen {states}") from None
        wait_for(lambda: "Rupi.gif" in self.app.read_ini() or "Pointer1.gif" in self.app.read_ini(),
                 15, "ズナ6 switching pictures")
        return restless

    def test_sequential_starts_beside_blinking_and_switching_mascots(self):
        restless = self.start_restless_mascots()
        taken = {}
        began = time.time()
        for i in range(SEQUENTIAL_STARTS):
            p = self.app.start()
            n = self.number_of(p)
            taken[n] = taken.get(n, 0) + 1
            p.send_signal(signal.SIGTERM)
            self.assertEqual(wait_exit(p), 0)
            stop(p)
        took = time.time() - began
        print(f"\n{SEQUENTIAL_STARTS} sequential starts in {took:.1f} s beside five blinking and one "
              f"switching mascot: numbers taken {sorted(taken.items())}")
        self.assertEqual(taken, {7: SEQUENTIAL_STARTS}, "a new mascot took a number in use")
        for p in restless:
            self.assertIsNone(p.poll())
        self.assertEqual(self.numbers_taken(), {n: 1 for n in range(1, 7)})

    def test_rounds_started_together_under_mixed_display_spellings(self):
        number = self.x.display.lstrip(":")
        spellings = [f":{number}", f":{number}.0", f"unix:{number}", f"unix:{number}.0"]
        for round_ in range(ROUNDS):
            procs = []
            for i in range(20):
                env = dict(self.x.env, DISPLAY=spellings[i % len(spellings)])
                p = subprocess.Popen([self.app.exe], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
                self.addCleanup(stop, p)
                procs.append(p)
            numbers = sorted(self.number_of(p, 60) for p in procs)
            self.assertEqual(numbers, list(range(1, 21)), f"round {round_}: numbers taken")
            self.assertEqual(self.numbers_taken(), {n: 1 for n in range(1, 21)}, f"round {round_}")
            for p in procs:
                p.send_signal(signal.SIGTERM)
            for p in procs:
                self.assertEqual(wait_exit(p, 30), 0)
                stop(p)

    def test_number_held_inside_an_override_redirect_frame(self):
        # Some window managers (icewm) frame their clients in override-redirect windows.
        framed = self.x.spawn([os.path.join(TOOLS_DIR, "zuna-test-xwin"), "ズナ1", "orframe"])
        self.assertTrue(framed.stdout.readline().strip(), "stand-in did not start")
        p = self.app.start()
        self.addCleanup(stop, p)
        self.assertEqual(self.number_of(p), 2)
        self.assertEqual(self.close_mascot(p), 0)

    def test_number_held_by_a_caption_in_compound_text(self):
        # Xt programs write a title outside Latin-1 as WM_NAME of type COMPOUND_TEXT, without
        # _NET_WM_NAME.
        self.x.spawn(["xmessage", "-title", "ズナ1", "-geometry", "+300+300", "ズナ1"])
        wait_for(lambda: "COMPOUND_TEXT" in self.x.run(["xprop", "-id", self.xmessage_window(),
                                                         "WM_NAME"]) if self.xmessage_window()
                 else False, 20, "xmessage titled in COMPOUND_TEXT")
        first = self.app.start()
        self.addCleanup(stop, first)
        self.assertEqual(self.number_of(first), 2)
        second = self.app.start()
        self.addCleanup(stop, second)
        self.assertEqual(self.number_of(second), 3)
        self.assertEqual(self.close_mascot(second), 0)
        self.assertEqual(self.close_mascot(first), 0)

    def xmessage_window(self):
        for line in self.x.run(["xwininfo", "-root", "-tree"]).splitlines():
            if '"Xmessage"' in line:
                return line.split()[0]
        return None

    def test_one_walk_of_few_requests_while_the_server_is_held(self):
        others = 40
        for i in range(others):
            self.x.stand_in_window(f"Other {i}")
        mascots = []
        for n in range(1, 4):
            p = self.app.start()
            self.addCleanup(stop, p)
            self.assertEqual(self.number_of(p), n)
            mascots.append(p)
        trace = os.path.join(self.x.tmp, "trace.txt")
        display = self.relay_display(trace)
        # xtrace relays no file descriptors, which Qt's shared-memory images need.
        traced = subprocess.Popen([self.app.exe],
                                  env=dict(self.x.env, DISPLAY=display, QT_XCB_NO_MITSHM="1"),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(stop, traced)
        try:
            number = self.number_of(traced)
        except AssertionError as e:
            raise AssertionError(f"{e}; the relay {display}: {self.relay_state()}") from None
        self.assertEqual(number, 4)
        self.assertEqual(self.close_mascot(traced), 0)
        held = held_requests(trace)
        root_children = [r for r in held if r[0] == "QueryTree" and r[1] == self.root_window()]
        # One walk, and the root's children read once more at its end to see nothing moved.
        self.assertEqual(len(root_children), 2, "the tree is read once while the server is held")
        # Reading every decoration of openbox's frames (56 windows each) and reading the tree
        # once for each number taken cost thousands of requests here.
        top = len(self.x.run(["xwininfo", "-root", "-children"]).split("children:")[1].split("\n")) - 2
        print(f"\nstart beside {others} windows and 3 mascots, {top} children of the root: "
              f"{len(held)} requests while the server was held")
        # About 7 a child of the root under openbox, 14 under fluxbox, whose frames nest deeper.
        self.assertLessEqual(len(held), 16 * top + 40, "requests while the server was held")

    def root_window(self):
        out = self.x.run(["xwininfo", "-root"])
        return int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)

    def relay_state(self):
        relay, relay_log, socket = self.relay
        with open(relay_log, encoding="utf-8", errors="replace") as log:
            said = log.read()[-2000:].strip()
        ran = "running" if relay.poll() is None else f"ended {relay.returncode}"
        heard = "listening" if listening(socket) else "not listening"
        return f"{ran}, {heard}, said: {said or 'nothing'}"

    def relay_display(self, trace):
        """A display that xtrace relays to the session's, writing every request to trace. Its
        number is claimed with a lock file, as X servers claim theirs, so that no Xvfb of a
        parallel test takes it."""
        for number in range(900, 1000):
            lock = f"/tmp/.X{number}-lock"
            socket = f"/tmp/.X11-unix/X{number}"
            # A socket of that name that nobody listens on is one an earlier relay left behind;
            # xtrace takes its place.
            if listening(socket):
                continue
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError as e:
                if e.errno == errno.EEXIST:
                    continue
                raise
            os.write(fd, f"{os.getpid():10d}\n".encode())
            os.close(fd)
            self.addCleanup(os.unlink, lock)
            self.addCleanup(lambda: os.path.exists(socket) and os.unlink(socket))
            relay_log = os.path.join(self.x.tmp, "xtrace.log")
            with open(relay_log, "wb") as log:
                relay = subprocess.Popen(["xtrace", "-n", "-k", "-d", self.x.display, "-D",
                                          f":{number}", "-o", trace], env=self.x.env,
                                         stdout=subprocess.DEVNULL, stderr=log)
            self.addCleanup(stop, relay)
            self.relay = (relay, relay_log, socket)
            # xtrace binds its socket before it listens: a client that comes in between is
            # refused, so wait for the listening socket, not for its name.
            wait_for(lambda: listening(self.relay[2]), 10, "xtrace listening")
            return f":{number}"
        raise AssertionError("no free display number for xtrace")


def listening(path):
    """True once a Unix socket bound to path accepts connections (/proc/net/unix's flags)."""
    with open("/proc/net/unix", encoding="utf-8") as f:
        next(f)
        for line in f:
            fields = line.split()
            if len(fields) >= 8 and fields[7] == path and int(fields[3], 16) & 0x10000:
                return True
    return False


def held_requests(trace):
    """(request name, first window or 0) of each request the traced client sent between
    GrabServer and UngrabServer."""
    held, inside = [], False
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^\d+:<:[0-9a-f]+:\s*\d+: Request\(\d+\): (\w+)(.*)", line)
            if not m:
                continue
            name = m.group(1)
            if name == "GrabServer":
                inside = True
            elif name == "UngrabServer":
                return held
            elif inside:
                w = re.search(r"window=(0x[0-9a-f]+)", m.group(2))
                held.append((name, int(w.group(1), 16) if w else 0))
    raise AssertionError("no UngrabServer in the trace")


if __name__ == "__main__":
    unittest.main()
