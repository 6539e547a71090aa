#!/bin/sh
# The input list at scale: 10,000 inputs listed, 1,000 durations read, and
# what a 1,000-file job's row updates cost the window:
#   bench/batch_list.sh [build folder]
exec "$(dirname "$0")/run.sh" batch_list "$@"
