#!/bin/sh
# Prints Execute's time for a -loglevel debug run of a 600 s clip against
# the same command piped to cat, and their ratio (must be <= 1.05); with
# QUORVID_BENCH_CONSOLE=1 the console window shows the run:
#   bench/chatty_output.sh [build folder]
exec "$(dirname "$0")/run.sh" chatty_output "$@"
