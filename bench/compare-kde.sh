#!/usr/bin/env bash
# Whole-process comparison on a private headless KDE Plasma session (KWin on
# its virtual backend showing the desktop fixture, the desktop portal with
# its KDE backend): a PNG file of the screen through the portal, written by
# velnortool-shot and by `velnortool --capture` answered by a running copy,
# against KWin's own screenshot call (ScreenShot2, the picture written as PNG
# by the test helper velnor-kwin-screenshot).
#
#   bench/compare-kde.sh [--pairs N] [--build DIR]
#
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
velnor_ensure_packages kwin-wayland xdg-desktop-portal-kde qtwayland5 qml-module-org-kde-kirigami2 \
  qml-module-qtquick-window2 time python3 python3-pil
pairs=9
build=$here/../build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --pairs) pairs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
tool=$build/src/cli/velnortool-shot
program=$build/src/app/velnortool
helpers=$build/tests/platform/wayland
for file in "$tool" "$program" "$helpers/velnor-kwin-screenshot"; do
  [ -x "$file" ] || { echo "no $file (build the release preset first, with its tests)" >&2; exit 1; }
done
"$here/../tests/tools/with-kde.sh" --tools "$helpers" \
  --picture "$here/../tests/fixtures/desktop-1920x1080.png" -- bash -c '
    work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-compare-kde-XXXXXX")
    pid=
    trap "[ -z \"\$pid\" ] || kill \"\$pid\"; rm -rf \"$work\"" EXIT
    mkdir -p "$work/app" "$work/out"
    cp "$3" "$work/app/velnortool"
    printf "[Image]\nFormat=2\n[Save]\nPath=%s\nFile=1\nName=shot\n[Other]\nTimer=0\nAuto=1\n" \
      "$work/out" > "$work/app/setting.ini"
    "$work/app/velnortool" > "$work/program.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
      "$work/app/velnortool" --capture > /dev/null 2>&1 && break
      sleep 0.1
    done
    echo "Headless KWin 5.27 (virtual backend, llvmpipe), one 1920x1080 output showing the fixture; $2 alternating runs per command."
    PATH="$work/app:$PATH" /usr/bin/python3 "$1/compare.py" --tool "$4" --pairs "$2" --formats png \
      --others kwin,capture' _ "$here" "$pairs" "$program" "$tool"
