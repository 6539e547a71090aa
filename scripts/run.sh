#!/bin/sh
# Installs what is missing, builds Quorvid and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quorvid
exec build/quorvid "$@"
