#!/usr/bin/env bash
# VelnorTOOL.exe under Wine against the Linux programs on one private Xvfb
# showing the desktop fixture, with a window manager, a tray host and one
# wineserver for the whole run: `wine VelnorTOOL.exe --capture` against
# `velnortool --capture` (each asking its running copy for a shot), and
# velnortool-shot's whole process for reference. See compare-windows.py.
#
#   bench/compare-windows.sh [--size WxH] [--pairs N] [--formats png,jpeg,bmp]
#                            [--exe PATH] [--program PATH] [--shot PATH] [--stages]
#
# --stages adds each stage of the two running copies' shots (from their
# trace: capture icon, monitor, grab, pixel store, file closed, capture done).
#
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
velnor_ensure_packages xvfb openbox trayer x11-utils hsetroot imagemagick python3 wine wine64
size=1920x1080
pairs=9
formats=png,jpeg,bmp
exe=$here/../build/windows/src/win32/VelnorTOOL.exe
program=$here/../build/release/src/app/velnortool
shot=$here/../build/release/src/cli/velnortool-shot
stages=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --formats) formats=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --shot) shot=$2; shift 2 ;;
    --stages) stages=--stages; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -f "$exe" ] || { echo "no VelnorTOOL.exe at $exe (build the windows preset first)" >&2; exit 1; }
for tool in "$program" "$shot"; do
  [ -x "$tool" ] || { echo "no $(basename "$tool") at $tool (build the release preset first)" >&2; exit 1; }
done

run() {
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-compare-windows-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  convert "$here/../tests/fixtures/desktop-1920x1080.png" -resize "${size}!" "$work/desktop.png"
  hsetroot -fill "$work/desktop.png" > /dev/null
  echo "Display $DISPLAY ${size}x24, fixture shown full screen; $(wine --version);" \
    "$pairs alternating runs per command."
  /usr/bin/python3 "$here/compare-windows.py" --exe "$exe" --program "$program" --shot "$shot" \
    --work "$work" --pairs "$pairs" --formats "$formats" $stages
}
export -f run
export here size pairs formats exe program shot stages
prefix=$here/../build/windows/wine-prefix-bench
"$here/../tests/tools/with-xsession.sh" --size "$size" --wm --tray -- \
  "$here/../tests/tools/with-wine-session.sh" "$prefix" bash -c run
