#!/bin/sh
# Takes the README's screenshot: builds Quorvid, starts it on a private X
# server, waits past the splash and saves the main window to
# docs/main-window.png. Needs the test packages (scripts/deps.sh --test).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quorvid
work=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
LC_ALL=C.UTF-8 LANGUAGE= build/quorvid 2>/dev/null &
app=$!
sleep 3
window=$(xdotool search --sync --name '^Quorvid$' | tail -1)
import -window "$window" docs/main-window.png
echo "saved docs/main-window.png"
