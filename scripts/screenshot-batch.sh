#!/bin/sh
# Takes the README's picture of the list after a job with a failed row:
# builds Quorvid, starts it on a private 1366 x 768 X server with openbox,
# hands it a folder of clips (one of them broken) on the command line, types
# the settings and presses Execute as a user would, and saves the window to
# docs/batch-list.png. Needs the test packages (scripts/deps.sh --test).
set -eu
cd "$(dirname "$0")/.."
. scripts/screenshot-session.sh
mkdir "$work/clips"
clip() {
  ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=d=$2:s=320x240" -f lavfi -i "sine=d=$2" \
    -c:v libx264 -preset ultrafast -c:a aac -shortest "$work/clips/$1"
}
clip "Concert - Part 1.mp4" 4
clip "Concert - Part 2.mp4" 3
clip "Concert - Part 10.mp4" 5
clip "École - interview.mp4" 2
clip "Artist - Title (Official Music Video) [4K Remaster] - from the album Something Rather Long (Deluxe Edition) - Live at the Royal Albert Hall with the City Orchestra.mp4" 2
echo "an interrupted download" >"$work/clips/Concert - Part 3.mp4"
cd "$work/clips"
LANG=en_US.UTF-8 "$OLDPWD/build/quorvid" ./*.mp4 2>/dev/null &
app=$!
cd "$OLDPWD"
xdotool search --sync --name '^Quorvid$' >/dev/null
sleep 3
# Nearly the whole screen: the list gets the height.
xdotool getactivewindow windowmove 0 0 windowsize 1340 720
sleep 1
# No console windows, no notification per file.
xdotool key alt+w alt+n
xdotool key alt+o && xdotool type "_copy.mkv"
xdotool key alt+l && xdotool type -- "-c copy"
xdotool key alt+x
sleep 6
# The summary box: read, then closed; the end-of-job notification goes by
# itself.
xdotool key Return
sleep 6
# The whole screen, cut down to the window on its black background.
import -window root "$work/screen.png"
convert "$work/screen.png" -trim +repage docs/batch-list.png
echo "saved docs/batch-list.png"
