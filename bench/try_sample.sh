#!/bin/sh
# Prints Try's time from the press to the player being called, for a stream
# copy of a local file (goal: within 3 s):
#   bench/try_sample.sh [build folder]
exec "$(dirname "$0")/run.sh" try_sample "$@"
