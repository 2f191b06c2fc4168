#!/usr/bin/env bash
# check_install.sh BUILD_DIR APP_ID: installs the build into a scratch prefix and checks what an app list
# needs from it, then runs the installed app headless against the installed development server.
set -euo pipefail
build=$1 id=$2
scratch=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
icon=$prefix/share/icons/hicolor/256x256/apps/$id.png
for f in "$prefix/bin/taximeter" "$prefix/bin/taximeter-devserver"; do [ -x "$f" ] || fail "no program $f"; done
for f in "$desktop" "$metainfo" "$icon"; do [ -s "$f" ] || fail "not installed: $f"; done
# A PNG's size is in its header: width and height, 4 bytes each, big-endian, from byte 16.
read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
[ "$(head -c 4 "$icon" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "the icon is not a PNG"
[ $(( (w0<<24)|(w1<<16)|(w2<<8)|w3 )) -eq 256 ] && [ $(( (h0<<24)|(h1<<16)|(h2<<8)|h3 )) -eq 256 ] ||
  fail "the icon is not 256 x 256"

desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli refuses $metainfo"

# The three name one another: the entry's icon and program, the metainfo's entry and program.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || fail "Icon=$(entry Icon), not $id"
[ -x "$prefix/bin/$(entry Exec | cut -d' ' -f1)" ] || fail "Exec=$(entry Exec) is not an installed program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
grep -q "<binary>$(entry Exec | cut -d' ' -f1)</binary>" "$metainfo" || fail "the metainfo names another program"
grep -q "<release version=\"$("$prefix/bin/taximeter" --version | cut -d' ' -f2)\"" "$metainfo" ||
  fail "the metainfo's release is not the app's version"

# The installed pair works from a folder that is not the project's: the server answers from its
# installed fixtures, and the app lists its currencies.
cd "$scratch"
mkdir server-data
# Made before the server starts, so the first look below cannot come before the file exists.
: >started.txt
"$prefix/bin/taximeter-devserver" --port 0 --data server-data >>started.txt 2>server.log &
server_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^taximeter-devserver listening on //p' started.txt)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || fail "the installed development server did not start: $(cat server.log)"
# Its rows exist only for what is in view: scrolled to the bottom, as a finger would.
out=$(printf 'tap btn_show_list_currency\nsettle\nscroll scroll_box 1\ndump\n' |
  "$prefix/bin/taximeter" --headless --data app-data --server "$url")
echo "$out" | grep -q '"Mex\$"' || fail "the installed app shows no currency list: $out"
echo "ok: installed under $prefix and validated"
