#!/bin/sh
# The longest pause of the window's event loop while 10,000 files are
# listed and sorted, 1,000 durations arrive and a 1,000-file job runs:
#   bench/list_pauses.sh [build folder]
exec "$(dirname "$0")/run.sh" list_pauses "$@"
