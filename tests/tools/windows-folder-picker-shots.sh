#!/bin/bash
# Pictures of the Windows folder picker under Wine in both languages, into
# docs/screenshots/windows-folder-picker-LANG.png.
# Needs the windows preset's folder_picker_show built.
# Usage: tests/tools/windows-folder-picker-shots.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-$PWD/docs/screenshots}
if [ -z "${VELNOR_WINE_XSESSION:-}" ]; then
  exec tests/tools/with-xsession.sh --wm -- env VELNOR_WINE_XSESSION=1 \
    tests/tools/with-wine-session.sh "$PWD/build/windows/wine-prefix" \
    "$PWD/tests/tools/windows-folder-picker-shots.sh" "$out"
fi
program=$PWD/build/windows/tests/folder_picker_show.exe
mkdir -p "$out"
for lang in ja en; do
  rect=$(mktemp)
  wine "$program" "$lang" 3 >"$rect" &
  pid=$!
  until [ -s "$rect" ]; do sleep 0.2; done
  sleep 1  # the window manager's frame and the first paint
  read -r x y w h <"$rect"
  shot=$out/windows-folder-picker-$lang.png
  import -window root "$shot.full.png"
  # The window with the frame the window manager draws around it.
  /usr/bin/python3 -c 'import sys; from PIL import Image
x, y, w, h = map(int, sys.argv[3:7])
Image.open(sys.argv[1]).crop((max(x - 8, 0), max(y - 32, 0), x + w + 8, y + h + 8)).save(sys.argv[2])' \
    "$shot.full.png" "$shot" "$x" "$y" "$w" "$h"
  rm -f "$shot.full.png" "$rect"
  wait "$pid" || true
done
