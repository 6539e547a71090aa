#!/bin/sh
# Installs what is missing, builds Quorvid with its tests and runs them all.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVID_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
cd build
# Each GUI test has its own X server and session, so they run side by side.
ctest -j"$(nproc)" --output-on-failure "$@"
