"""End-to-end test harness: a private Xvfb with openbox, a private copy of zuna in a temporary
folder (so that its settings file is the test's own), and readers for windows, shapes and the
settings file. Every session starts its own display and removes everything it made."""

import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

RUN_DIR = os.environ.get("ZUNA_RUN_DIR", "")
TOOLS_DIR = os.environ.get("ZUNA_TEST_TOOLS", "")


# The window-manager set-ups the tests know: the commands that start them (one after another,
# each in the background) and whether a compositor draws the screen. xfwm4, metacity and the
# desktops' own managers want a D-Bus session of their own.
WINDOW_MANAGERS = {
    "openbox": {"run": [["openbox", "--sm-disable"]]},
    "xfwm4": {"run": [["dbus-run-session", "--", "xfwm4", "--compositor=on", "--sm-client-disable"]],
              "compositor": True},
    "xfwm4-nocomp": {"run": [["dbus-run-session", "--", "xfwm4", "--compositor=off",
                              "--sm-client-disable"]]},
    "metacity": {"run": [["dbus-run-session", "--", "metacity", "--sm-disable", "--no-composite"]]},
    "icewm": {"run": [["icewm"]]},
    "fluxbox": {"run": [["fluxbox"]]},
    "openbox-picom": {"run": [["openbox", "--sm-disable"], ["picom", "--backend", "xrender"]],
                      "compositor": True},
    "kwin_x11": {"run": [["dbus-run-session", "--", "kwin_x11", "--replace"]], "compositor": True},
    "mutter": {"run": [["dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"]],
               "compositor": True},
}


# The window the harness maps to see that a window manager serves clients, and the root
# property it changes to give a manager that holds its first requests an event to wake to.
PROBE_TITLE = "zuna-test-probe"
PROBE_CLASS = "ZunaTestProbe"
WAKE_PROPERTY = "_ZUNA_TEST_WAKE"


def default_wm():
    """The window manager of a session that asks for one without naming it: ZUNA_TEST_WM, or
    openbox."""
    return os.environ.get("ZUNA_TEST_WM") or "openbox"


