#!/usr/bin/env bash
# Runs a pixel test (picture_pixels, solid_rectangle_pixels: see its source) on a private Xvfb display
# with the default (OpenGL) backend, then with the software scene graph.
#
#   tests/gui/picture_pixels.sh PIXEL_TEST
set -uo pipefail
exe="$1"
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)" >&2; exit 1; }
work="$(mktemp -d)"
. "$(dirname "$0")/../../scripts/xvfb-display.sh"
start_xvfb 120 1000x1300
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND
"$exe" && "$exe" software
