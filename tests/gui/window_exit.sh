#!/usr/bin/env bash
# The real window, as a person quits it: starts the app on a private Xvfb display, opens the exit prompt
# with the back key (Escape) and quits with a second one. The app must end by itself with status 0 and
# log "Application Exit"; under the sanitizers that also means no error and no leak report at exit.
#
#   tests/gui/window_exit.sh TAXIMETER
set -uo pipefail
app="$1"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)" >&2; exit 1; }
done

work="$(mktemp -d)"
. "$(dirname "$0")/../../scripts/xvfb-display.sh"
start_xvfb 120 800x1000
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND

"$app" --data "$work/data" >"$work/app.out" 2>&1 &
app_pid=$!
wait_for_window "Taxi Meter" || { echo "no window appeared"; cat "$work/app.out"; exit 1; }
sleep 1  # the first frames are drawn

# There is no window manager: give the window the keyboard, then back key twice (exit prompt, quit).
for _ in 1 2; do
  xdotool windowfocus "$win" 2>/dev/null
  xdotool key --window "$win" Escape
  sleep 1
done
status=""
for _ in $(seq 300); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    status=$?
    app_pid=""
    break
  fi
  sleep 0.1
done
cat "$work/app.out"
[ -n "$status" ] || { echo "the app did not quit on the back key"; exit 1; }
grep -q "Application Exit" "$work/data/taximeter.log" || { echo "no \"Application Exit\" in the log"; exit 1; }
[ "$status" -eq 0 ] || { echo "the app quit with status $status"; exit 1; }
echo "quit with status 0"
