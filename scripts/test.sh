#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the release build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes the answer handlers for a bounded
# time (scripts/fuzz.sh). A stage whose tests fail does not stop the others; the last line says what
# passed ("N passed, N failed" and each stage), and the status is non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
jobs=$(nproc)

passed=0
failed=0
stages=()

# Builds a preset and runs its tests; their counts come from ctest's own closing line.
suite() {
    local preset=$1 log="build/$1-ctest.log"
    if ! cmake --preset "$preset" || ! cmake --build --preset "$preset" -j "$jobs"; then
        stages+=("$preset build FAILED")
        failed=$((failed + 1))
        return
    fi
    mkdir -p build
    ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
    local line total bad
    line=$(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        stages+=("$preset: ctest gave no result")
        failed=$((failed + 1))
        return
    fi
    bad=${line%% *}
    total=${line##* }
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    stages+=("$preset $((total - bad))/$total")
}

suite release
suite asan

if bash scripts/fuzz.sh; then
    passed=$((passed + 1))
    stages+=("fuzz run clean (${FUZZ_SECONDS:-40} s)")
else
    failed=$((failed + 1))
    stages+=("fuzz run FAILED")
fi

summary=$(IFS=';'; echo "${stages[*]}")
echo "${passed} passed, ${failed} failed: ${summary//;/, }"
[ "$failed" -eq 0 ]
