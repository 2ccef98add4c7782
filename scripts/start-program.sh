#!/usr/bin/env bash
# Starts VelnorTOOL:  scripts/start-program.sh PROGRAM SHOT_TOOL
#
# On a desktop ($DISPLAY set) it simply runs the program. On a machine
# without a display it shows the main job at work instead: a virtual screen
# with a window manager, a tray and a desktop picture (so that the shot shows
# something), the program started from a temporary
# folder (its setting.ini and shots stay there), the start button pressed,
# Print Screen pressed once, and where the shot was written. Then the
# program is ended the way a session end would (SIGTERM) and the virtual
# screen goes.
set -euo pipefail

if [ "${1:-}" != --inside-session ]; then
  [ $# -ge 1 ] || { echo "usage: $0 PROGRAM [SHOT_TOOL]" >&2; exit 2; }
  program=$(realpath "$1")
  if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
  fi
  here=$(cd "$(dirname "$0")/.." && pwd)
  echo "No display: showing VelnorTOOL on a virtual screen (Xvfb 1280x1024, openbox, trayer)."
  exec "$here/tests/tools/with-xsession.sh" --size 1280x1024 --depth 24 --wm --tray -- \
    "$here/scripts/start-program.sh" --inside-session "$program"
fi

program=$2
here=$(cd "$(dirname "$0")/.." && pwd)
demo=$(mktemp -d "${TMPDIR:-/tmp}/velnortool-demo-XXXXXX")
mkdir -p "$demo/app" "$demo/shots"
cp "$program" "$demo/app/velnortool"
cat > "$demo/app/setting.ini" <<INI
[Save]
Path=$demo/shots
INI

until_true() {  # until_true SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# "1280x1024 BMP, 24 bits per pixel" from the file's header.
describe_image() {
  local file=$1 magic
  magic=$(od -An -tx1 -N4 "$file" | tr -d ' ')
  case "$magic" in
    424d*)
      echo "$(number 18 4 little "$file")x$(number 22 4 little "$file") BMP," \
        "$(number 28 2 little "$file") bits per pixel" ;;
    89504e47) echo "$(number 16 4 big "$file")x$(number 20 4 big "$file") PNG" ;;
    ffd8ff*) echo "JPEG" ;;
    *) echo "unknown format" ;;
  esac
}
number() {  # number OFFSET SIZE little|big FILE: an unsigned number in the file
  od -An -tu"$2" -j "$1" -N"$2" --endian="$3" "$4" | tr -d ' '
}
settings_window() { xdotool search --onlyvisible --name '^VelnorTOOL ver1\.01 beta$' | head -n1; }
has_settings_window() { [ -n "$(settings_window)" ]; }
no_settings_window() { [ -z "$(settings_window)" ]; }
shot_written() {
  [ -n "$(find "$demo/shots" -maxdepth 1 \( -name '*.bmp' -o -name '*.jpg' -o -name '*.png' \) -print -quit)" ]
}
# The file exists from the moment the writer creates it; it is complete once
# its size has stopped changing.
shot_complete() {
  local file before after
  file=$(ls -1 "$demo/shots"/* | head -n1)
  before=$(stat -c %s "$file")
  sleep 0.3
  after=$(stat -c %s "$file")
  [ "$before" -gt 0 ] && [ "$before" = "$after" ]
}

# openbox's own configuration takes Print Screen for itself; give it back.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed '/<keybind key="\(A-\)\?Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml \
  > "$XDG_CONFIG_HOME/openbox/rc.xml"
openbox --reconfigure

# A desktop to take a picture of: the test suite's desktop picture, scaled
# to the virtual screen as the root window's background.
hsetroot -fill "$here/tests/fixtures/desktop-1920x1080.png" > /dev/null 2>&1 ||
  echo "(hsetroot could not set the desktop picture; the shot shows a black desktop.)"

"$demo/app/velnortool" > "$demo/program.log" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT

until_true 20 has_settings_window || { echo "The settings window did not come up." >&2; cat "$demo/program.log" >&2; exit 1; }
echo "The settings window is up; pressing its start button."
xdotool mousemove --window "$(settings_window)" 177 244 click 1
until_true 10 no_settings_window || { echo "The program did not go to the tray." >&2; exit 1; }
echo "VelnorTOOL sits in the tray. Pressing Print Screen."
xdotool key Print
until_true 15 shot_written || { echo "No shot was written." >&2; cat "$demo/program.log" >&2; exit 1; }
until_true 15 shot_complete || { echo "The shot was not finished." >&2; exit 1; }
shot=$(ls -1 "$demo/shots"/* | head -n1)
echo "Shot written: $shot ($(describe_image "$shot"), $(stat -c %s "$shot") bytes)"

kill -TERM "$pid"
until_true 20 sh -c "! kill -0 $pid" || { echo "The program did not end on SIGTERM." >&2; exit 1; }
status=0
wait "$pid" || status=$?
trap - EXIT
echo "VelnorTOOL ended (exit code $status); its settings are in $demo/app/setting.ini."
echo "The demo folder $demo stays for you to look at."
exit "$status"
