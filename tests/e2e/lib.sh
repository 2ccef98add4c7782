# shellcheck shell=bash
# Shared steps of the end-to-end tests. Sourced by each test, which runs
# inside tests/tools/with-xsession.sh --wm --tray with the program's path as
# its first argument. The program is copied into a private folder so that
# its setting.ini and its shots (the program's folder is the default output
# folder) stay there.
set -euo pipefail

PROGRAM_SOURCE=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/velnor-e2e-XXXXXX")
APP_DIR=$WORK/app
mkdir -p "$APP_DIR"
cp "$PROGRAM_SOURCE" "$APP_DIR/velnortool"
PROGRAM=$APP_DIR/velnortool
MAIN_TITLE='VelnorTOOL ver1.01 beta'
PYTHON=/usr/bin/python3
PROGRAM_PID=
# shellcheck source=tests/tools/e2e-steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/e2e-steps.sh"

# The default openbox configuration binds Print and Alt+Print itself; a key
# another client has grabbed never reaches the program. Give them back.
free_print_keys() {
  mkdir -p "$XDG_CONFIG_HOME/openbox"
  sed '/<keybind key="\(A-\)\?Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml \
    > "$XDG_CONFIG_HOME/openbox/rc.xml"
  openbox --reconfigure
}

# start_program [NAME]: starts the program in the background; its pid goes
# to PROGRAM_PID, its output to $WORK/NAME.log. It runs under the locale
# PROGRAM_LANG (C.UTF-8, in English, unless a test asks otherwise), whatever
# the locale of the machine that runs the tests.
PROGRAM_LANG=C.UTF-8
start_program() {
  local name=${1:-program}
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$PROGRAM_LANG" "$PROGRAM" > "$WORK/$name.log" 2>&1 &
  PROGRAM_PID=$!
  _started_pids+=("$PROGRAM_PID")
}

running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

# The tray icon: the program's window that the tray host (trayer) has
# embedded.
tray_icon() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
    in_tray_host "$window" && { echo "$window"; return; }
  done
  return 0
}
tray_icon_shown() { [ -n "$(tray_icon)" ]; }
tray_icon_gone() { [ -z "$(tray_icon)" ]; }

# in_tray_host WINDOW: whether the tray host (trayer) has embedded WINDOW.
in_tray_host() {
  local window=$1 root
  root=$(_root)
  while window=$(_parent "$window") && [ -n "$window" ] && [ "$window" != "$root" ]; do
    xprop -id "$window" WM_CLASS 2>/dev/null | grep -qi trayer && return 0
  done
  return 1
}

# shots: the shot files in the output folder, oldest first.
# (ls for its order by time; the program's own names hold no line breaks.)
# shellcheck disable=SC2010
shots() { ls -1tr "$APP_DIR" | grep -E '\.(bmp|jpg|png)$' || true; }

# image_size FILE: "WIDTHxHEIGHT" as an independent decoder reads it.
image_size() {
  "$PYTHON" -c 'import sys; from PIL import Image; w, h = Image.open(sys.argv[1]).size; print(f"{w}x{h}")' "$1"
}

# The visible windows of the program other than the tray icon and the
# settings window: an open menu or message box.
popup_windows() {
  local icon window
  icon=$(tray_icon)
  for window in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
    [ "$window" = "$icon" ] && continue
    [ "$(xdotool getwindowname "$window")" = "$MAIN_TITLE" ] && continue
    echo "$window"
  done
}
popup_open() { [ -n "$(popup_windows)" ]; }
popup_closed() { [ -z "$(popup_windows)" ]; }

# The click is tried again, with the icon looked up anew, when no menu
# came: a tray host that has just (re)embedded the icon may still be
# placing it, and a click then lands beside it.
open_tray_menu() {
  local icon attempt
  for attempt in 1 2 3; do
    icon=$(tray_icon)
    [ -n "$icon" ] || fail "no tray icon to click"
    xdotool mousemove --window "$icon" 11 11 click 3
    wait_until 4 popup_open && return 0
    echo "   (no menu after right click $attempt; trying again)" >&2
  done
  fail "the tray menu did not open on a right click"
}

# ini_value KEY: the value of KEY in the program's setting.ini.
ini_value() { sed -n "s/^$1=//p" "$APP_DIR/setting.ini"; }

# message_box: the window of a warning box, titled "Warning" or, in
# Japanese, "警告". Compared by the UTF-8 name: the plain WM_NAME of a
# Japanese title is garbled where the Japanese locale is not installed.
message_box() {
  local window
  for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    case "$(xdotool getwindowname "$window")" in
      Warning | 警告)
        echo "$window"
        return
        ;;
    esac
  done
  return 0
}
message_box_shown() { [ -n "$(message_box)" ]; }
