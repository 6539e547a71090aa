#!/bin/sh
# Prints Execute's time for a -loglevel debug run of a 600 s clip against
# the same command piped to cat, their ratio (the median of the rounds' must
# be <= 1.05) and what Execute adds beyond ffmpeg's own CPU time; with
# QUORVID_BENCH_CONSOLE=1 the console window shows the run:
#   bench/chatty_output.sh [build folder]
exec "$(dirname "$0")/run.sh" chatty_output "$@"
