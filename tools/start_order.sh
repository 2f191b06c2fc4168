#!/usr/bin/env bash
# Writes src/app/start.order: the symbols the app's start touches, which the release link lays out first
# and together (src/CMakeLists.txt). The kernel maps a program's pages 64 kB around each one touched, so
# code and data the start runs, scattered among the rest, make nearly all of the program resident.
#
#   tools/start_order.sh [BUILD_DIR]      # default build/release; needs valgrind
#
# The list is the functions of the program that run from its start to its first frame written by the
# headless driver (callgrind, names as the linker sees them), then the compiled QML of the start scene,
# then the resources (the picture pack's start pictures come first inside it). Names the program no longer
# has are skipped by the linker, and a function missing from the list is only placed among the rest, so a
# stale list costs memory, never correctness: run this again after large changes to the start.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build/release}" && pwd)"
app="$build/src/taximeter"
out="$here/src/app/start.order"
[ -x "$app" ] || { echo "no $app: build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "shot $work/first.png" >"$work/shot.txt"
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.out" \
  "$app" --headless --data "$work/data" --script "$work/shot.txt" >/dev/null 2>&1

{
  echo "# Written by tools/start_order.sh: the symbols the start touches, laid out first. Do not edit."
  # Callgrind names each function once per object ("fn=(id) name", later "fn=(id)"); keep those of
  # the program itself, without callgrind's "'2" marks of recursion.
  awk -v prog="$app" '
    /^c?ob=\(/ { id = $1; sub(/^c?ob=/, "", id); if (NF > 1) obs[id] = $2; if ($1 ~ /^ob=/) cur = obs[id] }
    /^c?fn=\(/ { id = $1; sub(/^c?fn=/, "", id); if (NF > 1) fns[id] = $2
                 if ($1 ~ /^fn=/ && cur == prog) { n = fns[id]; sub(/'"'"'[0-9]+$/, "", n); if (n ~ /^[A-Za-z_]/ && !(n in seen)) { seen[n] = 1; print n } } }
  ' "$work/cg.out" | LC_ALL=C sort  # sorted: a list written again differs only where the start did
  # The start scene's compiled QML, then the resources (the pack's start pictures come first inside it).
  nm "$app" | awk '{ print $NF }' |
    grep -E '^_ZN21QmlCacheGeneratedCode[0-9]+_qml_(Main|MeterScreen|DigitWindow|Glyph|Theme|TierRows|HistoryRows|framework_IconButton|framework_LazyPanel|framework_Overlay)_qml7qmlDataE$' || true
  # The resources' directories, read when they are registered, ahead of their data.
  printf '%s\n' _ZL18qt_resource_struct _ZL16qt_resource_name _ZL16qt_resource_data
} >"$out"
echo "$(grep -vc '^#' "$out") symbols in $out"
