#!/usr/bin/env python3
"""Runs zuna's benchmarks and prints each figure beside its peer's, from the same run.

    bench.py BUILD_DIR PICTURES_DIR [--long]
             [--only outline,startup,numbering,memory,peaks,cpu,ticks,switch,animation]
             [--zuna EXECUTABLE]

Every X measurement runs on a private Xvfb with openbox, as the end-to-end tests do."""

import argparse
import json
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

# The end-to-end harness's picture writers serve the benchmark's pictures too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import zunatest  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")


class XSession:
    """A private X display (Xvfb) with the openbox window manager."""

    def __init__(self, width=1024, height=768):
        self.tmp = tempfile.mkdtemp(prefix="zuna-bench-")
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), XDG_RUNTIME_DIR=runtime,
                        HOME=self.tmp, LANG="C.UTF-8", ZUNA_ECHO_MESSAGES="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.time() + 15
        while time.time() < deadline:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 capture_output=True, text=True).stdout
            if "window id" in out:
                break
            time.sleep(0.05)
        self.pids = []

    def install(self, run_dir, ini=None):
        """A fresh copy of the run folder, with an optional settings file."""
        d = tempfile.mkdtemp(prefix="app-", dir=self.tmp)
        shutil.copytree(run_dir, d, dirs_exist_ok=True)
        if ini is not None:
            with open(os.path.join(d, "zuna.ini"), "w", encoding="utf-8") as f:
                f.write(ini)
        return d

    def close(self):
        for pid in self.pids:
            try:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        for p in (self.wm, self.xvfb):
            p.kill()
            p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


def mapwatch(session, args, argv, match=None, keep=False, timeout=20, steps=False):
    """Milliseconds from exec to the first map (with keep, also the process id; with steps,
    also the start-up steps the program printed, as (name, milliseconds after exec))."""
    cmd = [os.path.join(args.build, "bench", "zuna-bench-mapwatch"), "--timeout", str(timeout)]
    if match:
        cmd += ["--match", match]
    if keep:
        cmd.append("--keep")
    env = session.env
    if steps:
        cmd.append("--clock")
        env = dict(env, ZUNA_STARTUP_STEPS="1")
    res = subprocess.run(cmd + ["--"] + argv, env=env, capture_output=True, text=True,
                         timeout=timeout + 10)
    if res.returncode != 0:
        raise RuntimeError(f"{argv[0]}: {res.stderr.strip()}")
    parts = res.stdout.split()
    if keep:
        session.pids.append(int(parts[1]))
        return float(parts[0]), int(parts[1])
    if steps:
        start = float(parts[1])
        marks = [(line[len("zuna step "):].rsplit(" ", 1)[0], float(line.rsplit(" ", 1)[1]) - start)
                 for line in res.stderr.splitlines() if line.startswith("zuna step ")]
        return float(parts[0]), marks
    return float(parts[0])


