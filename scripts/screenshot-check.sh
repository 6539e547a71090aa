#!/bin/sh
# Takes the README's picture of a finished job whose check found a short
# output: builds Quorvid, starts it maximised on a private 1366 x 768 X
# server with openbox, hands it a folder of clips (one cut short as an
# interrupted download is, still declaring its whole length) on the command
# line, types the settings and presses Execute as a user would, and saves
# the screen to docs/check-short.png. Needs the test packages
# (scripts/deps.sh --test).
set -eu
cd "$(dirname "$0")/.."
. scripts/screenshot-session.sh
mkdir "$work/clips"
clip() {
  ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=d=$2:s=320x240" -f lavfi -i "sine=d=$2" \
    -c:v libx264 -preset ultrafast -c:a aac -shortest "$work/clips/$1"
}
clip "Lecture - Week 1.mkv" 6
clip "Lecture - Week 2.mkv" 5
clip "Lecture - Week 3.mkv" 8
clip "Lecture - Week 4.mkv" 7
# Week 3 as a download that stopped at 60 %: its header still says 8 s.
size=$(stat -c %s "$work/clips/Lecture - Week 3.mkv")
head -c $((size * 6 / 10)) "$work/clips/Lecture - Week 3.mkv" >"$work/cut"
mv "$work/cut" "$work/clips/Lecture - Week 3.mkv"
cd "$work/clips"
LANG=en_US.UTF-8 "$OLDPWD/build/quorvid" ./*.mkv 2>/dev/null &
app=$!
cd "$OLDPWD"
xdotool search --sync --name '^Quorvid$' >/dev/null
sleep 3
wmctrl -r :ACTIVE: -b add,maximized_vert,maximized_horz
sleep 1
# No console windows, no notification per file.
xdotool key alt+i alt+n
xdotool key alt+o && xdotool type "_copy.mkv"
xdotool key alt+l && xdotool type -- "-c copy"
xdotool key alt+x
sleep 6
# The summary box: read, then closed; the end-of-job notification goes by
# itself.
xdotool key Return
sleep 6
import -window root docs/check-short.png
echo "saved docs/check-short.png"
