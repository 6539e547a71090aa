#!/bin/bash
# The real program asked for its help and version without any display: both
# answer on stdout and exit 0 without a window; an unknown option is named on
# stderr and exits 2.
# Usage: check-help.sh QUORVID
set -uo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No display of any kind: the answers must not need GTK.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=C.UTF-8 "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

run --help
[ $status -eq 0 ] || fail "--help exited $status: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "--help wrote on stderr: $(cat "$work/err")"
grep -q '^Usage: quorvid \[-h\] \[--version\] \[--run\] \[--new-window\] \[--display <str>\] \[file\.\.\.\]$' "$work/out" || fail "no usage line in: $(cat "$work/out")"
grep -q -- '--version' "$work/out" && grep -q -- '-h, --help' "$work/out" || fail "--help lists no options: $(cat "$work/out")"

run --version
[ $status -eq 0 ] || fail "--version exited $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Quorvid 2.0" ] || fail "--version printed '$(cat "$work/out")'"
[ ! -s "$work/err" ] || fail "--version wrote on stderr: $(cat "$work/err")"

for option in --frobnicate -z; do
  run a.mp4 "$option"
  [ $status -eq 2 ] || fail "$option exited $status, not 2"
  [ ! -s "$work/out" ] || fail "$option wrote on stdout: $(cat "$work/out")"
  grep -q "'${option##*-}'" "$work/err" || fail "$option is not named: $(cat "$work/err")"
  grep -q "Try 'quorvid --help'" "$work/err" || fail "$option: no pointer to --help: $(cat "$work/err")"
done
echo "help and version: OK"
