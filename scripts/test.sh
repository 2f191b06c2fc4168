#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the release build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes the answer handlers for a bounded
# time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

bash scripts/fuzz.sh
