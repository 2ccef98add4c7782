#!/usr/bin/env bash
# Whole-process comparison: velnortool-shot against scrot, maim and
# ImageMagick's import on a private Xvfb showing the desktop fixture.
#
#   bench/compare.sh [--size WxH] [--pairs N] [--tool PATH] [--formats png,jpeg,bmp]
#                    [--others scrot,maim,import] [--baseline PATH] [--threads N]
#
# --baseline runs another velnortool-shot build alongside (for instance one
# from before a change); --threads sets VELNOR_PNG_THREADS, the number of
# threads a PNG shot compresses with (every velnortool-shot run gets it).
#
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
velnor_ensure_packages xvfb openbox x11-utils imagemagick scrot maim time python3
size=1920x1080
pairs=9
tool=$here/../build/release/src/cli/velnortool-shot
formats=png,jpeg,bmp
others=scrot,maim,import
baseline=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --tool) tool=$2; shift 2 ;;
    --formats) formats=$2; shift 2 ;;
    --others) others=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --threads) export VELNOR_PNG_THREADS=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -x "$tool" ] || { echo "no velnortool-shot at $tool (build the release preset first)" >&2; exit 1; }
fixture=$here/../tests/fixtures/desktop-1920x1080.png
width=${size%x*}
height=${size#*x}

run() {
  # The fixture becomes the root window's picture, scaled to the screen.
  local picture=$XDG_RUNTIME_DIR/desktop.png
  convert "$fixture" -resize "${width}x${height}!" "$picture"
  display -window root "$picture"
  echo "Display $DISPLAY ${size}x24, fixture shown full screen; $pairs alternating runs per command."
  /usr/bin/python3 "$here/compare.py" --tool "$tool" --pairs "$pairs" --formats "$formats" --others "$others" \
    --baseline "$baseline"
}
export -f run
export here fixture width height size tool pairs formats others baseline
"$here/../tests/tools/with-xsession.sh" --size "$size" -- bash -c run
