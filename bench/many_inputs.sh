#!/bin/sh
# Builds the benchmark and runs it on a private X server and D-Bus session:
#   bench/many_inputs.sh [build folder]
# Prints a job's cost per file at 1,000 and at 10,000 inputs, for the job
# alone and for Execute with a stand-in ffmpeg; the ratio must stay small.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvid_bench_many_inputs >/dev/null
exec "$root/tests/support/gui-session.sh" "$build/bench/quorvid_bench_many_inputs"
