#!/usr/bin/env bash
# Measures the location figures in bench/README.md: the meter's distance on the bundled drive against the
# route's true length, and the distance it adds while the car stands still (the drive's stops, and the
# stationary receiver capture in tests/data/nmea/). The app runs headless through the real NMEA source.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target measure_location >/dev/null
QT_QPA_PLATFORM=offscreen build/release/tools/measure_location assets/city-drive.nmea assets/city-drive.json \
  tests/data/nmea/nmea-rtk.log 2>/dev/null
