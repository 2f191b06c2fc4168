#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it. With a display it opens the meter's window (any
# arguments go to the app). Without one it runs a short scripted trip headless, prints the readings and
# writes screenshots to run-data/. Unless another position source is given (--location, or --develop's
# test positions), the meter follows the bundled recorded drive, so distance and fare grow on their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taximeter
app=build/release/src/taximeter
drive=(--location nmea:assets/city-drive.nmea)
for a in "$@"; do
  case "$a" in --location|--develop) drive=() ;; esac
done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  exec "$app" "${drive[@]}" "$@"
fi

mkdir -p run-data
echo "No display: running a scripted trip headless (data in run-data/demo)."
"$app" --headless --data run-data/demo --location nmea:assets/city-drive.nmea --script examples/drive-trip.txt \
  | grep -v '^{' || true
echo "Screenshots: run-data/meter-running.png, run-data/meter-stopped.png"
