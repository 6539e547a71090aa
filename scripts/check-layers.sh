#!/bin/sh
# Fails when the window-free engine includes a header of the window side, or
# when the sources' units include each other in a circle. A unit is a header
# with its sources: foo.h, foo.cpp and foo_part.cpp are one unit.
# Usage: check-layers.sh [SOURCE_DIR]   (the build runs it on every build)
set -eu
cd "${1:-$(dirname "$0")/..}"
status=0

wrong=$(grep -rn --include='*.h' --include='*.cpp' '^#include "ui/' engine || true)
if [ -n "$wrong" ]; then
  echo "check-layers: the engine must not include the window side:" >&2
  echo "$wrong" >&2
  status=1
fi

# The unit a file belongs to: its path without extension, and without a
# "_part" suffix where that names no header of its own.
unit() {
  u=${1%.*}
  while [ ! -e "$u.h" ]; do
    case ${u##*/} in *_*) u=${u%_*} ;; *) break ;; esac
  done
  printf '%s\n' "$u"
}

edges=$(mktemp)
trap 'rm -f "$edges" "$edges.err"' EXIT
for f in $(find engine ui -name '*.cpp' -o -name '*.h' | LC_ALL=C sort); do
  from=$(unit "$f")
  sed -n 's/^#include "\(\(engine\|ui\)\/[^"]*\)".*/\1/p' "$f" | while read -r header; do
    to=$(unit "$header")
    [ "$from" = "$to" ] || printf '%s %s\n' "$from" "$to"
  done
done >"$edges"
# tsort names the units of any circle on its error output.
if ! tsort "$edges" >/dev/null 2>"$edges.err"; then
  echo "check-layers: units include each other in a circle:" >&2
  sed -n 's/^tsort: //p' "$edges.err" | grep -v "input contains a loop" | LC_ALL=C sort -u >&2
  status=1
fi
exit $status
