#!/bin/sh
# Takes the README's picture of the Output column: builds Quorvid, starts it
# maximised on a private 1366 x 768 X server with openbox, hands it clips on
# the command line (one output exists already), types a name pattern as a
# user would and saves the window to docs/output-names.png once the column
# has filled in. Needs the test packages (scripts/deps.sh --test).
set -eu
cd "$(dirname "$0")/.."
. scripts/screenshot-session.sh
mkdir -p "$work/Holiday 2026"
clip() {
  ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=d=$2:s=320x240" -f lavfi -i "sine=d=$2" \
    -c:v libx264 -preset ultrafast -c:a aac -shortest "$work/Holiday 2026/$1"
}
clip "Beach: morning.mp4" 4
clip "Beach: evening.mp4" 3
clip "Harbour.mov" 5
clip "Market.mp4" 2
clip "Market.mkv" 2
# An output made by an earlier job.
cp "$work/Holiday 2026/Market.mp4" "$work/Holiday 2026/03 Harbour.mkv"
cd "$work/Holiday 2026"
LANG=en_US.UTF-8 "$OLDPWD/build/quorvid" ./Beach*.mp4 ./Harbour.mov ./Market.* 2>/dev/null &
app=$!
cd "$OLDPWD"
xdotool search --sync --name '^Quorvid$' >/dev/null
sleep 3
wmctrl -r :ACTIVE: -b add,maximized_vert,maximized_horz
sleep 1
xdotool key alt+o && xdotool type "_copy.mkv"
xdotool key alt+l && xdotool type -- "-c copy"
xdotool key alt+j && xdotool type "{n:02} {name}.mkv"
sleep 2
import -window root "$work/screen.png"
convert "$work/screen.png" -trim +repage docs/output-names.png
echo "saved docs/output-names.png"
