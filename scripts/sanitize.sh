#!/usr/bin/env bash
# Builds the whole suite with the address and undefined-behaviour sanitizers in build-asan/ (-O1)
# and runs it; any sanitizer report fails the test that met it. Run scripts/bootstrap.sh first
# (scripts/test.sh does) so the packages are there. Arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-asan"
jobs=$(nproc 2>/dev/null || echo 2)
flags="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$jobs"
# Qt keeps some of its own allocations until exit, so leaks are looked for by the fuzz targets,
# not here. Every program the tests start is built the same way and reports the same way.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j2 "$@"
