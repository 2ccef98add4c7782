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
_started_pids=()

_cleanup() {
  local pid
  for pid in "${_started_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${_started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap _cleanup EXIT

step() { echo "-- $*"; }

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$WORK"/*.log; do
    [ -s "$log" ] && { echo "== $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds;
# fails when it has not within SECONDS.
wait_until() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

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

# wait_exit PID SECONDS: waits for the process to end and puts its exit code
# into EXIT_CODE. (Not in a subshell: only this shell can collect it.)
# EXIT_CODE is read by the tests that source this file:
# shellcheck disable=SC2034
wait_exit() {
  local pid=$1 limit=$2
  wait_until "$limit" _not_running "$pid" || fail "process $pid did not end within $limit s"
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
}
_not_running() { ! kill -0 "$1" 2>/dev/null; }

running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

main_window() {
  local window
  for window in $(xdotool search --onlyvisible --name "^${MAIN_TITLE}\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$window")" = "$MAIN_TITLE" ] && { echo "$window"; return; }
  done
  return 0
}
main_window_shown() { [ -n "$(main_window)" ]; }
main_window_hidden() { [ -z "$(main_window)" ]; }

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

_parent() { xwininfo -children -id "$1" | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
_root() { xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'; }

# top_level WINDOW: the child of the root that holds WINDOW.
top_level() {
  local window=$1 parent root
  root=$(_root)
  while parent=$(_parent "$window") && [ "$parent" != "$root" ]; do window=$parent; done
  echo "$window"
}

# in_tray_host WINDOW: whether the tray host (trayer) has embedded WINDOW.
in_tray_host() {
  local window=$1 root
  root=$(_root)
  while window=$(_parent "$window") && [ -n "$window" ] && [ "$window" != "$root" ]; do
    xprop -id "$window" WM_CLASS 2>/dev/null | grep -qi trayer && return 0
  done
  return 1
}

# geometry WINDOW: "WIDTHxHEIGHT+X+Y" in root coordinates.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print w "x" h "+" x "+" y}'
}

press_start_button() {
  local window
  # A search that meets other windows as they are destroyed finds nothing
  # at all for a moment: asked again for a few seconds.
  wait_until 5 main_window_shown || true
  window=$(main_window)
  [ -n "$window" ] || fail "no settings window to press the start button on"
  # The start button spans 8..347 x 232..257 of the window.
  xdotool mousemove --window "$window" 177 244 click 1
}

# shots: the shot files in the output folder, oldest first.
# (ls for its order by time; the program's own names hold no line breaks.)
# shellcheck disable=SC2010
shots() { ls -1tr "$APP_DIR" | grep -E '\.(bmp|jpg|png)$' || true; }
shot_count() { shots | wc -l; }
shot_count_is() { [ "$(shot_count)" -eq "$1" ]; }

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

# activate WINDOW: gives WINDOW the focus, asking again while the window
# manager has not made it the active window yet.
_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
_ask_active() { xdotool windowactivate "$1" 2>/dev/null; sleep 0.2; _is_active "$1"; }
activate() { wait_until 10 _ask_active "$1" || fail "window $1 did not become active"; }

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
