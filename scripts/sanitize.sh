#!/bin/sh
# Builds Quorvid and its tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole suite there.
# Arguments go to ctest (scripts/sanitize.sh -R gui_execute runs a part).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh --test
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVID_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$(nproc)"
cd build-asan
# Any report fails the test that caused it. Leaks are checked at every exit;
# tests/lsan.supp names the system libraries whose own start-up caches
# count as leaks (none of them ever calls back into Quorvid).
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --output-on-failure "$@"
