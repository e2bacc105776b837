#!/usr/bin/env python3
"""Attacks on the numbering's hold of the X server, by hand (not ctest tests):

    python3 tests/e2e/numbering_attacks.py --run-dir build/run --tools build/tests/tools \
        {sigstop,sigtstp,wmkill} [--trials N]

sigstop: in each trial one mascot starts beside five running mascots and 50 other windows and
is stopped with SIGSTOP (as Ctrl-Z stops a program started from a terminal) at a random moment
of its first 150 ms; the display counts as frozen when another client's round trip does not
come back within a second. The stopped mascot is then killed, which ends any hold, and the next
trial starts in the same session. sigtstp: the same with SIGTSTP, the stop Ctrl-Z sends, which the
mascot holds back while it holds the server.

wmkill: in each round ten mascots (--mascots) start together and the window manager (openbox) is
killed with SIGKILL at a random moment of their first half second, then started again (unless
--no-restart); the round fails when two windows bear the same number.

Each wmkill round has a fresh session. Prints one line a trial and the count at the end."""

import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def round_trip_within(session, seconds):
    try:
        subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=session.env,
                       capture_output=True, timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def numbers_by_process(session, tools):
    """process id -> the numbers its windows bear (a process can show an old window beside the
    new one for a moment, both with its caption)."""
    out = session.run([os.path.join(tools, "zuna-test-xlist"), "--pid"])
    taken = {}
    for line in out.splitlines():
        _, pid, caption = line.split("\t", 2)
        m = re.fullmatch(r"ズナ(\d+)", caption)
        if m:
            taken.setdefault(int(pid), set()).add(int(m.group(1)))
    return taken


def stop_trials(zt, trials, rng, stop):
    """One session for all trials: each trial's mascot is killed before the next starts."""
    s = zt.XSession()
    app = zt.Install(s)
    try:
        for i in range(50):
            s.stand_in_window(f"Other {i}")
        for n in range(1, 6):
            app.start()
            zt.wait_for(lambda: s.windows_named(f"ズナ{n}"), 30, f"ズナ{n}")
        for _ in range(trials):
            delay = rng.uniform(0, 0.150)
            p = app.start()
            time.sleep(delay)
            p.send_signal(stop)
            frozen = not round_trip_within(s, 1.0)
            p.kill()
            p.wait()
            if frozen:
                zt.wait_for(lambda: round_trip_within(s, 1.0), 10, "display back after the kill")
            yield delay, frozen
    finally:
        s.close()


def wmkill_round(zt, tools, rng, mascots, restart):
    s = zt.XSession()
    app = zt.Install(s)
    try:
        # The mascots' X11 log tells when a walk found the tree changed under the hold.
        env = dict(s.env, QT_LOGGING_RULES="zuna.x11.debug=true")
        procs = [s.spawn([app.exe], env=env) for _ in range(mascots)]
        time.sleep(rng.uniform(0, 0.5))
        os.killpg(s.wm.pid, signal.SIGKILL)
        s.wm.wait()
        s.wm_procs = []
        if restart:
            s._start_wm("openbox")

        def all_numbered():
            taken = numbers_by_process(s, tools)
            return all(p.pid in taken or p.poll() is not None for p in procs) and taken
        counts = {}
        for numbers in zt.wait_for(all_numbered, 60, "every mascot numbered").values():
            for n in numbers:
                counts[n] = counts.get(n, 0) + 1
        ended = [p.returncode for p in procs if p.poll() is not None]
        again = 0
        for p in procs:
            p.kill()
            p.wait()
            again += p.stderr.read().count("changed during the walk")
        return counts, ended, again
    finally:
        s.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("attack", choices=["sigstop", "sigtstp", "wmkill"])
    ap.add_argument("--trials", type=int, default=0, help="150 for sigstop, 36 for wmkill")
    ap.add_argument("--run-dir", default=os.environ.get("ZUNA_RUN_DIR", ""))
    ap.add_argument("--tools", default=os.environ.get("ZUNA_TEST_TOOLS", ""))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--mascots", type=int, default=10, help="wmkill: mascots a round")
    ap.add_argument("--no-restart", action="store_true",
                    help="wmkill: leave the display without a window manager after the kill")
    opts = ap.parse_args()
    if not opts.run_dir or not opts.tools:
        sys.exit("give --run-dir (zuna's run folder) and --tools (the test tools' folder)")
    os.environ["ZUNA_RUN_DIR"] = os.path.abspath(opts.run_dir)
    os.environ["ZUNA_TEST_TOOLS"] = tools = os.path.abspath(opts.tools)
    sys.path.insert(0, HERE)
    import zunatest as zt
    rng = random.Random(opts.seed)
    bad = repeated = 0
    trials = opts.trials or (36 if opts.attack == "wmkill" else 150)
    if opts.attack != "wmkill":
        stop = signal.SIGSTOP if opts.attack == "sigstop" else signal.SIGTSTP
        for t, (delay, frozen) in enumerate(stop_trials(zt, trials, rng, stop)):
            bad += frozen
            print(f"trial {t + 1}: stopped after {delay * 1000:.1f} ms: "
                  f"{'display frozen' if frozen else 'display answers'}", flush=True)
    else:
        for t in range(trials):
            counts, ended, again = wmkill_round(zt, tools, rng, opts.mascots, not opts.no_restart)
            doubled = {n: c for n, c in counts.items() if c > 1}
            bad += bool(doubled)
            repeated += again
            print(f"round {t + 1}: numbers {sorted(counts)}"
                  f"{', taken twice ' + str(sorted(doubled)) if doubled else ''}"
                  f"{', ended ' + str(ended) if ended else ''}"
                  f"{f', {again} walks found the tree changed' if again else ''}", flush=True)
    what = "rounds gave a number twice" if opts.attack == "wmkill" else "trials froze the display"
    print(f"{bad} of {trials} {what}" +
          (f"; {repeated} walks found the tree changed and walked again" if opts.attack == "wmkill"
           else ""))


if __name__ == "__main__":
    main()
