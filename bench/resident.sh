#!/usr/bin/env bash
# Key event to closed file inside the resident program: the program starts
# straight into the tray (auto-start) on a private Xvfb showing the desktop
# fixture, Print Screen is pressed N times, and the program's own per-stage
# timings (VELNOR_TRACE=1) give the time from the key event to the closed
# file of each shot.
#
#   bench/resident.sh [--size WxH] [--shots N] [--format bmp|jpeg|png] [--program PATH]
#
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
velnor_ensure_packages xvfb openbox trayer xdotool x11-utils imagemagick
size=1920x1080
shots=9
format=png
program=$here/../build/release/src/app/velnortool
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --format) format=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] || { echo "no velnortool at $program (build the release preset first)" >&2; exit 1; }
case "$format" in bmp) index=0; ext=bmp ;; jpeg) index=1; ext=jpg ;; png) index=2; ext=png ;;
  *) echo "--format is bmp, jpeg or png" >&2; exit 2 ;; esac

run() {
  local work; work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-resident-XXXXXX")
  trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  convert "$here/../tests/fixtures/desktop-1920x1080.png" -resize "${size}!" "$work/desktop.png"
  display -window root "$work/desktop.png"
  # openbox binds Print itself; without those binds the key reaches the program.
  mkdir -p "$XDG_CONFIG_HOME/openbox" "$work/app" "$work/shots"
  sed '/<keybind key="\(A-\)\?Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml > "$XDG_CONFIG_HOME/openbox/rc.xml"
  openbox --reconfigure
  cp "$program" "$work/app/velnortool"
  printf '[Image]\nFormat=%s\nQuality=90\n[Save]\nPath=%s\n[Other]\nAuto=1\n' "$index" "$work/shots" > "$work/app/setting.ini"
  VELNOR_TRACE=1 "$work/app/velnortool" 2> "$work/trace" &
  pid=$!
  until xdotool search --class velnortool >/dev/null 2>&1 || [ -s "$work/trace" ]; do sleep 0.2; done
  sleep 2  # the tray icon and the key grab are in place
  local i
  for ((i = 1; i <= shots + 1; i++)); do
    xdotool key Print
    until [ "$(ls "$work/shots" | wc -l)" -ge "$i" ] && [ "$(grep -c 'capture done' "$work/trace")" -ge "$i" ]; do sleep 0.05; done
    sleep 0.3
  done
  echo "Display $DISPLAY ${size}x24, format $format; first shot left out, then $shots shots:"
  # The first shot also sets up the shared segment; the rest are the steady state.
  local times
  # From 1000 ms on the number joins the opening parenthesis.
  times=$(awk '/velnor-trace: file closed/ { n++; v = $(NF - 4); sub(/^\(/, "", v); if (n > 1) print v }' "$work/trace")
  echo "  key event to closed file, ms:" $times
  echo "$times" | sort -n | awk '{ t[NR] = $1 } END { printf "median %.1f ms, min %.1f, max %.1f\n", t[int((NR + 1) / 2)], t[1], t[NR] }'
  if [ -n "${VELNOR_RESIDENT_TRACE:-}" ]; then cat "$work/trace"; fi
}
export -f run
export here size shots index ext program format
"$here/../tests/tools/with-xsession.sh" --size "$size" --wm --tray -- bash -c run
