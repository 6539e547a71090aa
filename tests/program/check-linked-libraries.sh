#!/bin/sh
# The window's program maps no libavformat (nor anything that only it
# would bring in, such as libavcodec), directly or through another library;
# the media reader does.
# Usage: check-linked-libraries.sh PROGRAM READER
set -eu
program=$1 reader=$2
fail() { echo "check-linked-libraries: $*" >&2; exit 1; }
libraries=$(ldd "$program") || fail "ldd cannot read $program"
found=$(printf '%s\n' "$libraries" | grep -E 'libav(format|codec|util)' || true)
[ -z "$found" ] || fail "$program links the media libraries:
$found"
readelf -d "$program" | grep NEEDED | grep -q libav && fail "$program names libav* in DT_NEEDED"
ldd "$reader" | grep -q 'libavformat\.so' || fail "$reader does not link libavformat"
echo "ok: $program maps $(printf '%s\n' "$libraries" | wc -l) libraries, none of them libav*"
