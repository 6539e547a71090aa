#!/bin/sh
# The Output column for 10,000 rows and a 10,000-file tree added with its
# subfolders, against their limits (1 s and 2 s):
#   bench/output_names.sh [build folder]
exec "$(dirname "$0")/run.sh" output_names "$@"
