#!/usr/bin/env bash
# Runs one mascot's main flow (tests/e2e/test_wm_matrix.py) under each set-up, each in its own
# session, and prints one result line for each. Without arguments: the set-ups that the test
# suite runs too (openbox, xfwm4 with and without its compositor, metacity, icewm, fluxbox,
# openbox with picom, kwin_x11 and mutter on X11, each on its own Xvfb; GNOME's mutter and KDE's
# kwin_wayland on Wayland with Xwayland; openbox at scale 2), and two monitors to the right and
# below under mutter (tests/e2e/test_monitors.py); --all says the same. With names: just those
# set-ups. A set-up that cannot start here is SKIPPED.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/deps.sh"

setups=(openbox xfwm4 xfwm4-nocomp metacity icewm fluxbox openbox-picom kwin_x11 mutter
        mutter-wayland kwin-wayland openbox-scale2 two-monitors-right two-monitors-below)
# --all is every set-up, as no names are.
[ "${1:-}" = "--all" ] && shift
[ $# -gt 0 ] && setups=("$@")
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES $ZUNA_TEST_PACKAGES

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNA_BUILD_TESTS=ON >/dev/null
cmake --build "$top/build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" >/dev/null

export ZUNA_RUN_DIR="$top/build/run" ZUNA_TEST_TOOLS="$top/build/tests/tools" PYTHONDONTWRITEBYTECODE=1
log="$top/build/wm-matrix"
mkdir -p "$log"
# The flow of one set-up, in tests/e2e.
run_one() {
    case "$1" in
        two-monitors-right) timeout 300 python3 test_monitors.py SecondMonitorRight ;;
        two-monitors-below) timeout 300 python3 test_monitors.py SecondMonitorBelow ;;
        *) timeout 300 python3 test_wm_matrix.py "$1" ;;
    esac
}
passed=0 failed=0 skipped=0
for wm in "${setups[@]}"; do
    start=$SECONDS
    if (cd "$top/tests/e2e" && run_one "$wm") >"$log/$wm.log" 2>&1; then
        if grep -q "^OK (skipped=" "$log/$wm.log"; then
            result="SKIPPED ($(grep -o "skipped '.*'" "$log/$wm.log" | head -n 1))"
            skipped=$((skipped + 1))
        else
            result=passed passed=$((passed + 1))
        fi
    else
        result=FAILED failed=$((failed + 1))
    fi
    printf '%-18s %s in %ds (log: %s)\n' "$wm" "$result" $((SECONDS - start)) "$log/$wm.log"
done
echo "$(date +%F): $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
