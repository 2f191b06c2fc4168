#!/usr/bin/env bash
# Measures the location figures in bench/README.md: the app runs headless through the real NMEA source in
# stepped time (tools/measure_location) on
# - the bundled drive, against its route's true length (assets/city-drive.json), and its stops;
# - the receiver captures in tests/data/nmea/ (a standing RTK receiver, a walking Haicom);
# - recordings the generator makes with the noise raised: three urban drives (8 m of drifting error,
#   2 fixes a second, multipath jumps of 30-80 m), the queue at 1-2 m/s and its glitching twin, and ten
#   minutes standing, each against what it truly was.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target measure_location gen_drive >/dev/null
out=build/release/recordings
mkdir -p "$out"
gen=build/release/tools/gen_drive
for seed in 1 2 3; do
  "$gen" --out "$out/urban-$seed.nmea" --rate 2 --drift 8 --speed-noise 0.15 --multipath --seed "$seed" >/dev/null
done
args=()
for seed in 1 2 3; do args+=("$out/urban-$seed.nmea" "$out/urban-$seed.json"); done
QT_QPA_PLATFORM=offscreen build/release/tools/measure_location \
  assets/city-drive.nmea assets/city-drive.json \
  tests/data/nmea/nmea-rtk.log tests/data/nmea/haicom-305N.log \
  "${args[@]}" \
  tests/data/nmea/queue.nmea tests/data/nmea/queue.json \
  tests/data/nmea/queue-glitch.nmea tests/data/nmea/queue-glitch.json \
  tests/data/nmea/stand.nmea tests/data/nmea/stand.json 2>/dev/null
