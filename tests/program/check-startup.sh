#!/bin/sh
# The real program's start-up, watched from outside as a user sees it: the
# splash is the first window and shows alone, the main window follows it
# and the splash is gone once the main window shows.
# Usage: check-startup.sh QUORVID  (on a display: tests/support/gui-session.sh)
set -u
quorvid=$1
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Waits up to $2 tenths of a second for a visible window named $1.
wait_visible() {
  i=0
  while [ $i -lt "$2" ]; do
    w=$(visible "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1; i=$((i + 1))
  done
  return 1
}

HOME=$home "$quorvid" 2>/dev/null &
pid=$!
splash=$(wait_visible '^About Quorvid' 100) || fail "no splash within 10 s"
[ -z "$(visible '^Quorvid$')" ] || fail "the main window showed together with the splash"
main=$(wait_visible '^Quorvid$' 100) || fail "no main window within 10 s of the splash"
sleep 0.3
[ -z "$(visible '^About Quorvid')" ] || fail "the splash stayed up after the main window showed"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "splash $splash, then main window $main"
