#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build-asan/ when needed and runs each
# one over its seeds in fuzz/corpus/ for SECONDS (default 60). Stops at the first crash, leak,
# hang or sanitizer report, printing the input that caused it; the input is also kept in
# build-asan/findings/. The inputs each target tried are summed up at the end.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET: importline markup kvini submissionargs
#                                              sendingdirectory importargs
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(importline markup kvini submissionargs sendingdirectory importargs)
build="$top/build-asan"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDECL_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j"$jobs" --target fuzz_all >/dev/null

export QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
findings="$build/findings"
mkdir -p "$findings"
summary=()
for t in "${targets[@]}"; do
    exe="$build/bin/fuzz_$t"
    seeds="$top/fuzz/corpus/$t"
    work="$build/corpus/$t"   # what the fuzzer learned; kept between runs, never committed
    mkdir -p "$work"
    log="$findings/$t.log"
    echo "== fuzz_$t for ${seconds}s"
    set +e
    "$exe" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$findings/$t-" -print_final_stats=1 >"$log" 2>&1
    status=$?
    set -e
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    if [ $status -ne 0 ]; then
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written|deadly signal|timeout' "$log" | head -20
        for input in $(grep -o "$findings/$t-[a-z]*-[0-9a-f]*" "$log" | sort -u); do
            echo "-- input ($input):"
            od -c "$input" | head -40
        done
        echo "fuzz_$t FAILED (full log: $log)"
        exit 1
    fi
    summary+=("fuzz_$t: ${runs:-0} inputs in ${seconds}s")
done
printf '%s\n' "${summary[@]}"
