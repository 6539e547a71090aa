#!/bin/sh
# The real program whose media reader hangs on its one input (a stand-in
# reader that never answers for that file): closing the window ends the
# process within a second, and the reader does not outlive it.
# Usage: check-stuck-reader.sh QUORVID STAND_IN_READER   (under gui-session.sh,
# with a window manager)
set -eu
program=$1 standin=$(readlink -f "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=d=1:s=64x48 "$work/stuck.mp4" \
  || fail "ffmpeg could not make a clip"

QUORVID_READER="$standin" QUORVID_STALL_ON=stuck.mp4 HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$program" "$work/stuck.mp4" >"$work/program.log" 2>&1 &
pid=$!
window="" tries=0
while [ -z "$window" ] && [ $tries -lt 150 ]; do
  kill -0 $pid 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended before its window showed"; }
  sleep 0.2
  window=$(xdotool search --onlyvisible --name '^Quorvid$' 2>/dev/null | head -n 1 || true)
  tries=$((tries + 1))
done
[ -n "$window" ] || { kill $pid; fail "no window named Quorvid"; }

reader="" tries=0
while [ -z "$reader" ] && [ $tries -lt 50 ]; do
  for child in $(cat /proc/$pid/task/*/children 2>/dev/null); do
    [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$standin" ] && reader=$child
  done
  sleep 0.1
  tries=$((tries + 1))
done
[ -n "$reader" ] || { kill $pid; fail "the program started no reader for its input"; }
# Its request is sent and never answered.
sleep 0.5

start=$(date +%s%N)
wmctrl -i -c "$window"
while kill -0 $pid 2>/dev/null && [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 5000 ]; do
  sleep 0.02
done
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
if kill -0 $pid 2>/dev/null; then
  kill -KILL $pid
  fail "the program was still running ${elapsed} ms after its window was closed"
fi
[ $elapsed -le 1000 ] || fail "the program took ${elapsed} ms to end after its window was closed"
state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$reader/status" 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = Z ] || fail "the reader $reader outlived the program (state $state)"
echo "ok: the program ended ${elapsed} ms after its window was closed; its stuck reader is gone"
