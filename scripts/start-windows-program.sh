#!/usr/bin/env bash
# Starts the Windows program under Wine:  scripts/start-windows-program.sh VelnorTOOL.exe
#
# On a desktop ($DISPLAY set) it runs the program under Wine in your own
# Wine prefix, from the build folder (its setting.ini stays beside it). On a
# machine without a display it shows the program at work instead, as the
# Linux program's demo does: a virtual screen with a window manager, a tray
# and the tests' desktop picture, a Wine session on a prefix of its own in
# the build folder, the program started from a temporary folder, the start
# button pressed, Print Screen pressed over a Wine window (Wine hands the
# keys to its programs only while one of its windows has the focus), where
# the shot was written, and the program closed as the system closes it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --inside-session ]; then
  [ $# -ge 1 ] || { echo "usage: $0 VelnorTOOL.exe" >&2; exit 2; }
  program=$(realpath "$1")
  if [ -n "${DISPLAY:-}" ]; then
    exec wine "$program"
  fi
  echo "No display: showing VelnorTOOL.exe under Wine on a virtual screen (Xvfb 1280x1024, openbox, trayer)."
  exec "$here/tests/tools/with-xsession.sh" --size 1280x1024 --depth 24 --wm --tray -- \
    "$here/tests/tools/with-wine-session.sh" "$here/build/windows/wine-prefix-run" \
    "$here/scripts/start-windows-program.sh" --inside-session "$program"
fi

program=$2
demo=$(mktemp -d "${TMPDIR:-/tmp}/velnortool-windows-demo-XXXXXX")
mkdir -p "$demo/app" "$demo/shots"
cp "$program" "$demo/app/VelnorTOOL.exe"
printf '[Image]\r\nFormat=2\r\n[Save]\r\nPath=%s\r\n' "$(winepath -w "$demo/shots")" \
  > "$demo/app/setting.ini"

until_true() {  # until_true SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
window_named() { xdotool search --onlyvisible --name "^$1\$" | head -n1; }
settings_window() { window_named 'VelnorTOOL ver1\.01 beta'; }
has_settings_window() { [ -n "$(settings_window)" ]; }
no_settings_window() { [ -z "$(settings_window)" ]; }
shot_written() {
  [ -n "$(find "$demo/shots" -maxdepth 1 \( -name '*.bmp' -o -name '*.jpg' -o -name '*.png' \) -print -quit)" ]
}
has_notepad() { [ -n "$(xdotool search --onlyvisible --class '^notepad\.exe$' | head -n1)" ]; }

hsetroot -fill "$here/tests/fixtures/desktop-1920x1080.png" > /dev/null 2>&1 ||
  echo "(hsetroot could not set the desktop picture; the shot shows a plain desktop.)"

wine "$demo/app/VelnorTOOL.exe" > "$demo/program.log" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT

until_true 40 has_settings_window || { echo "The settings window did not come up." >&2; cat "$demo/program.log" >&2; exit 1; }
echo "The settings window is up; pressing its start button."
xdotool mousemove --window "$(settings_window)" 177 244 click 1
until_true 10 no_settings_window || { echo "The program did not go to the tray." >&2; exit 1; }
echo "VelnorTOOL sits in the tray. Pressing Print Screen over a Wine window (Notepad)."
wine notepad > "$demo/notepad.log" 2>&1 &
notepad=$!
until_true 30 has_notepad || { echo "Notepad did not come up." >&2; exit 1; }
xdotool windowactivate "$(xdotool search --onlyvisible --class '^notepad\.exe$' | head -n1)" 2>/dev/null || true
sleep 1
xdotool key Print
until_true 15 shot_written || { echo "No shot was written." >&2; cat "$demo/program.log" >&2; exit 1; }
shot=$(find "$demo/shots" -maxdepth 1 -type f | head -n1)
echo "Shot written: $shot ($(/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); print("%dx%d %s" % (i.size + (i.format,)))' "$shot" 2>/dev/null || echo "?"), $(stat -c %s "$shot") bytes)"

# What Windows sends at a logoff or from the task list: WM_CLOSE, whose
# handling saves the settings.
wine taskkill /im VelnorTOOL.exe > /dev/null 2>&1 || true
until_true 20 sh -c "! kill -0 $pid" || { echo "The program did not end." >&2; exit 1; }
status=0
wait "$pid" || status=$?
trap - EXIT
kill "$notepad" 2>/dev/null || true
echo "VelnorTOOL.exe ended (exit code $status); its settings are in $demo/app/setting.ini."
echo "The demo folder $demo stays for you to look at."
exit "$status"
