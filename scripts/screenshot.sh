#!/bin/sh
# Takes the README's screenshots: builds Quorvid, starts it on a private X
# server, waits past the splash and saves the main window to
# docs/main-window.png; then runs a short job with "When done: Power off"
# against a stand-in logind on a private bus (nothing is powered off) and
# saves the countdown to docs/when-done.png. Needs the test packages
# (scripts/deps.sh --test).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quorvid
work=$(mktemp -d)
app=""
services=""
bus=""
trap 'kill $app $services $bus $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# A logind of our own that permits powering off and records the call.
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus" 2>/dev/null
bus=$(sed -n 2p "$work/bus")
DBUS_SYSTEM_BUS_ADDRESS=$(sed -n 1p "$work/bus")
export DBUS_SYSTEM_BUS_ADDRESS
/usr/bin/python3 tests/support/desktop-services.py "$work/calls" --logind "$DBUS_SYSTEM_BUS_ADDRESS" &
services=$!
while ! grep -q ready "$work/calls" 2>/dev/null; do sleep 0.1; done

LC_ALL=C.UTF-8 LANGUAGE= build/quorvid 2>/dev/null &
app=$!
sleep 3
window=$(xdotool search --sync --name '^Quorvid$' | tail -1)
import -window "$window" docs/main-window.png
echo "saved docs/main-window.png"
kill $app
wait $app || true

ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v mpeg4 "$work/Holiday 2026.mp4"
build/quorvid "$work/Holiday 2026.mp4" 2>/dev/null &
app=$!
sleep 3
window=$(xdotool search --sync --name '^Quorvid$' | tail -1)

# Output suffix, switches, "When done: Power off" (the last entry), Execute.
xdotool windowfocus --sync "$window"
xdotool key alt+o && xdotool type "_copy.mkv"
xdotool key alt+l && xdotool type -- "-c copy"
xdotool key alt+w && sleep 0.3 && xdotool key space && sleep 0.5 && xdotool key End Return
sleep 0.5
xdotool key alt+x
countdown=$(xdotool search --sync --name '^When done$' | tail -1)
sleep 1.5
import -window "$countdown" docs/when-done.png
echo "saved docs/when-done.png"
