#!/bin/sh
# Start-up of Quorvid against wx frames built alongside it, side by side:
#   bench/startup_vs_bare.sh [build folder]
# Each round starts, in turn, Quorvid, a bare wx frame and a frame with the
# same kinds of widgets as Quorvid's main window, on a private X server
# (under openbox when it is installed), and records when each one's first
# window was mapped and its resident memory 3 s later. Prints every round,
# the medians and the two ratios with their goals:
#   first window: Quorvid <= 1.2 x the bare frame
#   idle memory:  Quorvid <= 1.1 x the same-controls frame
# QUORVID_BENCH_ROUNDS (15) changes the number of rounds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
if [ "${QUORVID_BENCH_INSIDE:-}" != 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" \
    --target quorvid quorvid_bench_firstwindow quorvid_bench_reference_frame >/dev/null
  QUORVID_BENCH_INSIDE=1 exec "$root/tests/support/gui-session.sh" "$0" "$build"
fi

rounds=${QUORVID_BENCH_ROUNDS:-15}
measure="$build/bench/quorvid_bench_firstwindow 3000"
home=$(mktemp -d)
trap 'rm -rf "$home"; [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null' EXIT
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  echo "window manager: openbox"
else
  echo "window manager: none (apt-get install openbox for one)"
fi

results=$(mktemp -p "$home")
echo "round  quorvid(ms,kB)  bare(ms,kB)  controls(ms,kB)"
i=1
while [ "$i" -le "$rounds" ]; do
  q=$(HOME="$home" $measure "$build/quorvid" 2>/dev/null)
  b=$($measure "$build/bench/quorvid_bench_reference_frame" bare 2>/dev/null)
  c=$($measure "$build/bench/quorvid_bench_reference_frame" controls 2>/dev/null)
  echo "$i  $q  $b  $c"
  echo "$q $b $c" >>"$results"
  i=$((i + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
qt=$(cut -d' ' -f1 "$results" | median)
qm=$(cut -d' ' -f2 "$results" | median)
bt=$(cut -d' ' -f3 "$results" | median)
bm=$(cut -d' ' -f4 "$results" | median)
ct=$(cut -d' ' -f5 "$results" | median)
cm=$(cut -d' ' -f6 "$results" | median)
echo "median first window: quorvid $qt ms, bare $bt ms, controls $ct ms"
echo "median memory:       quorvid $qm kB, bare $bm kB, controls $cm kB"
awk -v qt="$qt" -v bt="$bt" -v qm="$qm" -v cm="$cm" 'BEGIN {
  printf "first window ratio %.2f (goal <= 1.20)\n", qt / bt
  printf "idle memory ratio  %.3f (goal <= 1.10)\n", qm / cm
}'
