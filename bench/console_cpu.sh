#!/bin/sh
# Builds the console benchmark and runs it on a private X server and D-Bus
# session:
#   bench/console_cpu.sh [build folder]
# Prints the GUI process's CPU share while Execute runs ffmpeg with
# -loglevel debug: console hidden, then console shown (at most ten redraws
# a second; must stay under 15 % of a core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvid_bench_console_cpu >/dev/null
exec "$root/tests/support/gui-session.sh" "$build/bench/quorvid_bench_console_cpu"
