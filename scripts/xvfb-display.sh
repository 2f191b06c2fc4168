# Sourced by the scripts that start the real window: a private Xvfb display, stopped on exit together with
# the app. The caller sets `work` (a temporary folder, removed on exit) and `app_pid` once the app runs.
#   start_xvfb FIRST_DISPLAY WIDTHxHEIGHT [XVFB_ARGS...]   (FIRST_DISPLAY is kept for the callers; Xvfb chooses)
#   wait_for_window TITLE                   sets `win` to the app's visible window of that title (30 s at most)
xvfb_pid="" app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  # Xvfb picks a free display itself and writes its number once it accepts connections
  # (-displayfd), so two scripts started at once never share one, nor connect before it is up.
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp "${@:3}" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  local disp
  disp="$(tr -dc '0-9' <"$work/display")"
  [ -n "$disp" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$disp"
}

wait_for_window() {
  win=""
  for _ in $(seq 300); do
    win="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
    [ -n "$win" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
