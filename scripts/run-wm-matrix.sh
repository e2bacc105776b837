#!/usr/bin/env bash
# Runs one mascot's main flow (tests/e2e/test_wm_matrix.py) under each window-manager set-up, each
# on its own Xvfb, and prints one result line for each. Without arguments: the set-ups that the
# test suite runs too (openbox, xfwm4 with and without its compositor, metacity, icewm, fluxbox,
# openbox with picom). With --all: kwin_x11 and mutter as well, installing them when missing.
# With names: just those set-ups.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/deps.sh"

setups=(openbox xfwm4 xfwm4-nocomp metacity icewm fluxbox openbox-picom)
extra=()
if [ "${1:-}" = "--all" ]; then
    extra=(kwin_x11 mutter)
    shift
elif [ $# -gt 0 ]; then
    setups=("$@")
fi
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES $ZUNA_TEST_PACKAGES
# shellcheck disable=SC2086
[ ${#extra[@]} -gt 0 ] && zuna_install_packages $ZUNA_WM_EXTRA_PACKAGES

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNA_BUILD_TESTS=ON >/dev/null
cmake --build "$top/build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" >/dev/null

export ZUNA_RUN_DIR="$top/build/run" ZUNA_TEST_TOOLS="$top/build/tests/tools" PYTHONDONTWRITEBYTECODE=1
log="$top/build/wm-matrix"
mkdir -p "$log"
passed=0 failed=0
for wm in "${setups[@]}" "${extra[@]}"; do
    start=$SECONDS
    if (cd "$top/tests/e2e" && timeout 300 python3 test_wm_matrix.py "$wm") >"$log/$wm.log" 2>&1; then
        result=passed passed=$((passed + 1))
    else
        result=FAILED failed=$((failed + 1))
    fi
    printf '%-14s %s in %ds (log: %s)\n' "$wm" "$result" $((SECONDS - start)) "$log/$wm.log"
done
echo "$(date +%F): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
