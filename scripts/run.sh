#!/usr/bin/env bash
# Installs what is missing, builds the app and the development server, starts the server on a free
# loopback port and runs the app against it; the server stops when the app ends. With a display it opens
# the meter's window (any arguments go to the app). Without one it runs a short scripted trip headless,
# prints the readings and writes screenshots to run-data/. Unless
# another position source is given (--location, or --develop's test positions), the meter follows the
# bundled recorded drive, so distance and fare grow on their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taximeter taximeter-devserver
app=build/release/src/taximeter
drive=(--location nmea:assets/city-drive.nmea)
for a in "$@"; do
  case "$a" in --location|--develop) drive=() ;; esac
done
srv=build/release/server/taximeter-devserver

# The development server lives exactly as long as this script: stopped on any exit, Ctrl-C included.
mkdir -p run-data/server
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The start file exists before the server runs, so the first look below cannot come before it.
: >run-data/server/started.txt
"$srv" --port 0 --data run-data/server >>run-data/server/started.txt 2>run-data/server/requests.log &
server_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^taximeter-devserver listening on //p' run-data/server/started.txt)
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "The development server did not start:" >&2
  cat run-data/server/requests.log >&2
  exit 1
fi
echo "Development server: $url (requests in run-data/server/requests.log)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  "$app" --server "$url" "${drive[@]}" "$@"
  exit
fi

mkdir -p run-data
echo "No display: running a scripted trip headless (data in run-data/drive-trip)."
# The dump lines are for scripts, not for a person; the app's own status is the script's.
status=0
"$app" --headless --data run-data/drive-trip --server "$url" --location nmea:assets/city-drive.nmea \
  --script examples/drive-trip.txt >run-data/demo-output.txt || status=$?
grep -v '^{' run-data/demo-output.txt || true
if [ "$status" -ne 0 ]; then
  echo "The app stopped with status $status." >&2
  exit "$status"
fi
echo "Screenshots: run-data/meter-running.png, run-data/meter-stopped.png"
