#!/usr/bin/env bash
# Builds everything with clang under the address and undefined-behaviour sanitizers in build-asan/
# (-O1; the same folder holds the fuzz targets of scripts/fuzz.sh) and runs the whole suite there;
# any sanitizer report fails the test that met it. Run scripts/bootstrap.sh first (scripts/test.sh
# does) so the packages are there. Arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-asan"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDECL_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j"$jobs"
# Qt keeps some of its own allocations until exit, so leaks are looked for by the fuzz targets,
# not here. Every program the tests start is built the same way and reports the same way.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j2 "$@"
