#!/bin/sh
# Builds one benchmark and runs it on a private X server and D-Bus session:
#   bench/run.sh NAME [build folder]    (NAME: execute, many_inputs, batch_list, list_pauses, probe_pauses, parallel, progress_cpu, try_sample, chatty_output, output_check)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
build=${2:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "quorvid_bench_$name" >/dev/null
exec "$root/tests/support/gui-session.sh" "$build/bench/quorvid_bench_$name"
