#!/usr/bin/env bash
# Takes the screenshot set of the meter's screens through the headless driver, against the development
# server: the meter, settings, tiers, history, quick view, currency list, language list, exit prompt and
# offline message, in English, Vietnamese and Arabic, portrait and landscape.
#   scripts/screens.sh OUT_DIR        (after a release build; BUILD=build/asan to use another)
# Writes OUT_DIR/SCREEN-LANG-ORIENTATION.png, e.g. docs/after/quick-view-ar-portrait.png, shrunk to a
# palette by pngquant (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/screens.sh OUT_DIR}
build=${BUILD:-build/release}
app=$build/src/taximeter
srv=$build/server/taximeter-devserver
mkdir -p "$out"
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/server"
: >"$work/server/started.txt"
"$srv" --port 0 --data "$work/server" >>"$work/server/started.txt" 2>"$work/server/requests.log" &
server_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^taximeter-devserver listening on //p' "$work/server/started.txt")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "The development server did not start" >&2; exit 1; }

# Landscape: the shipped configuration with the window turned.
sed -e 's/"width": 480/"width": W/' -e 's/"height": 854/"height": 480/' -e 's/"width": W/"width": 854/' \
  config/taximeter.json >"$work/landscape.json"

# lang: the server's language key, its row in the language list, the phone's culture.
for spec in "en 0 en_US" "vi 1 vi_VN" "ar 2 ar_EG"; do
  read -r lang row locale <<<"$spec"
  for orient in portrait landscape; do
    config=()
    [ "$orient" = landscape ] && config=(--config "$work/landscape.json")
    data="$work/data-$lang-$orient"
    mkdir -p "$data"
    s() { echo "shot $out/$1-$lang-$orient.png"; }
    {
      echo "settle"
      # The language first, so every screen after it is in that language.
      echo "tap btn_show_sel_lang"; echo "settle"; echo "tap click $row"; echo "settle"
      echo "tap btn_show_sel_lang"; echo "settle"; s language-list; echo "tap button_box_close"
      echo "tap btn_show_setting"; echo "frame 0.1"; s settings
      echo "type inp_setting_price_km 12"; echo "tap btn_closer_setting"
      # A tier from 3 km on at 9 per km.
      echo "tap btn_show_list_km"; echo "frame 0.1"; echo "tap click 0"; echo "frame 0.1"
      echo "type inp_km_distance 3"; echo "type inp_km_price 9"; echo "tap btn_add_km"; echo "frame 0.1"; echo "tap hide_msg"; echo "frame 0.1"
      s tiers; echo "tap btn_close_list_km"
      # Two trips through the city, so the history has two rows.
      for trip in 1 2; do
        echo "fix 10.7769 106.7009"; echo "frame 0.5 2"; echo "tap btn_obj_play"
        for i in $(seq 1 40); do
          printf 'fix %s 106.7009\nframe 0.5 2\n' "$(awk -v i="$i" -v t="$trip" 'BEGIN { printf "%.6f", 10.7769 + i * 0.0002 * t }')"
        done
        [ "$trip" = 2 ] && s meter
        echo "tap btn_obj_stop"; echo "frame 0.1"
        [ "$trip" = 2 ] && s meter-stopped
        echo "tap btn_obj_new_guest"; echo "frame 0.1"
      done
      echo "tap btn_show_history"; echo "frame 0.1"; s history
      echo "tap quick_view 0"; echo "frame 0.1"; s quick-view; echo "tap button_box_close"
      echo "tap btn_close_history"
      echo "tap btn_show_list_currency"; echo "settle"; s currency-list; echo "tap button_box_close"
      echo "key Escape"; echo "frame 0.1 2"; s exit-prompt; echo "tap close"; echo "frame 0.1"
    } >"$work/script-$lang-$orient.txt"
    "$app" --headless --data "$data" --server "$url" --locale "$locale" "${config[@]}" \
      --script "$work/script-$lang-$orient.txt" >"$work/out-$lang-$orient.txt" 2>&1 || true
    # The connectivity check runs at start: the app started again on the same data with no network.
    printf 'settle\nframe 0.1\nshot %s\n' "$out/offline-$lang-$orient.png" >"$work/offline-$lang-$orient.txt"
    "$app" --headless --offline --data "$data" --server "$url" --locale "$locale" "${config[@]}" \
      --script "$work/offline-$lang-$orient.txt" >>"$work/out-$lang-$orient.txt" 2>&1 || true
    if grep -q '^error' "$work/out-$lang-$orient.txt"; then
      echo "$lang $orient:" >&2
      grep '^error' "$work/out-$lang-$orient.txt" >&2
    fi
  done
done
# A palette of at most 256 colours keeps each picture at a third of its size, the text still crisp.
if command -v pngquant >/dev/null; then
  find "$out" -name '*.png' -newer "$work/server/started.txt" -print0 |
    xargs -0 -n 1 sh -c 'pngquant --quality 70-95 --speed 1 --strip --force --output "$0" "$0"'
fi
ls "$out"/*.png | wc -l | xargs echo "screenshots in $out:"
