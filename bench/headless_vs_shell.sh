#!/bin/bash
# `quorvid --run` against the same ffmpeg commands from a shell loop (one at
# a time) and from xargs -P N (N at once, N = processors), for 300 short
# stream copies, rounds in rotating order; prints each round's times and
# the median ratios (goals: 1.01 x the loop, 1.02 x xargs -P N).
#   bench/headless_vs_shell.sh [build folder]
# QUORVID_BENCH_ROUNDS (default 5), QUORVID_BENCH_FILES (default 300).
set -euo pipefail
build=${1:-$(dirname "$0")/../build}
quorvid=$(realpath "$build/quorvid")
rounds=${QUORVID_BENCH_ROUNDS:-5}
files=${QUORVID_BENCH_FILES:-300}
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi \
  -i sine=sample_rate=8000:duration=1 -c:v mpeg4 -c:a aac -shortest "$work/clip.mp4"
for i in $(seq -w "$files"); do cp "$work/clip.mp4" "$work/in/clip$i.mp4"; done
cd "$work/in"

# The commands Quorvid runs, with ffmpeg's usual messages (thrown away here,
# read by Quorvid), standard input from /dev/null as Quorvid gives it.
loop() { for f in clip*.mp4; do ffmpeg -i "$f" -c copy -y "../out/${f%.mp4}_x.mkv" </dev/null 2>/dev/null; done; }
xargsp() { printf '%s\0' clip*.mp4 | xargs -0 -P "$jobs" -I{} sh -c \
  'f=$1; ffmpeg -i "$f" -c copy -y "../out/${f%.mp4}_x.mkv" </dev/null 2>/dev/null' sh {}; }
run1() { "$quorvid" --run --kind each --switches "-c copy" --out ../out --name _x.mkv clip*.mp4 >/dev/null; }
runn() { "$quorvid" --run --kind each --switches "-c copy" --out ../out --name _x.mkv --jobs "$jobs" clip*.mp4 >/dev/null; }

timed() {
  rm -f ../out/*
  local start end
  start=$(date +%s.%N)
  "$1"
  end=$(date +%s.%N)
  [ "$(ls ../out | wc -l)" -eq "$files" ] || { echo "$1 made $(ls ../out | wc -l) of $files" >&2; exit 1; }
  echo "$end - $start" | bc
}

order=(loop run1 xargsp runn)
declare -A results
for r in $(seq "$rounds"); do
  line="round $r:"
  for k in 0 1 2 3; do
    name=${order[$(((k + r) % 4))]}
    t=$(timed "$name")
    results[$name]+="$t "
    line+=" $name $t s"
  done
  echo "$line"
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratios() { paste -d' ' <(echo "${results[$1]}" | tr ' ' '\n' | grep .) <(echo "${results[$2]}" | tr ' ' '\n' | grep .) |
             awk '{print $1/$2}' | median; }
echo "medians: loop $(echo "${results[loop]}" | median) s, quorvid --run $(echo "${results[run1]}" | median) s," \
     "xargs -P $jobs $(echo "${results[xargsp]}" | median) s, quorvid --run --jobs $jobs $(echo "${results[runn]}" | median) s"
echo "quorvid --run / loop: median $(ratios run1 loop) (goal 1.01)"
echo "quorvid --run --jobs $jobs / xargs -P $jobs: median $(ratios runn xargsp) (goal 1.02)"
