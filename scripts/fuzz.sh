#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, default 40),
# starting from the checked-in seeds. The fuzzer's progress goes to build/fuzz/TARGET.log; what is printed
# is one summary line a target. A crash or a broken check fails with the input saved in
# build/fuzz/findings/ and the end of the log shown.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-40}"
targets=(fuzz_answers)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-8}"

corpus=build/fuzz/corpus
findings=build/fuzz/findings
mkdir -p "$corpus" "$findings"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
# Qt keeps caches until exit that the leak checker would report; the checks here are for memory errors.
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# The value of one of libFuzzer's final "stat::NAME: VALUE" lines.
stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

failed=0
for t in "${targets[@]}"; do
    log="build/fuzz/$t.log"
    echo "fuzz: $t for ${seconds} s (progress in $log)"
    status=0
    "build/fuzz/fuzz/$t" "$corpus" fuzz/seeds \
        -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -timeout=20 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "fuzz: $t: $(stat number_of_executed_units "$log") inputs in ${seconds} s ($(stat average_exec_per_sec "$log")/s)," \
             "$(stat new_units_added "$log") new, peak $(stat peak_rss_mb "$log") MB, no crash"
    else
        echo "fuzz: $t FAILED (status $status); the end of $log:"
        tail -n 40 "$log"
        echo "fuzz: the input is in $findings/"
        failed=1
    fi
done
exit "$failed"
