#!/bin/sh
# Runs one GUI test binary on a private X server, inside a private D-Bus
# session with a notification daemon, so tests see real windows and real
# desktop notifications and never touch the developer's desktop.
# QUORVID_SCREEN sets the screen size (default 1600x1200x24).
# QUORVID_WINDOW_MANAGER names a window manager to run there (openbox), for
# tests of what only a window manager does (maximising).
# QUORVID_NOTIFICATION_SERVICE names a program to run as the notification
# service instead of dunst. The system bus points nowhere.
set -u
if [ "${1:-}" != "--inside" ]; then
  # A runtime folder of the session's own: the accessibility bus that GTK
  # programs start puts its socket there (else into ~/.cache/at-spi, shared
  # with every other session running at the same time).
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" --inside "$@"
  rc=$?
  # Daemons the session started (the accessibility registry) can outlive
  # its buses and keep our output open, so that whoever reads it (ctest)
  # waits for ever: end whatever still runs with the session's folder.
  for environ in /proc/[0-9]*/environ; do
    if grep -qzx "XDG_RUNTIME_DIR=$runtime" "$environ" 2>/dev/null; then
      pid=${environ#/proc/}
      kill "${pid%/environ}" 2>/dev/null
    fi
  done
  rm -rf "$runtime"
  exit $rc
fi
shift
# The program speaks the desktop's language; the tests read its English
# texts, whatever the developer's desktop speaks. A test for another
# language sets its own.
export LC_ALL=C.UTF-8
unset LANGUAGE
work=$(mktemp -d)
dunst_pid=""
xvfb_pid=""
wm_pid=""
trap 'kill $wm_pid $dunst_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 ${QUORVID_SCREEN:-1600x1200x24} -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY
# Settings and data of the session's own: what the desktop's defaults are
# (which program opens a page or a folder) is the tests' to set, and
# nothing a test writes reaches the developer's own configuration.
XDG_CONFIG_HOME="$work/config"
XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export XDG_CONFIG_HOME XDG_DATA_HOME
# No system bus unless a test brings its own: a job must never take an
# inhibitor from, or ask about power of, the machine's real logind.
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
export DBUS_SYSTEM_BUS_ADDRESS
if [ -n "${QUORVID_NOTIFICATION_SERVICE:-}" ]; then
  "$QUORVID_NOTIFICATION_SERVICE" >"$work/dunst.log" 2>&1 &
else
  dunst >"$work/dunst.log" 2>&1 &
fi
dunst_pid=$!
if [ -n "${QUORVID_WINDOW_MANAGER:-}" ]; then
  "$QUORVID_WINDOW_MANAGER" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # Managed from the first window on.
  i=0
  while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && [ $i -lt 50 ]; do
    sleep 0.1; i=$((i + 1))
  done
fi
"$@"
rc=$?
exit $rc
