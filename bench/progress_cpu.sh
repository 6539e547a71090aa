#!/bin/sh
# Prints the GUI process's CPU share while Execute runs a 60 s encode with
# its progress shown in the main window (must stay under 2 % of the run):
#   bench/progress_cpu.sh [build folder]
# QUORVID_BENCH_CONSOLE=1 shows the job console as well.
exec "$(dirname "$0")/run.sh" progress_cpu "$@"
