#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it. With a display it opens the meter's window (any
# arguments go to the app). Without one it runs a short scripted trip headless, prints the readings and
# writes screenshots to run-data/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taximeter
app=build/release/src/taximeter

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  exec "$app" "$@"
fi

mkdir -p run-data
echo "No display: running a scripted trip headless (data in run-data/demo)."
"$app" --headless --develop --data run-data/demo --script examples/demo-trip.txt | grep -v '^{' || true
echo "Screenshots: run-data/meter-running.png, run-data/meter-stopped.png"
