#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy on every file of src/ that the build compiles,
# several at once, and fails when it has anything to say (naming each finding once).
#   scripts/check-tidy.sh [build folder]   (default: build, configured by `cmake --preset ci`)
# JOBS sets how many run at once (default 8).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" 2>/dev/null && pwd || true)"
if [ -z "$build" ] || [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy: no compile_commands.json in ${1:-$top/build}: configure the build first" \
        "(cmake --preset ci)" >&2
    exit 2
fi
mapfile -d '' files < <(python3 - "$build/compile_commands.json" "$top/src/" <<'PY'
import json, os, sys
root = sys.argv[2]
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and path not in seen:
        seen.add(path)
for path in sorted(seen):
    sys.stdout.write(path + "\0")
PY
)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-tidy: the build compiles no file of src/" >&2
    exit 2
fi
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
# The build's compiler may know warning options that clang does not.
status=0
printf '%s\0' "${files[@]}" |
    xargs -0 -n 4 -P "${JOBS:-8}" clang-tidy -p "$build" --quiet \
        --header-filter="^$top/src/" --extra-arg=-Wno-unknown-warning-option \
        >"$out" 2>/dev/null || status=$?
findings="$(grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error):' "$out" | sort -u || true)"
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    echo "check-tidy: $(printf '%s\n' "$findings" | wc -l) findings in ${#files[@]} files" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    cat "$out" >&2
    echo "check-tidy: clang-tidy failed (exit $status)" >&2
    exit 1
fi
echo "tidy: ${#files[@]} files of src/ without findings"
