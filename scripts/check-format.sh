#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ file of the tree differs from the project's
# .clang-format. `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
mapfile -d '' files < <(find src tests tools bench fuzz \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) \
    -type f -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (scripts/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
