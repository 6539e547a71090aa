#!/bin/sh
# Prints Execute's time over 50 one-second clips against a shell loop
# running the same ffmpeg commands, and their ratio (must be <= 1.02):
#   bench/execute_vs_shell.sh [build folder]
exec "$(dirname "$0")/run.sh" execute "$@"
