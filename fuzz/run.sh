#!/usr/bin/env bash
# Builds the fuzz preset if needed and runs every fuzz target for a bounded time.
#   fuzz/run.sh [seconds per target, default 20]
# ZUNA_FUZZ_BUILD_DIR overrides the build folder (default: the preset's build-fuzz).
# Exits non-zero when a target finds a crash, a hang, a sanitizer report or a broken promise.
set -u

seconds=${1:-20}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz: the time per target must be a whole number of seconds, not '$seconds'" >&2
    exit 2
fi
if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang not found, nothing fuzzed"
    exit 0
fi

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${ZUNA_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
log_dir=$build_dir/fuzz-runs
mkdir -p "$log_dir"

if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    if ! cmake -S "$source_dir" -B "$build_dir" --preset fuzz >"$log_dir/configure.log" 2>&1; then
        echo "fuzz: configuring failed, see $log_dir/configure.log" >&2
        exit 1
    fi
fi
if ! cmake --build "$build_dir" --target zuna_fuzzers -j "$(nproc)" >"$log_dir/build.log" 2>&1; then
    echo "fuzz: building failed, see $log_dir/build.log" >&2
    exit 1
fi

targets_file=$build_dir/fuzz/fuzz_targets.txt
if [[ ! -s $targets_file ]]; then
    echo "fuzz: no fuzz targets in $targets_file" >&2
    exit 1
fi

ran=0
findings=()
while read -r name; do
    [[ -n $name ]] || continue
    exe=$build_dir/fuzz/fuzz_$name
    seeds=$source_dir/fuzz/corpus/$name
    # New inputs go to a scratch corpus in the build folder; the committed seeds stay as they are.
    work=$build_dir/fuzz-corpus/$name
    artifacts=$log_dir/$name
    mkdir -p "$work" "$artifacts"
    corpora=("$work")
    [[ -d $seeds ]] && corpora+=("$seeds")
    log=$log_dir/$name.log
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${corpora[@]}" >"$log" 2>&1
    rc=$?
    ran=$((ran + 1))
    if ((rc != 0)); then
        findings+=("$name (exit $rc, log $log, inputs in $artifacts/)")
    fi
done <"$targets_file"

if ((${#findings[@]} > 0)); then
    echo "fuzz: ${#findings[@]} of $ran target(s) found a fault in ${seconds}s each: ${findings[*]}"
    exit 1
fi
echo "fuzz: $ran target(s), ${seconds}s each, no findings"
