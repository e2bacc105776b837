#!/usr/bin/env bash
# Sets everything up on Debian 12, builds zuna and its tests, and runs the whole suite: the
# unit tests without a window system and the end-to-end tests, each under its own Xvfb and
# openbox. Ends with ctest's summary line.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES $ZUNA_TEST_PACKAGES
jobs="$(nproc)"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNA_BUILD_TESTS=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
cd "$top/build"
ctest --output-on-failure -j"$(( jobs < 8 ? jobs : 8 ))" --timeout 600
