#!/usr/bin/env bash
# The real window turned from portrait to landscape, as a desktop user resizing it (or a phone's screen
# rotating) would: starts the app on a private Xvfb display at its portrait size, resizes the window to
# 854 x 480 and expects the orientation watcher to switch the meter to its landscape layout at its next
# poll (the app's log says so). The screen is then read from Xvfb's frame buffer and written as a PNG:
# to OUT.png when given (the picture in docs/), else into the temporary folder.
#
#   tests/gui/window_orientation.sh TAXIMETER [OUT.png]
set -uo pipefail
app="$1"
out="${2:-}"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool python3)" >&2; exit 1; }
done

work="$(mktemp -d)"
. "$(dirname "$0")/../../scripts/xvfb-display.sh"
# Xvfb keeps its screen in an XWD file in the folder given by -fbdir: the screenshot needs no X client.
start_xvfb 130 1000x1000 -fbdir "$work" || exit 1
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND

"$app" --data "$work/data" >"$work/app.out" 2>&1 &
app_pid=$!
wait_for_window "Taxi Meter" || { echo "no window appeared"; cat "$work/app.out"; exit 1; }
log="$work/data/taximeter.log"
wait_for() {  # PATTERN: until the app's log has it (10 s at most)
  for _ in $(seq 100); do grep -q "$1" "$log" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
sleep 1  # the first frames are drawn
grep -q "orientation_meter shows" "$log" && { echo "a layout switch before the resize:"; cat "$log"; exit 1; }

# No window manager: the resize goes straight to the window, as a rotated screen's would.
xdotool windowmove "$win" 0 0 windowsize "$win" 854 480
wait_for "orientation_meter shows the landscape layout (854 x 480" || { echo "the layout did not follow the resize"; cat "$log"; exit 1; }
sleep 1  # the new layout's frames are drawn

shot="${out:-$work/landscape.png}"
python3 - "$work/Xvfb_screen0" "$shot" 854 480 <<'PY' || { echo "could not read the screen"; exit 1; }
# XWD (Xvfb's frame buffer, 24-bit colour in 32-bit pixels) to PNG, cropped to the window at (0, 0).
import struct, sys, zlib
src, dst, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
data = open(src, "rb").read()
f = struct.unpack(">25I", data[:100])
header, bpp, line, ncolors = f[0], f[11], f[12], f[19]
order, red = f[7], f[14]
if bpp != 32:
    sys.exit("unexpected %d bits per pixel" % bpp)
start = header + 12 * ncolors
rows = []
for y in range(h):
    px = data[start + y * line: start + y * line + 4 * w]
    if order == 0:  # least significant byte first: B G R X when red is the high byte
        r, g, b = (2, 1, 0) if red == 0xFF0000 else (0, 1, 2)
    else:
        r, g, b = (1, 2, 3) if red == 0xFF0000 else (3, 2, 1)
    row = bytearray(3 * w)
    row[0::3], row[1::3], row[2::3] = px[r::4], px[g::4], px[b::4]
    rows.append(b"\0" + bytes(row))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(dst, "wb").write(png)
# The landscape layout puts the trip controls (Begin, in the accent yellow) in the right part.
right = sum(1 for y in range(100, h, 4) for x in range(int(w * 0.65), w, 4)
            if rows[y][1 + 3 * x] > 200 and rows[y][2 + 3 * x] > 150 and rows[y][3 + 3 * x] < 80)
if right < 200:
    sys.exit("no Begin button in the right part of the screen (%d yellow samples)" % right)
PY
echo "landscape layout shown at 854 x 480: $shot"
