#!/usr/bin/env bash
# Installs what the benchmarks need (Debian 12), builds them with the "bench" preset and runs
# them all, printing each figure beside its peer's. About five minutes.
#   bench/run.sh            the default run (the memory-growth run lasts 60 s)
#   bench/run.sh --long     the memory-growth run lasts ten minutes
# Further arguments go to bench/bench.py (e.g. --only outline,startup).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES xvfb xauth openbox x11-utils python3 \
    libbenchmark-dev xteddy oneko valgrind xdotool xtrace
cmake --preset bench -S "$top" >/dev/null
cmake --build "$top/build-bench" -j"$(nproc)" >/dev/null
pictures="$(mktemp -d)"
trap 'rm -rf "$pictures"' EXIT
"$top/build-bench/bench/zuna-bench-pictures" "$pictures"
echo "# zuna benchmarks, $(date -u +%Y-%m-%d)"
echo
echo "- machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "- Qt $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)"
python3 "$top/bench/bench.py" "$top/build-bench" "$pictures" "$@"