class XSession:
    """A private X display (Xvfb) with a window manager: openbox unless wm names another from
    WINDOW_MANAGERS; none when wm is False."""

    def __init__(self, width=1024, height=768, wm=True):
        self.tmp = tempfile.mkdtemp(prefix="zuna-x-")
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=runtime,
                        HOME=self.tmp, ZUNA_ECHO_MESSAGES="1", LANG="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm_procs = []
        self.wm_name = (default_wm() if wm is True else wm) or None
        self.compositing = False
        self.procs = []
        if self.wm_name:
            try:
                self._start_wm(self.wm_name)
            except BaseException:
                self.close()
                raise

    def _start_wm(self, name):
        setup = WINDOW_MANAGERS[name]
        log = open(os.path.join(self.tmp, "wm.log"), "wb")
        try:
            for k, argv in enumerate(setup["run"]):
                # A group of its own: dbus-run-session's daemon and the manager end together.
                self.wm_procs.append(subprocess.Popen(argv, env=self.env, stdout=log, stderr=log,
                                                      start_new_session=True))
                if k == 0:
                    wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 30, name + " did not start")
        finally:
            log.close()
        if setup.get("compositor"):
            wait_for(lambda: self.run([os.path.join(TOOLS_DIR, "zuna-test-xsel"),
                                       "_NET_WM_CM_S0"]).strip() not in ("", "0x0"), 30,
                     name + ": no compositor")
            self.compositing = True
        self.wait_wm_ready()

    def wait_wm_ready(self, timeout=30, drawn=None):
        """Returns once the window manager serves clients: it has managed a probe window of the
        harness's own (WM_STATE Normal, inside a frame of the manager's), the screen shows the
        probe where a compositor draws it, and once withdrawn the probe is let go again (its
        frame gone, the screen clear of it). A manager announces itself on the root before it
        reads its first request: openbox 3.6 sets _NET_SUPPORTING_WM_CHECK and then, while it
        still starts, reads every event that has come so far into a queue of its own, which its
        main loop looks at only when the next event arrives. A window mapped in that moment
        stays unmapped, at its first geometry, for as long as nothing else happens on the
        display. While it waits, the probe gives the manager such events (a property of the
        root changed now and then); once it has managed the probe its main loop runs, and
        nothing it receives later waits like that. drawn says whether to wait for the screen
        too (by default where a compositor draws it)."""
        drawn = self.compositing if drawn is None else drawn
        what = f"{self.wm_name}: the probe window"
        probe_proc = subprocess.Popen(
            [os.path.join(TOOLS_DIR, "zuna-test-xwin"), PROBE_TITLE, "mapped", PROBE_CLASS],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            probe = int(probe_proc.stdout.readline().strip() or "0", 16)
            if not probe:
                raise AssertionError(what + " did not start")
            nudges = [0]

            def managed():
                for p in self.wm_procs:
                    if p.poll() is not None:
                        raise AssertionError(f"{self.wm_name} ended with {p.returncode} at start")
                frame = self.frame_of(probe)
                if self.wm_state(probe) == "Normal" and frame not in (None, probe):
                    return frame
                nudges[0] += 1
                if nudges[0] % 5 == 0:
                    self.run(["xprop", "-root", "-f", WAKE_PROPERTY, "32c", "-set", WAKE_PROPERTY,
                              str(nudges[0])])
                return None

            try:
                frame = wait_for(managed, timeout, what + " managed")
                if drawn:
                    wait_for(lambda: self._shows_probe(probe), timeout, what + " drawn")
            except AssertionError as e:
                raise AssertionError(f"{e}\n{self.describe(probe)}") from None
        finally:
            stop(probe_proc)
        wait_for(lambda: frame not in self.root_children(), timeout, what + " let go")
        if drawn:
            wait_for(lambda: not self._shows_probe(None, self._probe_centre), timeout,
                     what + " gone from the screen")
        if nudges[0] >= 5:
            self.run(["xprop", "-root", "-remove", WAKE_PROPERTY])

    def _shows_probe(self, probe, centre=None):
        """Whether the screen shows the probe's white at the middle of its place (read from
        the probe while it lives)."""
        if centre is None:
            geo = self.geometry(probe)
            if not geo:
                return False
            centre = self._probe_centre = (geo[0] + geo[2] // 2, geo[1] + geo[3] // 2)
        ppm = os.path.join(self.tmp, "probe.ppm")
        res = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{centre[0]}+{centre[1]}",
                              "-depth", "8", "ppm:" + ppm], env=self.env, capture_output=True,
                             timeout=30)
        if res.returncode != 0:
            return False
        return read_ppm(ppm)[2][:3] == b"\xff\xff\xff"

    def root_children(self):
        """Ids of the root window's children, bottom to top."""
        out = self.run(["xwininfo", "-root", "-children"])
        return [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+) ", out, re.M)]

    def frame_of(self, wid):
        """The child of the root that holds the window (the window itself when it has no
        frame), or None when the window is gone."""
        while True:
            out = self.run(["xwininfo", "-children", "-id", str(wid)])
            root = re.search(r"Root window id: (0x[0-9a-f]+)", out)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
            if not root or not parent:
                return None
            if parent.group(1) == root.group(1):
                return wid
            wid = int(parent.group(1), 16)

    @property
    def wm(self):
        return self.wm_procs[0] if self.wm_procs else None

    def run(self, argv, check=False):
        res = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        if check and res.returncode != 0:
            raise AssertionError(f"{argv} failed: {res.stderr}")
        return res.stdout

    def spawn(self, argv, env=None, **kw):
        p = subprocess.Popen(argv, env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, **kw)
        self.procs.append(p)
        return p

    def stand_in_window(self, title, mode="mapped", cls="TestWindow"):
        """Another program's top-level window with the given caption."""
        p = self.spawn([os.path.join(TOOLS_DIR, "zuna-test-xwin"), title, mode, cls])
        wid = p.stdout.readline().strip()
        if not wid:
            raise AssertionError("stand-in window did not start")
        return int(wid, 16)

    def windows_named(self, name):
        """Ids of every window whose caption is exactly name, mapped or not."""
        out = self.run([os.path.join(TOOLS_DIR, "zuna-test-xlist")])
        ids = []
        for line in out.splitlines():
            wid, _, caption = line.partition("\t")
            if caption == name:
                ids.append(int(wid))
        return ids

    def window_name(self, wid):
        out = self.run(["xprop", "-id", str(wid), "_NET_WM_NAME"])
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else None

    def geometry(self, wid):
        """(x, y, width, height, shaped, rectangles) of a window, from the X server."""
        out = self.run([os.path.join(TOOLS_DIR, "zuna-test-xshape"), str(wid)])
        geo, shaped, rects = None, False, []
        for line in out.splitlines():
            parts = line.split()
            if parts[0] == "geometry":
                geo = tuple(int(v) for v in parts[1:])
            elif parts[0] == "shaped":
                shaped = parts[1] == "1"
            elif parts[0] == "rect":
                rects.append(tuple(int(v) for v in parts[1:]))
        if geo is None:
            return None
        return geo + (shaped, rects)

    def shape_sample(self, wid):
        """(mapped, width, height, frozenset of shape rectangles) of a window, read in one
        client; None when the window is gone."""
        out = self.run([os.path.join(TOOLS_DIR, "zuna-test-xshape"), str(wid)])
        mapped, size, rects = False, None, []
        for line in out.splitlines():
            parts = line.split()
            if parts[0] == "geometry":
                size = (int(parts[3]), int(parts[4]))
            elif parts[0] == "mapped":
                mapped = parts[1] == "1"
            elif parts[0] == "rect":
                rects.append(tuple(int(v) for v in parts[1:]))
        if size is None:
            return None
        return mapped, size[0], size[1], frozenset(rects)

    def viewable(self, wid):
        """Whether the window and every window above it up to the root are mapped."""
        out = self.run([os.path.join(TOOLS_DIR, "zuna-test-xshape"), str(wid)])
        return "viewable 1" in out.splitlines()

    def wm_state(self, wid):
        out = self.run(["xprop", "-id", str(wid), "WM_STATE"])
        m = re.search(r"window state: (\w+)", out)
        return m.group(1) if m else "Withdrawn"

    def describe(self, wid):
        """What the X server and the session's processes say, for a failure's message: the
        window's properties and attributes, the window tree, and where each process stands."""
        out = []
        for argv in (["xprop", "-id", str(wid)], ["xwininfo", "-id", str(wid)],
                     ["xwininfo", "-root", "-tree"], [os.path.join(TOOLS_DIR, "zuna-test-xlist")]):
            try:
                out.append("$ " + " ".join(argv) + "\n" + self.run(argv))
            except (OSError, subprocess.SubprocessError) as e:
                out.append(f"$ {argv[0]}: {e}")
        for p in self.procs + self.wm_procs:
            out.append(f"process {p.pid} {p.args[0] if isinstance(p.args, list) else p.args}: "
                       f"returncode {p.poll()}")
            if p.stderr and not p.stderr.closed:
                os.set_blocking(p.stderr.fileno(), False)
                try:
                    out.append("  stderr: " + (p.stderr.read() or "")[-4000:])
                except (OSError, TypeError):
                    pass
            try:
                with open(f"/proc/{p.pid}/wchan") as f:
                    out.append("  wchan " + f.read())
            except OSError:
                continue
            if shutil.which("gdb"):
                try:
                    bt = subprocess.run(["gdb", "-p", str(p.pid), "-batch", "-ex",
                                         "thread apply all bt 25"], capture_output=True, text=True,
                                        timeout=60).stdout
                    out.append("\n".join(l for l in bt.splitlines() if l.startswith(("#", "Thread"))))
                except (OSError, subprocess.SubprocessError):
                    pass
        return "\n".join(out)

    def screenshot(self, path):
        self.run(["import", "-window", "root", path], check=True)

    def close(self):
        for p in self.procs:
            stop(p)
        for p in reversed(self.wm_procs):
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class WestonSession(XSession):
    """A Wayland desktop instead: weston's headless back end with Xwayland, whose X display the
    session's programs reach through DISPLAY as on any Wayland desktop, WAYLAND_DISPLAY set."""

    def __init__(self, width=1024, height=768):
        self.tmp = tempfile.mkdtemp(prefix="zuna-wl-")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        log = os.path.join(self.tmp, "weston.log")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.tmp,
                        ZUNA_ECHO_MESSAGES="1", LANG="C.UTF-8", WAYLAND_DISPLAY="wayland-zuna",
                        XDG_SESSION_TYPE="wayland")
        for name in ("DISPLAY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)
        self.procs, self.wm_procs, self.wm_name, self.compositing = [], [], "weston", True
        self.xvfb = None
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland",
             "--socket=wayland-zuna", f"--width={width}", f"--height={height}", "--idle-time=0",
             "--log=" + log], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)

        def display():
            try:
                with open(log, encoding="utf-8", errors="replace") as f:
                    m = re.search(r"xserver listening on display (:\d+)", f.read())
            except OSError:
                return None
            if self.weston.poll() is not None:
                raise AssertionError("weston ended at start")
            return m.group(1) if m else None

        try:
            self.env["DISPLAY"] = self.display = wait_for(display, 30, "weston's X display")
            # Weston draws the screen itself; Xwayland's root holds no picture of it.
            self.wait_wm_ready(drawn=False)
        except BaseException:
            self.close()
            raise

    def close(self):
        for p in self.procs:
            stop(p)
        try:
            os.killpg(self.weston.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.weston.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class CompositorSession(XSession):
    """A desktop's own Wayland compositor, headless, with its Xwayland: the session's programs
    reach the X display through DISPLAY, WAYLAND_DISPLAY set, as on that desktop. Each session
    has its own runtime folder, home and D-Bus session. A compositor that is not installed or
    cannot start on this machine raises unittest.SkipTest with the reason."""

    name = None

    def __init__(self, monitors):
        """monitors: (width, height, left, top) of each, the first the primary."""
        self.tmp = tempfile.mkdtemp(prefix="zuna-" + self.name + "-")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.socket = "wayland-zuna"
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.tmp,
                        ZUNA_ECHO_MESSAGES="1", LANG="C.UTF-8", WAYLAND_DISPLAY=self.socket,
                        XDG_SESSION_TYPE="wayland")
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                     "QT_SCALE_FACTOR"):
            self.env.pop(name, None)
        self.procs, self.wm_procs, self.wm_name, self.compositing = [], [], self.name, True
        self.xvfb = None
        self.monitors = [tuple(m) for m in monitors]
        self.log = os.path.join(self.tmp, self.name + ".log")
        try:
            argv = self._command()
            with open(self.log, "wb") as log:
                # A group of its own: dbus-run-session's daemon, the compositor and its Xwayland
                # end together.
                self.wm_procs.append(subprocess.Popen(argv, env=self.env, stdout=log, stderr=log,
                                                      start_new_session=True))
            self.display = wait_for(self._display, 60, self.name + "'s X display")
            self.env["DISPLAY"] = self.display
            auth = self._xauthority()
            if auth:
                self.env["XAUTHORITY"] = auth
            wait_for(lambda: self._running() and "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 60,
                self.name + ": no X11 window manager on Xwayland")
            self._wait_managing()
            self._check_monitors()
        except BaseException:
            self.close()
            raise

    def _wait_managing(self):
        """The window manager announces itself before it manages windows: a probe window must
        be mapped by it before the session counts as started."""
        probe = self.stand_in_window("zuna-session-probe")
        proc = self.procs.pop()
        try:
            wait_for(lambda: self._running() and self.wm_state(probe) == "Normal", 60,
                     self.name + ": the window manager did not map a window")
        finally:
            stop(proc)

    def _command(self):
        raise NotImplementedError

    def _display(self):
        raise NotImplementedError

    def _xauthority(self):
        return None

    def _running(self):
        if self.wm_procs[0].poll() is not None:
            raise unittest.SkipTest(f"{self.name} ended at start:\n{self.log_tail()}")
        return True

    def read_log(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def log_tail(self):
        return self.read_log()[-3000:]

    def _check_monitors(self):
        """The X server must show the monitors asked for, or the session tests nothing."""
        out = self.run(["xrandr", "--listmonitors"])
        seen = sorted((int(w), int(h), int(x), int(y)) for w, h, x, y in
                      re.findall(r"(\d+)/-?\d+x(\d+)/-?\d+\+(-?\d+)\+(-?\d+)", out))
        if seen != sorted(self.monitors):
            raise AssertionError(f"{self.name}: monitors {seen}, asked for {self.monitors}\n{out}")

    def close(self):
        for p in self.procs:
            stop(p)
        for p in self.wm_procs:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


def _need_program(name):
    path = shutil.which(name)
    if not path:
        raise unittest.SkipTest(name + " is not installed")
    return path


class MutterSession(CompositorSession):
    """GNOME's compositor: mutter --wayland --headless with virtual monitors, placed by a
    monitors.xml in the session's home when they are not side by side."""

    name = "mutter-wayland"

    def _command(self):
        mutter = _need_program("mutter")
        _need_program("Xwayland")
        argv = ["dbus-run-session", "--", mutter, "--wayland", "--headless",
                "--wayland-display=" + self.socket, "--sm-disable"]
        for w, h, _, _ in self.monitors:
            argv.append(f"--virtual-monitor={w}x{h}")
        self._write_layout()
        return argv

    def _write_layout(self):
        # mutter names its virtual monitors Meta-0, Meta-1, ... with serials 0x00, 0x01, ...
        monitors = []
        for k, (w, h, x, y) in enumerate(self.monitors):
            monitors.append(
                f"<logicalmonitor><x>{x}</x><y>{y}</y><scale>1</scale>"
                + ("<primary>yes</primary>" if k == 0 else "")
                + f"<monitor><monitorspec><connector>Meta-{k}</connector><vendor>MetaVendor</vendor>"
                f"<product>MetaVirtualMonitor</product><serial>0x{k:02x}</serial></monitorspec>"
                f"<mode><width>{w}</width><height>{h}</height><rate>60.000</rate></mode>"
                "</monitor></logicalmonitor>")
        config = os.path.join(self.tmp, ".config")
        os.mkdir(config)
        write_file(os.path.join(config, "monitors.xml"),
                   ("<monitors version=\"2\"><configuration>" + "".join(monitors)
                    + "</configuration></monitors>\n").encode())

    def _display(self):
        self._running()
        m = re.search(r"Using public X11 display (:\d+)", self.read_log())
        return m.group(1) if m else None

    def _xauthority(self):
        runtime = self.env["XDG_RUNTIME_DIR"]
        names = [n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth.")]
        return os.path.join(runtime, names[0]) if names else None


class KWinSession(CompositorSession):
    """KDE Plasma's compositor: kwin_wayland --virtual --xwayland, run from a copy of the
    program (a container refuses the file capabilities the installed one carries). kwin tells
    the X display only to the programs it starts: it starts printenv, whose output names it."""

    name = "kwin-wayland"

    def _command(self):
        kwin = _need_program("kwin_wayland")
        _need_program("Xwayland")
        if len(self.monitors) != 1 or self.monitors[0][2:] != (0, 0):
            raise ValueError("kwin's virtual back end makes one monitor here")
        copy = os.path.join(self.tmp, "kwin_wayland")
        shutil.copyfile(kwin, copy)  # the contents alone: no capabilities, no other attributes
        os.chmod(copy, 0o755)
        w, h = self.monitors[0][:2]
        return ["dbus-run-session", "--", copy, "--virtual", "--xwayland", "--socket", self.socket,
                "--width", str(w), "--height", str(h), "--no-lockscreen",
                shutil.which("printenv") or "/usr/bin/printenv"]

    def _display(self):
        self._running()
        m = re.search(r"^DISPLAY=(:\d+)$", self.read_log(), re.M)
        return m.group(1) if m else None


class Install:
    """A private copy of the run folder: zuna, its editor and its data files."""

    def __init__(self, session):
        self.session = session
        self.dir = os.path.join(session.tmp, "app")
        shutil.copytree(RUN_DIR, self.dir, symlinks=False)
        self.exe = os.path.join(self.dir, "zuna")
        self.ini = os.path.join(self.dir, "zuna.ini")

    def start(self, *args):
        return self.session.spawn([self.exe, *args])

    def write_ini(self, text):
        with open(self.ini, "w", encoding="utf-8", newline="") as f:
            f.write(text)

    def read_ini(self):
        if not os.path.exists(self.ini):
            return None
        with open(self.ini, encoding="utf-8", newline="") as f:
            return f.read()


def ini_section(text, section):
    """key -> value of one section of an INI text (first section and first key win)."""
    values, current, seen = {}, None, set()
    for line in (text or "").splitlines():
        s = line.strip()
        if s.startswith("["):
            current = s[1:s.index("]")] if "]" in s else None
            if current in seen:
                current = "\0skip"
            elif current is not None:
                seen.add(current)
        elif current == section and "=" in s:
            k, v = s.split("=", 1)
            values.setdefault(k.strip().lower(), v.strip())
    return values


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if int(m.group(3)) != 255:
        raise AssertionError(path + ": not a picture of 8-bit samples")
    return int(m.group(1)), int(m.group(2)), data[m.end():]


def ok_button(x, box, folder):
    """Centre of a message box's only button, the lowest thing drawn in the box, from a
    picture of the box; None until it is drawn."""
    geo = x.geometry(box)
    if not geo:
        return None
    ppm = os.path.join(folder, f"box-{box}.ppm")
    res = subprocess.run(["import", "-window", str(box), "-depth", "8", "ppm:" + ppm], env=x.env,
                         capture_output=True, timeout=30)
    if res.returncode != 0:
        return None
    w, h, px = read_ppm(ppm)
    counts = {}
    for i in range(0, len(px), 3):
        counts[px[i:i + 3]] = counts.get(px[i:i + 3], 0) + 1
    bg = max(counts, key=counts.get)

    def ink(x_, y_):
        i = (y_ * w + x_) * 3
        return max(abs(px[i + c] - bg[c]) for c in range(3)) > 24

    # The outermost pixels may be a frame line.
    inner = range(3, w - 3)
    rows = [y_ for y_ in range(3, h - 3) if any(ink(x_, y_) for x_ in inner)]
    if not rows:
        return None
    bottom = top = rows[-1]
    while top - 1 in rows:
        top -= 1
    if bottom - top < 14:
        return None
    xs = [x_ for x_ in inner if any(ink(x_, y_) for y_ in range(top, bottom + 1))]
    return geo[0] + (min(xs) + max(xs)) // 2, geo[1] + (top + bottom) // 2


# --- pictures: bytes, so that a test may also cut or damage them before writing ----------

def bmp_bytes(width, height, colour_at):
    """A 24-bit bottom-up BMP; colour_at(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        body += row + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    return header + info + bytes(body)


def gif_bytes(width, height, colour_at):
    """A GIF89a of up to 256 colours, its LZW codes all 9 bits wide (a clear code comes before
    the table would grow)."""
    return animated_gif_bytes(width, height, [colour_at], None)


def animated_gif_bytes(width, height, frames, delays_cs, loops=0):
    """A GIF89a of whole-picture frames sharing one palette; frames are colour_at functions,
    delays_cs their delays in hundredths of a second (None: no delays at all); loops is the
    NETSCAPE2.0 loop count (0 for ever, None for no loop extension)."""
    colours, pictures = [], []
    for colour_at in frames:
        indices = []
        for y in range(height):
            for x in range(width):
                c = colour_at(x, y)
                if c not in colours:
                    colours.append(c)
                indices.append(colours.index(c))
        pictures.append(indices)
    if len(colours) > 256:
        raise ValueError("more than 256 colours")
    palette = b"".join(bytes(c) for c in colours) + bytes(3 * (256 - len(colours)))
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette
    if loops is not None and len(frames) > 1:
        out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", loops) + b"\x00"
    for k, indices in enumerate(pictures):
        if delays_cs is not None:
            out += b"\x21\xf9\x04\x00" + struct.pack("<H", delays_cs[k]) + b"\x00\x00"
        out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + _lzw9(indices) + b"\x00"
    return out + b";"


def _lzw9(indices):
    """Sub-blocks of 9-bit LZW codes that never grow the table: a clear code every 200."""
    codes = []
    for i in range(0, len(indices), 200):
        codes.append(256)
        codes.extend(indices[i:i + 200])
    codes.append(257)
    bits, nbits, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    return b"".join(bytes((len(data[i:i + 255]),)) + bytes(data[i:i + 255])
                    for i in range(0, len(data), 255))


def png_bytes(width, height, colour_at):
    """An 8-bit RGB PNG in one IDAT chunk, no filter."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(colour_at(x, y)) for x in range(width))
                   for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg_bytes(width, height, shade_at, before_frame=b"", before_scan=b"", after_scan=b""):
    """A baseline greyscale JPEG whose 8 x 8 blocks are each one flat shade, shade_at(bx, by)
    giving 0..255 for the block at (bx, by): only the blocks' mean values are coded (a table of
    8s, every other coefficient zero), so each block decodes to its shade exactly. The bytes
    given go in as they are before the frame header, before the scan and after it."""
    def segment(marker, body):
        return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body
    tables = segment(0xDB, b"\x00" + bytes([8] * 64))
    frame = segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    # The mean's table: categories 0..11, each code four bits; the rest's: end of block, "0".
    huffman = (segment(0xC4, b"\x00" + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12))) +
               segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00"))
    scan = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    bits, previous = [], 0
    for by in range((height + 7) // 8):
        for bx in range((width + 7) // 8):
            mean = max(-128, min(127, shade_at(bx, by) - 128))
            diff, previous = mean - previous, mean
            size = abs(diff).bit_length()
            bits += [int(b) for b in format(size, "04b")]
            if size:
                bits += [int(b) for b in format(diff if diff > 0 else diff + (1 << size) - 1,
                                                "0%db" % size)]
            bits.append(0)  # end of block
    bits += [1] * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        data.append(int("".join(map(str, bits[i:i + 8])), 2))
        if data[-1] == 0xFF:
            data.append(0)
    return (b"\xff\xd8" + before_frame + tables + frame + before_scan + huffman + scan +
            bytes(data) + after_scan + b"\xff\xd9")


def write_file(path, data):
    """Writes the bytes to path (str or bytes) and gives path back."""
    with open(path, "wb") as f:
        f.write(data)
    return path


def write_bmp(path, width, height, colour_at):
    return write_file(path, bmp_bytes(width, height, colour_at))


def write_gif(path, width, height, colour_at):
    return write_file(path, gif_bytes(width, height, colour_at))


def write_animated_gif(path, width, height, frames, delays_cs, loops=0):
    return write_file(path, animated_gif_bytes(width, height, frames, delays_cs, loops))


class Messages:
    """The message boxes a zuna process announces on its standard error (ZUNA_ECHO_MESSAGES),
    read without blocking: the editor that zuna starts may hold the pipe open after zuna has
    ended."""

    def __init__(self, proc):
        self.fd = proc.stderr.fileno()
        os.set_blocking(self.fd, False)
        self.data = b""

    def shown(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except (BlockingIOError, OSError):
                break
            if not chunk:
                break
            self.data += chunk
        # A record ends at the first line feed that does not end a CR LF inside the message.
        text = self.data.decode("utf-8", "replace")
        return re.findall(r"^zuna message ((?:[^\n]|(?<=\r)\n)*)\n", text, re.M)


def stop(proc):
    """Kills a process if it still runs and releases its pipes."""
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    for f in (proc.stdout, proc.stderr):
        if f:
            f.close()


def wait_for(predicate, timeout, what):
    deadline = time.time() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError("timed out: " + what)
        time.sleep(0.05)


def wait_exit(proc, timeout=10):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError("process did not end")


class SessionTest(unittest.TestCase):
    """A test case with a fresh X session and install for each test."""

    wm = True
    screen = (1024, 768)

    def setUp(self):
        self.x = XSession(*self.screen, wm=self.wm)
        self.addCleanup(self.x.close)
        self.app = Install(self.x)

    def wait_window(self, name, timeout=15):
        """The first window bearing the caption, once there is one (mapped or not). Qt gives a
        keep-above window a new X window when it shows it again: after a hide and show, look
        the window up again (wait_shown)."""
        return wait_for(lambda: self.x.windows_named(name), timeout, "window " + name)[0]

    def wait_mapped(self, wid, timeout=30):
        """Waits until the window manager has managed the window (WM_STATE Normal) and the
        window is mapped on the screen."""
        # Generous: two sessions once timed out here at the same moment, as if the machine
        # itself had stalled; a window that never maps still fails, with the state of things.
        try:
            return wait_for(lambda: self.x.wm_state(wid) == "Normal" and self.x.viewable(wid),
                            timeout, "window mapped")
        except AssertionError as e:
            raise AssertionError(f"{e}\n{self.x.describe(wid)}") from None

    def wait_shown(self, name, timeout=30):
        """The window bearing the caption once one is managed and mapped, looked up afresh at
        every look (see wait_window)."""
        def shown():
            for wid in self.x.windows_named(name):
                if self.x.wm_state(wid) == "Normal" and self.x.viewable(wid):
                    return wid
            return None
        try:
            return wait_for(shown, timeout, "window " + name + " shown")
        except AssertionError as e:
            ids = self.x.windows_named(name)
            raise AssertionError(f"{e}\n{self.x.describe(ids[0] if ids else 0)}") from None

    def close_mascot(self, proc):
        """Closes a mascot as the end of a session does (its closing procedure runs)."""
        proc.send_signal(signal.SIGTERM)
        return wait_exit(proc)

    def dismiss_message(self, title="Zuna", timeout=15):
        """Presses OK on the message box with that title. A click, not a key: Qt gives a key
        to the window it last saw focused, and drops it while that is still the window the
        box blocks."""
        wid = self.wait_window(title, timeout)
        self.wait_mapped(wid)
        cx, cy = wait_for(lambda: ok_button(self.x, wid, self.x.tmp), 10, "OK button of " + title)
        self.x.run(["xdotool", "mousemove", str(cx), str(cy), "click", "1"])
        wait_for(lambda: wid not in self.x.windows_named(title), 10, "message box closed")
        return wid
