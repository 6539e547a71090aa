#!/bin/sh
# The VAAPI H.264 preset against libx264 "medium" on the same 1080p clip:
# the goal is an H.264 output at least twice as fast. Needs a graphics chip
# with VAAPI (a render node); without one it says so and exits 77. Run on an
# otherwise idle machine:
#   bench/vaapi_speed.sh [render node]
set -eu
node=${1:-/dev/dri/renderD128}
if [ ! -e "$node" ]; then
  echo "no render node $node: nothing to measure" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 -t 20 -c:v ffv1 "$work/in.mkv"

seconds() {
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
# The switches of the preset "H.264 on the graphics chip (VAAPI)".
hw=$(seconds ffmpeg -nostdin -loglevel error -i "$work/in.mkv" -sn -c:a aac -vaapi_device "$node" \
  -vf format=nv12,hwupload -c:v h264_vaapi -qp 23 -y "$work/vaapi.mp4")
sw=$(seconds ffmpeg -nostdin -loglevel error -i "$work/in.mkv" -sn -c:a aac -c:v libx264 -preset medium -crf 23 \
  -y "$work/x264.mp4")
codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$work/vaapi.mp4")
ratio=$(echo "$sw / $hw" | bc -l)
printf 'VAAPI %.2f s, libx264 medium %.2f s: %.1f times as fast; VAAPI output %s\n' "$hw" "$sw" "$ratio" "$codec"
[ "$codec" = h264 ] || { echo "FAIL: the VAAPI output is not H.264" >&2; exit 1; }
[ "$(echo "$ratio >= 2" | bc -l)" = 1 ] || { echo "FAIL: less than twice as fast" >&2; exit 1; }
