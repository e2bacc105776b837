#!/usr/bin/env bash
# Runs the end-to-end suite N times (10 unless told), COPIES suites at once (4 unless told), as a
# busy CI machine would: each copy runs every end-to-end test one after another, each test under
# its own Xvfb as ctest runs it, the copies in turn-about orders so that different tests meet.
# Reports each failure with its test's log and ends with the count; exits 1 if any test failed.
#
#   scripts/soak-tests.sh [N] [COPIES]
#
# Builds the ci preset in build/ first when it is not there (ZUNA_BUILD_DIR names another build
# folder); the logs go to a folder of their own under /tmp (ZUNA_SOAK_LOGS names another).
# Run it before an issue is called resolved: a test that fails one time in forty is a fault.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-10}"
copies="${2:-4}"
case "$rounds$copies" in *[!0-9]*) echo "usage: $0 [N] [COPIES]" >&2; exit 2 ;; esac
build="${ZUNA_BUILD_DIR:-$top/build}"
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES $ZUNA_TEST_PACKAGES
if [ ! -x "$build/run/zuna" ] || [ ! -f "$build/CTestTestfile.cmake" ]; then
    (cd "$top" && cmake --preset ci >/dev/null)
    build="$top/build"
fi
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" >/dev/null
logs="${ZUNA_SOAK_LOGS:-$(mktemp -d /tmp/zuna-soak-XXXXXX)}"
mkdir -p "$logs"
(cd "$build" && ctest --show-only=json-v1 -L e2e) >"$logs/tests.json"

exec python3 - "$logs" "$rounds" "$copies" <<'PY'
import json
import os
import signal
import subprocess
import sys
import threading
import time

logs, rounds, copies = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(os.path.join(logs, "tests.json")) as f:
    tests = []
    for t in json.load(f)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        tests.append({"name": t["name"], "command": t["command"], "env": env,
                      "cwd": props.get("WORKING_DIRECTORY"), "timeout": props.get("TIMEOUT", 600)})
if not tests:
    sys.exit("soak: ctest lists no end-to-end tests")

failures, runs, lock = [], [0], threading.Lock()
took_of = {}  # test -> the seconds of each of its runs


def run_copy(round_, copy):
    # Each copy starts at another place in the list, so that the copies do not run the same
    # test at the same moment every time.
    shift = (copy * len(tests)) // copies
    for test in tests[shift:] + tests[:shift]:
        log = os.path.join(logs, f"round{round_}-copy{copy}-{test['name']}.log")
        began = time.time()
        with open(log, "w") as out:
            # A group of its own, so that a test that runs out of time ends with its X servers.
            proc = subprocess.Popen(test["command"], env=test["env"], cwd=test["cwd"],
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                    start_new_session=True)
            try:
                code = proc.wait(timeout=test["timeout"])
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                code = "timeout"
        took = time.time() - began
        with lock:
            runs[0] += 1
            took_of.setdefault(test["name"], []).append(took)
            if code != 0:
                failures.append((round_, copy, test["name"], code, log))
                print(f"soak: round {round_} copy {copy}: {test['name']} FAILED ({code}) "
                      f"after {took:.0f} s, log {log}", flush=True)
                with open(log, errors="replace") as f:
                    lines = f.read().splitlines()
                shown = lines[-200:]
                if len(lines) > len(shown):
                    print(f"  ... {len(lines) - len(shown)} lines before these in the log")
                for line in shown:
                    print("  | " + line)
                sys.stdout.flush()


began = time.time()
for round_ in range(1, rounds + 1):
    print(f"soak: round {round_} of {rounds}: {copies} suites of {len(tests)} tests at once",
          flush=True)
    threads = [threading.Thread(target=run_copy, args=(round_, c)) for c in range(copies)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
# What each test takes beside the others: the slowest set the length of a parallel run.
print("soak: seconds a run, slowest first (median, longest):")
for name, times in sorted(took_of.items(), key=lambda kv: -sorted(kv[1])[len(kv[1]) // 2]):
    print(f"soak:   {name:32} {sorted(times)[len(times) // 2]:6.0f} {max(times):6.0f}")
print(f"soak: {len(failures)} failures in {runs[0]} test runs ({rounds} rounds of {copies} "
      f"suites at once, {(time.time() - began) / 60:.0f} min); logs in {logs}")
for round_, copy, name, code, log in failures:
    print(f"soak:   round {round_} copy {copy}: {name} ({code}) {log}")
sys.exit(1 if failures else 0)
PY
