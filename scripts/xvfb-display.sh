# Sourced by the scripts that start the real window: a private Xvfb display, stopped on exit together with
# the app. The caller sets `work` (a temporary folder, removed on exit) and `app_pid` once the app runs.
#   start_xvfb FIRST_DISPLAY WIDTHxHEIGHT
xvfb_pid="" app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  # A display number nobody uses.
  local disp="$1"
  while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp + 1)); done
  Xvfb ":$disp" -screen 0 "$2x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
  export DISPLAY=":$disp"
}
