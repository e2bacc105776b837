#!/usr/bin/env python3
"""Runs zuna's benchmarks and prints each figure beside its peer's, from the same run.

    bench.py BUILD_DIR PICTURES_DIR [--long] [--only outline,startup,memory,cpu,switch]

Every X measurement runs on a private Xvfb with openbox, as the end-to-end tests do."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import threading
import time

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


def mapwatch(session, args, argv, match=None, keep=False, timeout=20):
    cmd = [os.path.join(args.build, "bench", "zuna-bench-mapwatch"), "--timeout", str(timeout)]
    if match:
        cmd += ["--match", match]
    if keep:
        cmd.append("--keep")
    res = subprocess.run(cmd + ["--"] + argv, env=session.env, capture_output=True, text=True,
                         timeout=timeout + 10)
    if res.returncode != 0:
        raise RuntimeError(f"{argv[0]}: {res.stderr.strip()}")
    parts = res.stdout.split()
    if keep:
        session.pids.append(int(parts[1]))
        return float(parts[0]), int(parts[1])
    return float(parts[0])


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
    s = XSession()
    try:
        teddy = shutil.which("xteddy") or "/usr/games/xteddy"
        for _ in range(runs):
            app = s.install(args.run_dir)
            times["a"].append(mapwatch(s, args, [os.path.join(app, "zuna")], match="zuna"))
            app = s.install(args.run_dir)
            times["b"].append(mapwatch(s, args, [os.path.join(app, "zuna"),
                                                 os.path.join(pics, "fig1024.png")], match="zuna"))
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
    return table(f"Start-up: exec to first map, ms ({runs} runs each, interleaved)",
          ["program", "median", "min", "max", "over the floor"], rows)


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

    def zuna_mode(mode):
        return lambda s: wait_ready(s, args, s.install(args.run_dir, f"[ズナ1]\r\nmove={mode}\r\n"))

    def oneko(s):
        exe = shutil.which("oneko") or "/usr/games/oneko"
        return mapwatch(s, args, [exe], keep=True)[1]

    jobs = {"zuna mode 1 (こそこそ)": zuna_mode(1), "zuna mode 4 (くるくる)": zuna_mode(4), "oneko": oneko}
    threads = [threading.Thread(target=measure, args=(k, f)) for k, f in jobs.items()]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    rows = []
    for k in jobs:
        r = results.get(k)
        if isinstance(r, Exception) or r is None:
            rows.append([k, f"failed: {r}", "", ""])
            continue
        cpu, x, wall = r
        rows.append([k, f"{cpu:.2f}", f"{100 * cpu / wall:.3f} %", f"{x:.2f}"])
    return table(f"CPU over {duration} s (utime+stime from /proc/PID/stat, each on its own Xvfb)",
          ["program", "CPU s", "of one core", "its X server's CPU s"], rows)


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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("pictures")
    p.add_argument("--long", action="store_true", help="the 10-minute memory run")
    p.add_argument("--only", default="outline,startup,memory,cpu,switch,animation")
    p.add_argument("--runs", type=int, default=11)
    p.add_argument("--cpu-seconds", type=int, default=60)
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    args.pictures = os.path.abspath(args.pictures)
    args.run_dir = os.path.join(args.build, "run")
    args.work = tempfile.mkdtemp(prefix="zuna-bench-work-")
    only = args.only.split(",")
    try:
        for name, job in (("outline", run_outline), ("switch", run_switch), ("startup", run_startup),
                          ("memory", run_memory)):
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
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


if __name__ == "__main__":
    main()
