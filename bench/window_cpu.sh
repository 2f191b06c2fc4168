#!/usr/bin/env bash
# The CPU the real window takes, idle and during a trip, with the default (OpenGL) and the software
# Qt Quick backend, side by side: starts the app on a private Xvfb display, reads the process's CPU time
# (all its threads) from /proc while it rests, taps Begin as a person would (xdotool), reads it again
# while the trip runs, taps Stop and reads the counted time the trip stored. Beside it, the same readings
# of the floor, the minimal Qt Quick app of bench/peer: at rest, and changing its text once a second as
# a running meter changes its time.
#
#   bench/window_cpu.sh [TAXIMETER] [SECONDS]     # defaults: build/release/src/taximeter, 20 s per phase
#
# Needs Xvfb (Debian xvfb), xdotool and sqlite3. See bench/README.md.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/release/src/taximeter}"
peer="$(dirname "$app")/../bench/minimal_quick"
secs="${2:-20}"
for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool sqlite3)" >&2; exit 1; }
done
[ -x "$app" ] || { echo "no app at $app: build it first (cmake --build --preset release)" >&2; exit 1; }

work="$(mktemp -d)"
. "$here/scripts/xvfb-display.sh"
start_xvfb 90 1024x1024

# Time on a CPU of the process's threads, in microseconds: the scheduler's nanosecond counts, as a trip's
# frames add up to a few hundred milliseconds in a phase, where the 10 ms clock ticks would count in
# steps of several percent of it.
cpu_ticks() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s / 1000 }'; }
now() { date +%s.%N; }
# Frames the window rendered so far (the threaded OpenGL render loop logs each; the software one none).
renders() { grep -c 'frame rendered' "$1" || true; }
# Percent of one core between two readings: ticks t0 t1 at times s0 s1.
percent() { awk -v t0="$1" -v t1="$2" -v s0="$3" -v s1="$4" 'BEGIN { printf "%.2f", 100 * (t1 - t0) / 1e6 / (s1 - s0) }'; }
# Milliseconds of CPU per frame rendered between two readings: ticks t0 t1, frames f0 f1; "-" without frames.
per_frame() { awk -v t0="$1" -v t1="$2" -v f0="$3" -v f1="$4" 'BEGIN { if (f1 > f0) printf "%.1f", (t1 - t0) / 1e3 / (f1 - f0); else print "-" }'; }
# Frames per second between two readings, "-" when the render loop logs none.
rate() { awk -v a="$1" -v b="$2" -v s0="$3" -v s1="$4" -v any="$5" 'BEGIN { if (any > 0) printf "%.1f", (b - a) / (s1 - s0); else print "-" }'; }

