#!/bin/sh
# Prints a job's cost per file at 1,000 and at 10,000 inputs, for the job
# alone and for Execute with a stand-in ffmpeg; the ratio must stay small:
#   bench/many_inputs.sh [build folder]
exec "$(dirname "$0")/run.sh" many_inputs "$@"
