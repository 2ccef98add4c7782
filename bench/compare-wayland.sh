#!/usr/bin/env bash
# Whole-process comparison on a private headless sway showing the desktop
# fixture: velnortool-shot (screen copy) against grim, the usual wlroots
# screenshot tool, in the same formats (PPM for BMP: grim writes no BMP).
#
#   bench/compare-wayland.sh [--pairs N] [--tool PATH] [--formats png,jpeg,bmp]
#
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
velnor_ensure_packages sway swaybg grim foot time python3 python3-pil
pairs=9
tool=$here/../build/release/src/cli/velnortool-shot
formats=png,jpeg,bmp
while [ $# -gt 0 ]; do
  case "$1" in
    --pairs) pairs=$2; shift 2 ;;
    --tool) tool=$2; shift 2 ;;
    --formats) formats=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -x "$tool" ] || { echo "no velnortool-shot at $tool (build the release preset first)" >&2; exit 1; }
"$here/../tests/tools/with-sway.sh" --background "$here/../tests/fixtures/desktop-1920x1080.png" -- \
  bash -c 'echo "Headless sway (pixman), one 1920x1080 output showing the fixture; $2 alternating runs per command."
    /usr/bin/python3 "$1/compare.py" --tool "$3" --pairs "$2" --formats "$4" --others grim' \
  _ "$here" "$pairs" "$tool" "$formats"
