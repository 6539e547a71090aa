#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each
# for SECONDS (default 30) from its seed corpus. Findings stop the run with
# the crashing input saved in the build folder.
#   fuzz/run.sh [SECONDS] [TARGET...]     (targets: segmenttime tokens
#                                          splitswitches shline presets
#                                          savedpresets outputreaders namepattern)
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-"segmenttime tokens splitswitches shline presets savedpresets outputreaders namepattern"}
build=${QUORVID_FUZZ_BUILD:-build-fuzz}
CXX=${CXX_FUZZ:-clang++} cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in $targets; do
  echo "fuzz_$t: $seconds s"
  mkdir -p "$work/$t"
  # New inputs go to a scratch corpus; the checked-in seeds stay as they are.
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "./fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/$t" "$OLDPWD/fuzz/corpus/$t" 2>"$work/$t.log") || {
    tail -n 60 "$work/$t.log" >&2
    echo "fuzz_$t found a fault" >&2
    exit 1
  }
  grep -E "^stat::number_of_executed_units" "$work/$t.log" || true
done
