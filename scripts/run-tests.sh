#!/usr/bin/env bash
# Sets everything up on Debian 12, checks that the C and C++ files are formatted as .clang-format
# says, builds zuna and its tests, and runs the whole suite: the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets
# for a short bounded time, and then every test of the normal build (the ci preset, where a
# compiler warning fails the build), the end-to-end tests each under its own Xvfb and openbox.
# Ends with ctest's summary line.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES $ZUNA_TEST_PACKAGES
jobs="$(nproc)"
# Every end-to-end test asks for three processors (its Xvfb, window manager and mascot), so ctest
# runs nproc / 3 of them at once beside the unit tests.
ctest_jobs="$jobs"

echo "== format"
"$top/scripts/check-format.sh"

echo "== sanitizer build: unit tests"
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZUNA_SANITIZE=ON -DZUNA_BUILD_TESTS=ON >/dev/null
cmake --build "$top/build-asan" -j"$jobs" >/dev/null
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -L unit --output-on-failure -j"$ctest_jobs" --timeout 600 | grep -vE "^ *(Start|[0-9]+/[0-9]+ Test)")

echo "== fuzz targets"
"$top/fuzz/run.sh" 15

echo "== the whole suite"
# The ci preset: the normal build in build/, every compiler warning an error.
(cd "$top" && cmake --preset ci >/dev/null)
cmake --build "$top/build" -j"$jobs"

echo "== clang-tidy"
JOBS="$jobs" "$top/scripts/check-tidy.sh" "$top/build"

echo "== ctest"
cd "$top/build"
ctest --output-on-failure -j"$ctest_jobs" --timeout 600
