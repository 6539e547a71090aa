#!/bin/sh
# Prints Execute with "Run up to N files at once" (N = the processors this
# process may use: `taskset -c 0,1 bench/parallel_vs_xargs.sh` for two) against a
# shell loop and xargs -P N running the same ffmpeg commands, for 40 MP3
# conversions and 200 stream copies:
#   bench/parallel_vs_xargs.sh [build folder]
exec "$(dirname "$0")/run.sh" parallel "$@"
