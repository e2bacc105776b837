#!/usr/bin/env bash
# Sets everything up on Debian 12, builds zuna and starts a mascot on the current X display
# with the default picture. Arguments are passed on to zuna (see README.md).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNA_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target zuna zuna-memo -j"$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
    echo "zuna: no X display to show the mascot on (DISPLAY is unset)" >&2
    exit 1
fi
exec "$top/build/run/zuna" "$@"
