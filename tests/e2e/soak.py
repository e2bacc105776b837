#!/usr/bin/env python3
"""Soak run of the real zuna, by hand (not a ctest test): one mascot in motion mode 1 switches
its picture at every tick among ten pictures for a long time (30 minutes unless told), while
this script samples its memory, its open files and the X resources of its client.

    python3 tests/e2e/soak.py --run-dir build/run --tools build/tests/tools [--minutes 30]

It passes when the mascot still runs at the end and closes cleanly, showed no message, kept
switching, its resident memory after the first minute stays within a small band, and none of
its X resources (windows, pixmaps, GCs, ... and their bytes, from xrestop) piles up. The
figures go to standard output and, with --report, to a JSON file."""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# Growth allowed after the first minute before it counts as a leak.
RSS_BAND_KB = 8 * 1024
X_COUNT_SLACK = 2
X_BYTES_SLACK = 256 * 1024


def ensure_xrestop():
    if shutil.which("xrestop"):
        return
    print("soak: installing xrestop", flush=True)
    apt = ["apt-get", "install", "-y", "xrestop"]
    if subprocess.run(apt, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(apt, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not shutil.which("xrestop"):
        sys.exit("soak: xrestop is missing and could not be installed")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--run-dir", default=os.environ.get("ZUNA_RUN_DIR", ""))
    ap.add_argument("--tools", default=os.environ.get("ZUNA_TEST_TOOLS", ""))
    ap.add_argument("--sample", type=float, default=10.0, help="seconds between memory samples")
    ap.add_argument("--report", help="write the figures to this JSON file")
    opts = ap.parse_args()
    if not opts.run_dir or not opts.tools:
        sys.exit("soak: give --run-dir (zuna's run folder) and --tools (the test tools' folder)")
    os.environ["ZUNA_RUN_DIR"] = os.path.abspath(opts.run_dir)
    os.environ["ZUNA_TEST_TOOLS"] = os.path.abspath(opts.tools)
    ensure_xrestop()

    sys.path.insert(0, HERE)
    import hostile_util as hu
    import zunatest as zt

    x = zt.XSession()
    try:
        return soak(x, zt.Install(x), opts, hu, zt)
    finally:
        x.close()


def soak(x, app, opts, hu, zt):
    folder = os.path.join(x.tmp, "pictures")
    os.mkdir(folder)
    colours = [(200, 30, 30), (30, 160, 30), (30, 30, 200), (180, 140, 0), (150, 0, 150),
               (0, 140, 140), (90, 60, 20), (240, 120, 0), (60, 60, 60), (120, 120, 240)]
    widths = {}
    for i, colour in enumerate(colours):
        w = 40 + 4 * i
        h = 48 + 2 * i
        writer, ext = (zt.gif_bytes, "gif") if i % 2 == 0 else (zt.bmp_bytes, "bmp")
        path = zt.write_file(os.path.join(folder, f"p{i}.{ext}"), writer(w, h, hu.figure(w, h, colour)))
        widths[w] = path
    first = widths[40]
    app.write_ini(f"[ズナ1]\nfile={first}\nmove= 1\nauto change=1\nauto change min=-1\n"
                  f"auto change folder={folder}\n")

    messages = []
    proc = app.start()

    def read_stderr():
        for line in proc.stderr:
            if line.startswith("zuna message"):
                messages.append(line.rstrip("\n"))
    reader = threading.Thread(target=read_stderr, daemon=True)
    reader.start()

    zt.wait_for(lambda: x.windows_named("ズナ1"), 20, "window ズナ1")
    started = time.time()
    end = started + opts.minutes * 60
    samples, seen, changes, last_width, geo_reads = [], set(), 0, None, 0
    next_sample = started
    failure = None
    while time.time() < end:
        if proc.poll() is not None:
            failure = f"the mascot ended with code {proc.returncode}"
            break
        if messages:
            failure = "the mascot showed a message: " + messages[0]
            break
        # Looked up by caption each time: Qt may give the window a new X id when it shows it again.
        ids = x.windows_named("ズナ1")
        geo = x.geometry(ids[0]) if len(ids) == 1 else None
        if geo:
            geo_reads += 1
            seen.add(geo[2])
            if last_width is not None and geo[2] != last_width:
                changes += 1
            last_width = geo[2]
        now = time.time()
        if now >= next_sample:
            res = hu.xrestop(x.env).get(proc.pid, {})
            sample = {"t": round(now - started, 1), "rss_kb": hu.status_kb(proc.pid, "VmRSS"),
                      "hwm_kb": hu.status_kb(proc.pid, "VmHWM"), "fds": hu.open_fds(proc.pid),
                      "threads": hu.status_kb(proc.pid, "Threads"), "x": res}
            samples.append(sample)
            if len(samples) % max(1, int(60 / opts.sample)) == 1:
                print(f"soak: {sample['t']:7.0f} s  rss {sample['rss_kb']} kB  fds {sample['fds']}  "
                      f"x windows {res.get('windows')} pixmaps {res.get('pixmaps')} "
                      f"GCs {res.get('GCs')} total bytes {res.get('total bytes')}  "
                      f"pictures seen {len(seen)}", flush=True)
            next_sample += opts.sample
        time.sleep(0.5)

    summary = {"minutes": round((time.time() - started) / 60, 2), "pictures_seen": len(seen),
               "width_changes_seen": changes, "geometry_reads": geo_reads, "messages": messages,
               "samples": samples}
    if failure is None:
        failure = judge(samples, seen, changes, summary)
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            summary["exit_code"] = proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            summary["exit_code"] = None
        if failure is None and summary["exit_code"] != 0:
            failure = f"closing ended with code {summary['exit_code']}"
        ini = app.read_ini() or ""
        kept = [line for line in ini.splitlines() if line.startswith("file=")]
        summary["file_after"] = kept
        if failure is None and (len(kept) != 1 or kept[0][5:] not in widths.values()):
            failure = "the settings file does not name one of the pictures: " + repr(kept)
    zt.stop(proc)
    summary["result"] = "pass" if failure is None else "FAIL: " + failure
    print(json.dumps({k: v for k, v in summary.items() if k != "samples"}, ensure_ascii=False, indent=1))
    if opts.report:
        with open(opts.report, "w", encoding="utf-8") as f:
            json.dump(summary, f, ensure_ascii=False, indent=1)
    return 0 if failure is None else 1


def judge(samples, seen, changes, summary):
    settled = [s for s in samples if s["t"] >= 60 and s["rss_kb"]]
    if len(settled) < 2:
        return "too short to judge: run for more than two minutes"
    # xrestop finds the client by its windows' process id, and now and then misses it while
    # the window is hidden for a new picture: judge the samples that have its figures.
    with_x = [s for s in settled if s["x"]]
    if not with_x:
        return "xrestop never found the mascot's client"
    base = settled[0]
    rss = [s["rss_kb"] for s in settled]
    summary["rss_at_1min_kb"] = base["rss_kb"]
    summary["rss_max_after_1min_kb"] = max(rss)
    summary["rss_final_kb"] = rss[-1]
    summary["fds"] = sorted({s["fds"] for s in settled})
    summary["x_at_1min"] = with_x[0]["x"]
    summary["x_final"] = with_x[-1]["x"]
    summary["x_samples"] = f"{len(with_x)} of {len(settled)}"
    if max(rss) - base["rss_kb"] > RSS_BAND_KB:
        return f"resident memory grew from {base['rss_kb']} kB to {max(rss)} kB after the first minute"
    if max(s["fds"] for s in settled) > base["fds"] + 2:
        return "open files pile up"
    for key, value in with_x[0]["x"].items():
        worst = max(s["x"].get(key, 0) for s in with_x)
        slack = X_BYTES_SLACK if "bytes" in key else X_COUNT_SLACK
        if worst > value + slack:
            return f"X resource '{key}' grew from {value} to {worst}"
    if len(seen) < 8 or changes < len(settled):
        return f"the picture did not keep switching ({len(seen)} sizes, {changes} changes seen)"
    return None


if __name__ == "__main__":
    sys.exit(main())
