#!/usr/bin/env bash
# Regenerates server/fixtures/media: draws the icons, synthesises the tunes and encodes them to small MP3s
# with lame. The results are committed, so running the server needs neither Qt nor lame.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset release --target devserver_gen_media
out=server/fixtures/media
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen build/release/server/devserver_gen_media "$out"
for wav in "$out"/*.wav; do
  lame --quiet -m m -b 32 --resample 22.05 "$wav" "${wav%.wav}.mp3"
  rm -f "$wav"
done
ls -l "$out"