def step_rows(runs):
    """The median length of each start-up step over the runs [(map_ms, [(name, ms)])]: from exec
    to main, from each mark to the next, and from the last mark before the map to the map."""
    names, lengths = [], {}
    for map_ms, marks in runs:
        prev_name, prev = "exec", 0.0
        for name, t in marks + [("first map", map_ms)]:
            key = f"{prev_name} → {name}" if name in ("main", "first map") else name
            if key not in lengths:
                names.append(key)
                lengths[key] = []
            lengths[key].append(t - prev)
            prev_name, prev = name, t
    return [[k, f"{statistics.median(v):.2f}", f"{min(v):.2f}", f"{max(v):.2f}"] for k, v in
            ((k, lengths[k]) for k in names)]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def smaps(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                values[parts[0][:-1]] = int(parts[1])
    return values


def table(title, header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    lines = [f"\n## {title}\n",
             "| " + " | ".join(str(h).ljust(w) for h, w in zip(header, widths)) + " |",
             "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    for r in rows:
        lines.append("| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |")
    return "\n".join(lines) + "\n"


def run_outline(args):
    out = os.path.join(args.work, "outline.json")
    subprocess.run([os.path.join(args.build, "bench", "zuna-bench-outline"), "--benchmark_min_time=0.2",
                    f"--benchmark_out={out}", "--benchmark_out_format=json"], check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, XDG_RUNTIME_DIR=args.work))
    with open(out) as f:
        data = {b["name"]: b for b in json.load(f)["benchmarks"]}
    rows = []
    for fig in ("blob", "ragged", "limit"):
        for n in (256, 1024, 4096):
            t = data[f"tracer/{fig}/{n}"]
            tr = data[f"tracer+region/{fig}/{n}"]
            q = data[f"qt-mask/{fig}/{n}"]
            rows.append([f"{fig} {n}²", f"{t['real_time']:.1f}", f"{tr['real_time']:.1f}",
                         f"{q['real_time']:.1f}", f"{q['real_time'] / tr['real_time']:.1f}x",
                         int(t["vertices"]), int(t["moves"]), f"{t['reads_per_step']:.2f}"])
    return table("Outline: tracer + region against Qt's mask of the background (µs)",
          ["figure", "tracer", "tracer+region", "Qt mask+region", "ratio", "vertices", "moves",
           "reads/step"], rows)


def run_startup(args):
    runs = args.runs
    pics = args.pictures
    times = {k: [] for k in ("a", "b", "c", "d")}
    steps = {"a": [], "b": []}
    s = XSession()
    try:
        teddy = shutil.which("xteddy") or "/usr/games/xteddy"
        # One install for the settings-mode starts, started once before the measured runs: a
        # mascot started again finds its settings written (the very first start writes "file"
        # into a new settings file, an atomic rewrite with fsync).
        settings_app = s.install(args.run_dir)
        mapwatch(s, args, [os.path.join(settings_app, "zuna")], match="zuna")
        for _ in range(runs):
            ms, marks = mapwatch(s, args, [os.path.join(settings_app, "zuna")], match="zuna", steps=True)
            times["a"].append(ms)
            steps["a"].append((ms, marks))
            app = s.install(args.run_dir)
            ms, marks = mapwatch(s, args, [os.path.join(app, "zuna"),
                                           os.path.join(pics, "fig1024.png") + " /M=0/X=300/Y=200"],
                                 match="zuna", steps=True)
            times["b"].append(ms)
            steps["b"].append((ms, marks))
            times["c"].append(mapwatch(s, args, [os.path.join(args.build, "bench", "zuna-bench-floor")],
                                       match="zuna-bench-floor"))
            if os.path.exists(teddy):
                times["d"].append(mapwatch(s, args, [teddy, "-wm", "-F" + os.path.join(pics, "fig1024.png")]))
    finally:
        s.close()
    floor = statistics.median(times["c"])
    names = {"a": "zuna, settings mode, default picture", "b": "zuna, command line, 1024² PNG",
             "c": "bare Qt widget (the floor)", "d": "xteddy -wm, same 1024² PNG"}
    rows = []
    for k in "abcd":
        if not times[k]:
            rows.append([names[k], "not installed", "", "", ""])
            continue
        med = statistics.median(times[k])
        rows.append([names[k], f"{med:.1f}", f"{min(times[k]):.1f}", f"{max(times[k]):.1f}",
                     f"{med - floor:+.1f}"])
    text = table(f"Start-up: exec to first map, ms ({runs} runs each, interleaved)",
                 ["program", "median", "min", "max", "over the floor"], rows)
    for k in "ab":
        text += table(f"Start-up steps of {names[k]} (ms; each mark ends the step named)",
                      ["step", "median", "min", "max"], step_rows(steps[k]))
    return text


def wait_ready(session, args, app, argv_extra=(), match="zuna"):
    ms, pid = mapwatch(session, args, [os.path.join(app, "zuna"), *argv_extra], match=match, keep=True)
    return pid


def run_memory(args):
    rows = []
    s = XSession(1600, 1200)
    try:
        app = s.install(args.run_dir)
        pid = wait_ready(s, args, app)
        time.sleep(2)
        m = smaps(pid)
        rows.append(["one mascot", f"{m['Private_Dirty'] / 1024:.1f}", f"{m['Pss'] / 1024:.1f}", "", ""])
        pids = [pid] + [wait_ready(s, args, app) for _ in range(19)]
        time.sleep(3)
        ms = [smaps(p) for p in pids]
        pd = [x["Private_Dirty"] / 1024 for x in ms]
        pss = [x["Pss"] / 1024 for x in ms]
        rows.append(["twenty mascots, each", f"{statistics.median(pd):.1f} (max {max(pd):.1f})",
                     f"{statistics.median(pss):.1f}", f"{sum(pd):.1f}", f"{sum(pss):.1f}"])
    finally:
        s.close()
    return table("Memory (MB, from /proc/PID/smaps_rollup)",
          ["mascots", "private dirty", "PSS", "total private dirty", "total PSS"], rows)


def run_growth(args):
    duration = 600 if args.long else 60
    s = XSession()
    ini = ("[ズナ1]\r\nauto change=1\r\nauto change min=-1\r\nauto change folder="
           + os.path.join(args.pictures, "switch") + "\r\nmove=1\r\n")
    samples, files = [], set()
    try:
        app = s.install(args.run_dir, ini)
        pid = wait_ready(s, args, app)
        start = time.time()
        while time.time() - start < duration:
            time.sleep(5)
            samples.append(smaps(pid)["Private_Dirty"] / 1024)
            with open(os.path.join(app, "zuna.ini"), encoding="utf-8", errors="replace") as f:
                for line in f:
                    if line.lower().startswith("file="):
                        files.add(line.strip())
        alive = os.path.exists(f"/proc/{pid}")
    finally:
        s.close()
    return table(f"Memory while switching the picture at every tick ({duration} s, sampled every 5 s, MB)",
          ["first sample", "last sample", "min", "max", "growth", "pictures seen", "alive"],
          [[f"{samples[0]:.1f}", f"{samples[-1]:.1f}", f"{min(samples):.1f}", f"{max(samples):.1f}",
            f"{samples[-1] - samples[0]:+.2f}", len(files), "yes" if alive else "no"]])


def run_cpu(args):
    duration = args.cpu_seconds
    results = {}

    def measure(key, setup):
        s = XSession()
        try:
            pid = setup(s)
            time.sleep(3)
            xvfb = s.xvfb.pid
            c0, x0, t0 = cpu_seconds(pid), cpu_seconds(xvfb), time.time()
            time.sleep(duration)
            c1, x1, t1 = cpu_seconds(pid), cpu_seconds(xvfb), time.time()
            results[key] = (c1 - c0, x1 - x0, t1 - t0)
        except Exception as e:  # reported in the table
            results[key] = e
        finally:
            s.close()

    def zuna_script(switches):
        # A scripted mascot on Tamo.gif, circling round the same home as the peers.
        def setup(s):
            app = s.install(args.run_dir)
            return wait_ready(s, args, app, (os.path.join(app, "Tamo.gif") + " " + switches,),
                              match="zuna")
        return setup

    def peer(name):
        exe = os.path.join(args.build, "bench", name)
        return lambda s: mapwatch(s, args, [exe], match=name, keep=True)[1]

    def oneko(s):
        exe = shutil.which("oneko") or "/usr/games/oneko"
        return mapwatch(s, args, [exe], keep=True)[1]

    jobs = {"zuna circling (/M=4/P1=20)": zuna_script("/M=4/P1=20/X=300/Y=200"),
            "zuna sneaking (/M=1)": zuna_script("/M=1/X=300/Y=200"),
            "bare Qt widget, QWidget::move": peer("zuna-bench-qt-mover"),
            "plain xcb window, configure request": peer("zuna-bench-x-mover"),
            "oneko": oneko}
    threads = [threading.Thread(target=measure, args=(k, f)) for k, f in jobs.items()]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    plain = results.get("plain xcb window, configure request")
    rows = []
    for k in jobs:
        r = results.get(k)
        if isinstance(r, Exception) or r is None:
            rows.append([k, f"failed: {r}", "", "", "", ""])
            continue
        cpu, x, wall = r
        ratio = lambda a, b: f"{a / b:.1f}x" if b > 0 else "-"
        ok = isinstance(plain, tuple)
        rows.append([k, f"{cpu:.2f}", f"{100 * cpu / wall:.3f} %", f"{x:.2f}",
                     ratio(cpu, plain[0]) if ok else "-", ratio(x, plain[1]) if ok else "-"])
    return table(f"CPU over {duration} s (utime+stime from /proc/PID/stat, each on its own Xvfb, "
                 "all at once; ratios to the plain xcb mover)",
          ["program", "CPU s", "of one core", "its X server's CPU s", "client ratio", "X server ratio"],
          rows)


def callgrind_calls(path):
    """(instructions, {function: calls}) from a callgrind output file."""
    names, calls, total, callee = {}, {}, 0, None
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith(("fn=", "cfn=")):
                key, _, rest = line.rstrip("\n").partition("=")
                ident, _, name = rest.partition(" ")
                if name:
                    names[ident] = name
                if key == "cfn":
                    callee = names.get(ident, ident)
            elif line.startswith("calls="):
                calls[callee] = calls.get(callee, 0) + int(line[6:].split()[0])
            elif line.startswith(("summary:", "totals:")):
                total = int(line.split()[1])
    return total, calls


TICK_FUNCTIONS = ("zuna::Timer1_Timer(zuna::Form1&)", "QWidget::move(QPoint const&)", "xcb_configure_window")


def run_ticks(args):
    """Counts for one tick under callgrind (repeatable where CPU seconds are not): the
    client's instructions, X requests, waits for a reply and allocations, for the whole process
    and, for zuna, inside the tick itself."""
    seconds = 10
    results = {}

    def measure(key, argv, inside=False):
        s = XSession()
        out = os.path.join(args.work, "callgrind." + str(abs(hash(key))) + (".in" if inside else ""))
        try:
            cmd = ["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}"]
            if inside:
                cmd.append("--toggle-collect=zuna::Timer1_Timer*")
            p = subprocess.Popen(cmd + argv, env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            s.pids.append(p.pid)
            time.sleep(8)  # start-up under valgrind
            subprocess.run(["callgrind_control", "-z", str(p.pid)], capture_output=True)
            time.sleep(seconds)
            subprocess.run(["callgrind_control", "-d", str(p.pid)], capture_output=True)
            time.sleep(1)
            dumps = sorted(f for f in os.listdir(args.work) if f.startswith(os.path.basename(out) + "."))
            total, calls = callgrind_calls(os.path.join(args.work, dumps[-1]))
            ticks = next((calls[f] for f in TICK_FUNCTIONS if calls.get(f)), 0)
            results[(key, inside)] = (total, calls, ticks)
        except Exception as e:  # reported in the table
            results[(key, inside)] = e
        finally:
            s.close()

    tamo = os.path.join(args.run_dir, "Tamo.gif")
    zuna = os.path.join(args.run_dir, "zuna")
    jobs = [("zuna circling", [zuna, tamo + " /M=4/P1=20/X=300/Y=200"], False),
            ("zuna circling, inside the tick", [zuna, tamo + " /M=4/P1=20/X=300/Y=200"], True),
            ("zuna sneaking", [zuna, tamo + " /M=1/X=300/Y=200"], False),
            ("zuna sneaking, inside the tick", [zuna, tamo + " /M=1/X=300/Y=200"], True),
            ("bare Qt widget, QWidget::move", [os.path.join(args.build, "bench", "zuna-bench-qt-mover")], False),
            ("plain xcb window, configure request", [os.path.join(args.build, "bench", "zuna-bench-x-mover")],
             False)]
    threads = [threading.Thread(target=measure, args=j) for j in jobs]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    rows = []
    for key, _, inside in jobs:
        r = results.get((key, inside))
        if isinstance(r, Exception) or r is None or not r[2]:
            rows.append([key, f"failed: {r}" if not isinstance(r, tuple) else "no ticks", "", "", "", "", ""])
            continue
        total, calls, ticks = r
        per = lambda *names: f"{sum(calls.get(n, 0) for n in names) / ticks:.2f}"
        rows.append([key, ticks, f"{total / ticks:.0f}",
                     per("xcb_send_request", "xcb_send_request_with_fds"),
                     per("xcb_wait_for_reply", "xcb_wait_for_reply64"),
                     per("malloc", "calloc", "realloc"),
                     per("QBackingStore::flush(QRegion const&, QWindow*, QPoint const&)")])
    return table(f"One tick under callgrind ({seconds} s; whole process unless inside the tick)",
                 ["program", "ticks", "instructions/tick", "X requests/tick", "reply waits/tick",
                  "allocations/tick", "backing-store flushes/tick"], rows)


def run_animation(args):
    """Loading a 30-frame 256² GIF; then, side by side on separate X servers, the CPU of a
    120 × 140 mascot animating at 10 frames a second against a still picture moving (mode 4),
    and the animated mascot's memory, sampled every 5 s."""
    res = subprocess.run([os.path.join(args.build, "bench", "zuna-bench-animation"), "--runs", "15",
                          os.path.join(args.pictures, "anim256.gif")],
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=args.work),
                         capture_output=True, text=True, timeout=300)
    text = ("\n## Animation: loading and outlining a 30-frame 256² GIF (median ms)\n\n```\n"
            + res.stdout.rstrip() + "\n" + (res.stderr if res.returncode else "") + "```\n")
    duration = 600 if args.long else args.cpu_seconds
    anim = os.path.join(args.pictures, "anim120x140.gif")
    jobs = {"animating, 10 frames/s, still (mode 0)": f"move=0\r\nanimate=1\r\nfile={anim}\r\n",
            "animating, 10 frames/s, and moving (mode 4)": f"move=4\r\nanimate=1\r\nfile={anim}\r\n",
            "still picture, moving (mode 4)": f"move=4\r\nfile={anim}\r\n",
            "still picture, still (mode 0)": f"move=0\r\nfile={anim}\r\n"}
    results = {}

    def measure(key, ini):
        s = XSession()
        try:
            pid = wait_ready(s, args, s.install(args.run_dir, "[ズナ1]\r\n" + ini))
            time.sleep(3)
            c0, x0, t0 = cpu_seconds(pid), cpu_seconds(s.xvfb.pid), time.time()
            memory = []
            while time.time() - t0 < duration:
                time.sleep(5)
                memory.append(smaps(pid)["Private_Dirty"] / 1024)
            c1, x1, t1 = cpu_seconds(pid), cpu_seconds(s.xvfb.pid), time.time()
            results[key] = (c1 - c0, x1 - x0, t1 - t0, memory)
        except Exception as e:  # reported in the table
            results[key] = e
        finally:
            s.close()

    threads = [threading.Thread(target=measure, args=kv) for kv in jobs.items()]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    rows = []
    base = results.get("still picture, moving (mode 4)")
    for k in jobs:
        r = results.get(k)
        if isinstance(r, Exception) or r is None:
            rows.append([k, f"failed: {r}", "", "", "", ""])
            continue
        cpu, x, wall, mem = r
        ratio = f"{cpu / base[0]:.2f}x" if isinstance(base, tuple) and base[0] > 0 else ""
        rows.append([k, f"{cpu:.2f}", f"{100 * cpu / wall:.3f} %", ratio, f"{x:.2f}",
                     f"{mem[0]:.1f} → {mem[-1]:.1f} (min {min(mem):.1f}, max {max(mem):.1f})"])
    return text + table(
        f"Animation: CPU and memory over {duration} s, side by side, each on its own Xvfb",
        ["120 × 140 mascot", "CPU s", "of one core", "against still moving", "X server CPU s",
         "private dirty MB, first → last sample"], rows)


def run_switch(args):
    s = XSession(2560, 1600)
    try:
        res = subprocess.run([os.path.join(args.build, "bench", "zuna-bench-switch"), "--runs", "15",
                              os.path.join(args.pictures, "photo1920.jpg"),
                              os.path.join(args.pictures, "figure512.gif")],
                             env=s.env, capture_output=True, text=True, timeout=300)
    finally:
        s.close()
    text = "\n## Picture switch: the stages of Make_Rgn (median ms)\n\n```\n" + res.stdout.rstrip() + "\n"
    if res.returncode != 0:
        text += res.stderr.rstrip() + "\n"
    return text + "```\n"


def hostile_gif(screen_w, screen_h, image_w, image_h):
    """A GIF whose screen is screen_w x screen_h and whose first image claims image_w x image_h,
    over a body of a few bytes."""
    return (b"GIF89a" + struct.pack("<HHBBB", screen_w, screen_h, 0, 0, 0) + b"," +
            struct.pack("<HHHHB", 0, 0, image_w, image_h, 0) + b"\x08\x02\x4c\x01\x00;")


def comment_gif(comment_bytes):
    """A 40 x 48 GIF that shows (a block on white) behind a comment of comment_bytes bytes."""
    w, h = 40, 48
    indices = bytes(1 if 4 <= x < w - 4 and h // 3 <= y < h - 4 else 0 for y in range(h) for x in range(w))
    image = zunatest._lzw9(indices)
    palette = bytes((255, 255, 255, 200, 30, 30)) + bytes(3 * 254)
    chunk = b"\xff" + b"c" * 255
    comment = b"\x21\xfe" + chunk * (comment_bytes // 255) + b"\0"
    return (b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + palette + comment + b"," +
            struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x08" + image + b"\0;")


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def peak_row(label, size, pixels, outcome, peak, floor_kb):
    decoded_mb = pixels * 4 / 1024 ** 2
    ratio = f"{(peak - floor_kb) / 1024 / decoded_mb:.2f}" if peak and decoded_mb >= 1 else ""
    if size < 1024:
        size_text = f"{size} B"
    elif size < 1024 ** 2:
        size_text = f"{size / 1024:.0f} KB"
    else:
        size_text = f"{size / 1024 ** 2:.0f} MB"
    return [label, size_text, f"{decoded_mb:.1f}", outcome, f"{peak / 1024:.0f}" if peak else "?",
            f"{(peak - floor_kb) / 1024:+.0f}" if peak else "", ratio]


def run_peaks(args):
    """Peak resident memory (VmHWM) of one mascot per picture, from start to its window shown
    (or its message), against the decoded picture at four bytes a pixel."""
    hostile = os.path.join(args.work, "hostile")
    os.makedirs(hostile, exist_ok=True)
    made = {
        "screen32764x64-claims30000.gif": hostile_gif(32764, 64, 32764, 30000),
        "screen32764x64-claims8000.gif": hostile_gif(32764, 64, 32764, 8000),
        "comment64MB.gif": comment_gif(64 * 1024 * 1024),
    }
    for name, data in made.items():
        with open(os.path.join(hostile, name), "wb") as f:
            f.write(data)
    cases = [
        ("Tamo.gif (default picture)", os.path.join(args.run_dir, "Tamo.gif"), 120 * 140),
        ("5790² PNG, RGBA", os.path.join(args.pictures, "big5790.png"), 5790 * 5790),
        ("5790² PNG, colour table", os.path.join(args.pictures, "big5790-palette.png"), 5790 * 5790),
        ("GIF 32764×64 claiming ×30000", os.path.join(hostile, "screen32764x64-claims30000.gif"), 32764 * 64),
        ("GIF 32764×64 claiming ×8000", os.path.join(hostile, "screen32764x64-claims8000.gif"), 32764 * 64),
        ("GIF 40×48 with a 64 MB comment", os.path.join(hostile, "comment64MB.gif"), 40 * 48),
    ]
    rows = []
    s = XSession(1600, 1200)
    try:
        floor = mapwatch(s, args, [os.path.join(args.build, "bench", "zuna-bench-floor")],
                         match="zuna-bench-floor", keep=True)[1]
        time.sleep(1)
        floor_kb = peak_kb(floor)
        rows.append(["bare Qt widget (the floor)", "", "", "shown", f"{floor_kb / 1024:.0f}", "", ""])
        for label, path, pixels in cases:
            proc = subprocess.Popen([args.zuna, path, "/M=0"], env=s.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE)
            os.set_blocking(proc.stderr.fileno(), False)
            started, outcome, err = time.time(), "nothing in 60 s", b""
            while time.time() - started < 60 and proc.poll() is None:
                err += proc.stderr.read() or b""
                if b"zuna message" in err:
                    outcome = "message"
                    break
                shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ズナ$"],
                                       env=s.env, capture_output=True, text=True).stdout.split()
                if shown:
                    outcome = "shown"
                    break
                time.sleep(0.02)
            seconds = time.time() - started
            # The backing store comes with the first paint after the map: wait until the peak
            # holds still.
            last, deadline = peak_kb(proc.pid), time.time() + 10
            while time.time() < deadline:
                time.sleep(0.5)
                now = peak_kb(proc.pid)
                if now is None or now == last:
                    break
                last = now
            if proc.poll() is not None:
                outcome = f"ended ({proc.returncode})"
            proc.kill()
            proc.wait()
            rows.append(peak_row(label, os.path.getsize(path), pixels, f"{outcome} ({seconds:.2f} s)",
                                 last, floor_kb))
        # Switching between two large pictures at every tick: the old picture and its backing
        # store must be gone before the next one is decoded.
        folder = os.path.join(args.pictures, "bigswitch")
        ini = ("[ズナ1]\r\nmove=1\r\nfile=" + os.path.join(args.run_dir, "Tamo.gif") +
               "\r\nauto change=1\r\nauto change min=-1\r\nauto change folder=" + folder + "\r\n")
        app = s.install(args.run_dir, ini)
        shutil.copy(args.zuna, os.path.join(app, "zuna"))
        proc = subprocess.Popen([os.path.join(app, "zuna")], env=s.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(15)
        alive = proc.poll() is None
        last = peak_kb(proc.pid) if alive else None
        proc.kill()
        proc.wait()
        files = [os.path.join(folder, n) for n in sorted(os.listdir(folder))]
        rows.append(peak_row("two 5790² GIFs, switching at every tick for 15 s",
                             max(os.path.getsize(f) for f in files), 5790 * 5790,
                             "switching" if alive else "ended", last, floor_kb))
    finally:
        s.close()
    return table("Peak memory per picture (MB, VmHWM from start to the window shown or the message)",
          ["picture", "file", "decoded (4 B/px)", "outcome", "peak", "over the floor",
           "over the floor ÷ decoded"], rows)


def xtrace_display(session):
    """A display that xtrace relays to the session's, and the file it writes every request to;
    its number is claimed with a lock file, as X servers claim theirs."""
    for number in range(900, 1000):
        lock = f"/tmp/.X{number}-lock"
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(fd, f"{os.getpid():10d}\n".encode())
        os.close(fd)
        trace = os.path.join(session.tmp, f"trace-{number}.txt")
        relay = subprocess.Popen(["xtrace", "-n", "-k", "-d", session.env["DISPLAY"], "-D",
                                  f":{number}", "-o", trace], env=session.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{number}") and time.time() < deadline:
            time.sleep(0.02)
        return f":{number}", trace, relay, lock
    raise RuntimeError("no free display number for xtrace")


def held_requests(trace):
    """The requests a traced client sent between GrabServer and UngrabServer, by name."""
    held, inside = {}, False
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^\d+:<:[0-9a-f]+:\s*\d+: Request\(\d+\): (\w+)", line)
            if not m:
                continue
            if m.group(1) == "GrabServer":
                inside = True
            elif m.group(1) == "UngrabServer":
                return held
            elif inside:
                held[m.group(1)] = held.get(m.group(1), 0) + 1
    return None


def root_children(session):
    out = subprocess.run(["xwininfo", "-root", "-children"], env=session.env, capture_output=True,
                         text=True).stdout
    return len(out.split("children:")[1].strip().splitlines()) if "children:" in out else 0


def start_numbered(session, app, display=None):
    """Starts a numbered mascot and waits until its start-up is over: (process, its step marks,
    its figures)."""
    log = os.path.join(session.tmp, f"steps-{len(session.pids)}.txt")
    env = dict(session.env, ZUNA_STARTUP_STEPS="1")
    if display:
        # xtrace relays no file descriptors, which Qt's shared-memory images need.
        env.update(DISPLAY=display, QT_XCB_NO_MITSHM="1")
    with open(log, "w") as err:
        proc = subprocess.Popen([os.path.join(app, "zuna")], env=env, stdout=subprocess.DEVNULL,
                                stderr=err)
    session.pids.append(proc.pid)
    marks, figures, deadline = {}, {}, time.time() + 60
    while "Form_Load" not in marks:
        if time.time() > deadline or proc.poll() is not None:
            raise RuntimeError(f"mascot {len(session.pids)} did not start")
        time.sleep(0.01)
        with open(log) as f:
            for line in f:
                if line.startswith("zuna step "):
                    name, t = line[len("zuna step "):].rsplit(" ", 1)
                    marks[name] = float(t)
                elif line.startswith("zuna figure "):
                    name, v = line[len("zuna figure "):].rsplit(" ", 1)
                    figures[name] = float(v)
    return proc, marks, figures


def run_numbering(args):
    """The numbering's hold of the X server. Twenty mascots started one after another beside 0,
    50 and 200 other windows (openbox frames each); for the 1st and the 20th start: how long the
    mascot held the server (its own marks), the longest round trip another client made meanwhile
    (stallwatch), and the requests the mascot sent while it held it (counted through xtrace in a
    second pass of the same starts, since the relay slows them)."""
    sections = "".join(f"[ズナ{n}]\r\nmove=0\r\nleft={(n % 10) * 1200}\r\ntop={(n // 10) * 3000 + 600}\r\n"
                       for n in range(1, 21))
    rows = []
    for windows in (0, 50, 200):
        figures = {}
        for traced in (False, True):
            s = XSession()
            try:
                many = subprocess.Popen([os.path.join(args.build, "bench", "zuna-bench-windows"),
                                         str(windows)], env=s.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
                many.stdout.readline()
                watch = subprocess.Popen([os.path.join(args.build, "bench", "zuna-bench-stallwatch")],
                                         env=s.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         text=True)
                watch.stdout.readline()
                app = s.install(args.run_dir, sections)
                shutil.copy(args.zuna, os.path.join(app, "zuna"))
                for k in range(1, 21):
                    if k in (1, 20):
                        figures[(k, "top")] = root_children(s)
                    if traced and k in (1, 20):
                        display, trace, relay, lock = xtrace_display(s)
                        start_numbered(s, app, display)
                        relay.terminate()
                        relay.wait()
                        os.unlink(lock)
                        figures[(k, "xtrace")] = held_requests(trace)
                    else:
                        _, marks, own = start_numbered(s, app)
                        if not traced:
                            figures[(k, "marks")] = marks, own
                watch.stdin.close()
                many.stdin.close()
                stalls = [tuple(map(float, line.split())) for line in watch.stdout]
                if not traced:
                    figures["stalls"] = stalls
                for p in (many, watch):
                    p.wait()
            finally:
                s.close()
        for k in (1, 20):
            marks, own = figures[(k, "marks")]
            grabbed = marks.get("server grabbed", marks["system metrics"])
            released = marks["window search"]
            stall = max([e - b for b, e in figures["stalls"] if b <= released and e >= grabbed],
                        default=0.0)
            held = figures.get((k, "xtrace")) or {}
            total = sum(held.values())
            props = held.get("GetProperty", 0)
            own_count = own.get("requests while grabbed")
            rows.append([str(windows), str(k), f"{released - grabbed:.2f}", f"{stall:.2f}",
                         str(total), str(props), "—" if own_count is None else f"{own_count:.0f}",
                         f"{total / max(1, figures[(k, 'top')]):.1f}"])
    return table("Numbering: the X server held by one start (ms; requests while held)",
                 ["other windows", "k-th mascot", "held (own marks)", "longest other round trip",
                  "requests (xtrace)", "of which GetProperty", "requests (own count)",
                  "requests per root child"], rows)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("pictures")
    p.add_argument("--long", action="store_true", help="the 10-minute memory run")
    p.add_argument("--only", default="outline,startup,numbering,memory,peaks,cpu,ticks,switch,animation")
    p.add_argument("--zuna", help="the zuna executable to measure (default: BUILD/run/zuna)")
    p.add_argument("--runs", type=int, default=11)
    p.add_argument("--cpu-seconds", type=int, default=60)
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    args.pictures = os.path.abspath(args.pictures)
    args.run_dir = os.path.join(args.build, "run")
    args.zuna = os.path.abspath(args.zuna) if args.zuna else os.path.join(args.run_dir, "zuna")
    args.work = tempfile.mkdtemp(prefix="zuna-bench-work-")
    only = args.only.split(",")
    try:
        for name, job in (("outline", run_outline), ("switch", run_switch), ("startup", run_startup),
                          ("numbering", run_numbering), ("memory", run_memory), ("peaks", run_peaks)):
            if name in only:
                print(job(args), end="", flush=True)
        # The growth and CPU runs take a minute or more each and measure separate X servers:
        # they run side by side.
        long_jobs = [job for name, job in (("memory", run_growth), ("cpu", run_cpu),
                                           ("animation", run_animation)) if name in only]
        outputs = {}
        threads = [threading.Thread(target=lambda j=job: outputs.__setitem__(j, j(args))) for job in long_jobs]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for job in long_jobs:
            print(outputs.get(job, f"\n{job.__name__} failed\n"), end="")
        # Under valgrind, after the CPU run: its load would weigh on the CPU figures.
        if "ticks" in only:
            print(run_ticks(args), end="", flush=True)
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


if __name__ == "__main__":
    main()
