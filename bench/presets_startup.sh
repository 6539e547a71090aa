#!/bin/sh
# The window's start over presets files that once held it up (one it may
# not read, a pipe, a link to /dev/zero, 1 MB of random bytes, 100 MB,
# 8,000 lines), each against a start without presets files: the goal is
# at most 1 s more. Run on an otherwise idle machine:
#   bench/presets_startup.sh [build folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvid >/dev/null
exec "$root/tests/support/gui-session.sh" /usr/bin/python3 "$root/tests/program/check-presets-startup.py" \
  "$build/quorvid" --margin 1
