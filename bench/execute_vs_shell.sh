#!/bin/sh
# Builds the benchmark and runs it on a private X server and D-Bus session:
#   bench/execute_vs_shell.sh [build folder]
# Prints Execute's time over 50 one-second clips against a shell loop
# running the same ffmpeg commands, and their ratio (must be <= 1.03).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvid_bench_execute >/dev/null
exec "$root/tests/support/gui-session.sh" "$build/bench/quorvid_bench_execute"
