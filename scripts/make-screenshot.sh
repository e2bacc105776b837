#!/usr/bin/env bash
# Makes docs/screenshot.png: builds zuna if needed, starts a private Xvfb with openbox on a plain
# desktop colour, starts the default mascot and a second one circling beside it, opens the first
# one's menu, takes the root window and crops it. It runs a private copy of the run folder, so no
# settings file is touched. The build folder is $ZUNA_BUILD_DIR, or build/ as for run-mascot.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUNA_BUILD_DIR:-$top/build}"
out="$top/docs/screenshot.png"
# shellcheck source=scripts/deps.sh
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
zuna_install_packages $ZUNA_BUILD_PACKAGES xvfb openbox x11-utils xdotool imagemagick

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target zuna zuna-memo -j"$(nproc)" >/dev/null

tmp="$(mktemp -d)"
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

wait_until() {  # seconds, description, command...
    local deadline=$((SECONDS + $1)) what="$2"
    shift 2
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "make-screenshot: timed out waiting for $what" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Xvfb tells the display number it took through the file descriptor given to -displayfd.
exec {fd}> "$tmp/display"
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
exec {fd}>&-
wait_until 20 "Xvfb" grep -q . "$tmp/display"
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY
export XDG_RUNTIME_DIR="$tmp/runtime" HOME="$tmp" LANG=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# ImageMagick's display leaves the picture as the root window's background and then reports
# a failure, as it has no window of its own to show; the colour is what counts.
display -window root -size 8x8 'xc:#2f5d62' >/dev/null 2>&1 || true
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_until 15 "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q WINDOW'

cp -r "$build/run" "$tmp/app"
rm -f "$tmp/app/zuna.ini"
# The default picture with its default settings, but standing still at a fixed home
# (twips: 15 per pixel), so that every run gives the same picture.
printf '[ズナ1]\nmove= 0\nleft=600\ntop=600\n' >"$tmp/app/zuna.ini"
"$tmp/app/zuna" >/dev/null 2>&1 &
pids+=($!)
"$tmp/app/zuna" "$tmp/app/Tamo.gif /M=4/X=320/Y=90/P1=12" >/dev/null 2>&1 &
pids+=($!)
wait_until 20 "the mascots" sh -c \
    'xdotool search --onlyvisible --name "^ズナ1\$" && xdotool search --onlyvisible --name "^ズナ\$"'
sleep 1
# The right-click menu of the first one, opened as a user does (it opens on the release).
xdotool mousemove 128 160 click 3
sleep 1.5

import -window root -crop 470x550+0+0 +repage "$tmp/shot.png"
mkdir -p "$(dirname "$out")"
mv "$tmp/shot.png" "$out"
echo "wrote $out"
