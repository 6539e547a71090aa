#!/bin/sh
# The hardware encoder probe with this machine's ffmpeg: the time until
# every family is shown unavailable with its reason (goal: 1 s) and the
# window's longest pause meanwhile (goal: 50 ms):
#   bench/probe_pauses.sh [build folder]
exec "$(dirname "$0")/run.sh" probe_pauses "$@"
