#!/bin/sh
# The layers' check passes on the tree as it is, and fails, naming the
# culprits, on a copy where the engine includes the window side and on one
# where two units include each other.
# Usage: check-layers-catches.sh SOURCE_DIR
set -eu
source=$1
check="$source/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

sh "$check" "$source" || fail "the tree as it is does not pass"

copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -R "$source/engine" "$source/ui" "$work/tree/"
}

copy
printf '#include "ui/widgets/inputlist.h"\n' >>"$work/tree/engine/job/job.cpp"
if sh "$check" "$work/tree" 2>"$work/err"; then fail "an engine file including the window side passed"; fi
grep -q 'engine/job/job.cpp' "$work/err" || fail "the engine's wrong include is not named: $(cat "$work/err")"

copy
printf '#include "ui/widgets/progresspanel.h"\n' >>"$work/tree/ui/widgets/inputlist.cpp"
printf '#include "ui/widgets/inputlist.h"\n' >>"$work/tree/ui/widgets/progresspanel.cpp"
if sh "$check" "$work/tree" 2>"$work/err"; then fail "a circle of includes passed"; fi
grep -q 'ui/widgets/inputlist' "$work/err" && grep -q 'ui/widgets/progresspanel' "$work/err" ||
  fail "the circle's units are not named: $(cat "$work/err")"
echo "layers check: OK"