run_backend() {  # $1: label, $2: QT_QUICK_BACKEND value ("" = unset)
  local label="$1" backend="$2" data="$work/data-$1" log="$work/$1.log"
  mkdir -p "$data"
  if [ -n "$backend" ]; then
    QT_QUICK_BACKEND="$backend" QSG_INFO=1 QSG_RENDER_TIMING=1 "$app" --data "$data" >"$log" 2>&1 &
  else
    env -u QT_QUICK_BACKEND QSG_INFO=1 QSG_RENDER_TIMING=1 "$app" --data "$data" >"$log" 2>&1 &
  fi
  app_pid=$!
  local win
  win="$(timeout 30 xdotool search --sync --onlyvisible --name "Taxi Meter" | head -n 1)"
  sleep 3  # start-up done, first frames drawn

  local c0 s0 f0 c1 s1 f1 c2 s2 f2 c3 s3 f3 t_begin t_stop
  c0="$(cpu_ticks "$app_pid")"; s0="$(now)"; f0="$(renders "$log")"
  sleep "$secs"
  c1="$(cpu_ticks "$app_pid")"; s1="$(now)"; f1="$(renders "$log")"

  # Begin (the wide button under the readouts), as a finger would tap it.
  xdotool mousemove --window "$win" 240 615 click 1
  t_begin="$(now)"
  sleep 1
  c2="$(cpu_ticks "$app_pid")"; s2="$(now)"; f2="$(renders "$log")"
  sleep "$secs"
  c3="$(cpu_ticks "$app_pid")"; s3="$(now)"; f3="$(renders "$log")"
  # Stop (below the pause button): the trip goes into the history with its counted time.
  xdotool mousemove --window "$win" 240 718 click 1
  t_stop="$(now)"
  sleep 1
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""

  local counted renderer took
  counted="$(sqlite3 "$data/prefs.sqlite" "SELECT value FROM prefs WHERE key = 'h_time_0'" 2>/dev/null || true)"
  renderer="$(grep -m1 -o 'RENDERER: .* VERSION' "$log" | sed 's/RENDERER: //; s/ VERSION//' || true)"
  if [ -z "$renderer" ]; then
    if [ "$backend" = software ]; then renderer="software rasterizer"; else renderer="?"; fi
  fi
  took="$(awk -v a="$t_begin" -v b="$t_stop" 'BEGIN { printf "%.1f", b - a }')"
  printf '%-9s %-34s %7s %% %7s/s %8s %% %7s/s %7s ms   %s s in %s s (at most %d)\n' "$label" "${renderer:0:34}" \
    "$(percent "$c0" "$c1" "$s0" "$s1")" "$(rate "$f0" "$f1" "$s0" "$s1" "$f3")" \
    "$(percent "$c2" "$c3" "$s2" "$s3")" "$(rate "$f2" "$f3" "$s2" "$s3" "$f3")" "$(per_frame "$c2" "$c3" "$f2" "$f3")" \
    "${counted:-none}" "$took" "$(awk -v t="$took" 'BEGIN { print int(t / 1.4) }')"
}

echo "$app, ${secs} s per phase; CPU in % of one core, frames rendered per second:"
printf '%-9s %-34s %9s %9s %10s %9s %10s   %s\n' backend renderer "idle CPU" frames "trip CPU" frames \
  "per frame" "the trip's counted time"
run_backend opengl ""
run_backend software software

# The floor: the minimal app at rest and another ticking once a second, each backend.
run_peer() {  # $1: label, $2: QT_QUICK_BACKEND value ("" = unset)
  local label="$1" backend="$2" log="$work/peer-$1.log" c0 s0 f0 c1 s1 f1 c2 f2 c3 f3 idle_pid tick_pid
  local -a env_args=(env -u QT_QUICK_BACKEND)
  [ -n "$backend" ] && env_args=(env QT_QUICK_BACKEND="$backend")
  "${env_args[@]}" QSG_RENDER_TIMING=1 "$peer" >"$log" 2>&1 &
  idle_pid=$!
  "${env_args[@]}" QSG_RENDER_TIMING=1 "$peer" --tick >"$log.tick" 2>&1 &
  tick_pid=$!
  sleep 3
  c0="$(cpu_ticks "$idle_pid")"; c2="$(cpu_ticks "$tick_pid")"; s0="$(now)"; f0="$(renders "$log")"; f2="$(renders "$log.tick")"
  sleep "$secs"
  c1="$(cpu_ticks "$idle_pid")"; c3="$(cpu_ticks "$tick_pid")"; s1="$(now)"; f1="$(renders "$log")"; f3="$(renders "$log.tick")"
  kill "$idle_pid" "$tick_pid"
  wait "$idle_pid" "$tick_pid" 2>/dev/null || true
  printf '%-9s %-34s %7s %% %7s/s %8s %% %7s/s %7s ms   (trip: its text changed once a second)\n' "$label" "minimal Qt Quick app" \
    "$(percent "$c0" "$c1" "$s0" "$s1")" "$(rate "$f0" "$f1" "$s0" "$s1" "$f3")" \
    "$(percent "$c2" "$c3" "$s0" "$s1")" "$(rate "$f2" "$f3" "$s0" "$s1" "$f3")" "$(per_frame "$c2" "$c3" "$f2" "$f3")"
}
if [ -x "$peer" ]; then
  run_peer opengl ""
  run_peer software software
else
  echo "no minimal app at $peer: build it (cmake --build --preset release --target minimal_quick)"
fi
