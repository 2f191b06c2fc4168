#!/usr/bin/env bash
# Cold start to the first frame, whole process, side by side with the minimal Qt Quick app (the floor),
# runs interleaved so both see the same machine: wall time, CPU time (user + system, which the shared
# machine's load disturbs less) and peak memory (maximum resident set), medians of RUNS runs. Both run
# offscreen with the software Qt Quick backend and write their first frame to a PNG. Beside them, the
# pieces of the meter's start: the process with nothing but its libraries loaded (`--help`), and the
# headless run that builds the app but renders nothing (an empty script); and both as windows (offscreen),
# timed to the first frame their render loop reports and killed there, the meter with its real backends.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      # defaults: build/release, 15
#
# Needs python3 (for the child's resource use).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
runs="${2:-15}"
app="$build/src/taximeter"
peer="$build/bench/minimal_quick"
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 1; }
for b in "$app" "$peer"; do
  [ -x "$b" ] || { echo "no $b: build it first (cmake --build --preset release)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: >"$work/empty.txt"
echo "shot $work/app.png" >"$work/shot.txt"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

# One run of a command: appends "wall_ms cpu_ms rss_kb" to the file $1 (the child's own resource use,
# to the microsecond, from wait4).
measure() {
  local out="$1"; shift
  python3 -c '
import os, subprocess, sys, time
t0 = time.perf_counter()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, ru = os.wait4(p.pid, 0)
wall = (time.perf_counter() - t0) * 1000
if status != 0: sys.exit("failed: " + " ".join(sys.argv[1:]))
print("%.1f %.1f %d" % (wall, (ru.ru_utime + ru.ru_stime) * 1000, ru.ru_maxrss))
' "$@" >>"$out"
}
# One run of a window app (not the headless driver, so with the platform's real sound, position, device
# and secret store), offscreen: to the render loop's first "Frame rendered" line on its log, then killed.
measure_window() {
  local out="$1"; shift
  QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" QT_MESSAGE_PATTERN="%{message}" python3 -c '
import os, signal, subprocess, sys, time
t0 = time.perf_counter()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
wall = None
for line in p.stderr:
    if b"Frame rendered" in line:
        wall = (time.perf_counter() - t0) * 1000
        break
p.send_signal(signal.SIGKILL)
_, status, ru = os.wait4(p.pid, 0)
if wall is None: sys.exit("no frame: " + " ".join(sys.argv[1:]))
print("%.1f %.1f %d" % (wall, (ru.ru_utime + ru.ru_stime) * 1000, ru.ru_maxrss))
' "$@" >>"$out"
}
for ((i = 0; i < runs; i++)); do
  measure "$work/peer" "$peer" --first-frame "$work/peer.png"
  measure "$work/app" "$app" --headless --data "$(mktemp -d -p "$work")" --script "$work/shot.txt"
  measure "$work/libs" "$app" --help
  measure "$work/noframe" "$app" --headless --data "$(mktemp -d -p "$work")" --script "$work/empty.txt"
  measure_window "$work/peerwin" "$peer"
  measure_window "$work/window" "$app" --data "$(mktemp -d -p "$work")"
done

median() {  # $1 file, $2 column
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
row() {  # $1 label, $2 file
  printf '%-52s %8s ms %8s ms %8.1f MiB\n' "$1" "$(median "$2" 1)" "$(median "$2" 2)" \
    "$(awk -v k="$(median "$2" 3)" 'BEGIN { print k / 1024 }')"
}
echo "medians of $runs runs ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '%-52s %11s %11s %12s\n' "" "wall" "CPU" "peak memory"
row "minimal Qt Quick app, first frame" "$work/peer"
row "taximeter, empty store, first frame" "$work/app"
row "  taximeter --help (its libraries loaded, no Qt app)" "$work/libs"
row "  taximeter headless, app built, nothing rendered" "$work/noframe"
row "minimal app, window to its first frame (killed)" "$work/peerwin"
row "taximeter window (real backends), to its first frame" "$work/window"
awk -v a="$(median "$work/app" 1)" -v p="$(median "$work/peer" 1)" -v ac="$(median "$work/app" 2)" \
  -v pc="$(median "$work/peer" 2)" -v am="$(median "$work/app" 3)" -v pm="$(median "$work/peer" 3)" \
  'BEGIN { printf "taximeter / floor: %.2fx wall, %.2fx CPU, %+.1f MiB\n", a / p, ac / pc, (am - pm) / 1024 }'
