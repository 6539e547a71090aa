#!/bin/sh
# Prints what the check of each output costs: the default check over 300
# stream copies (ratio must be <= 1.03), and the full decode of a 1080p
# libx264 "medium" encode (must be <= 0.35 of the encode's time):
#   bench/output_check.sh [build folder]
exec "$(dirname "$0")/run.sh" output_check "$@"
