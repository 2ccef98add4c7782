# shellcheck shell=bash
# Shared steps of the Windows program's end-to-end tests. Sourced by each
# test, which runs inside tests/tools/with-xsession.sh --wm --tray and
# tests/tools/with-wine-session.sh, with the program's path and the focus
# window's as its arguments. The program is copied into a private folder,
# where its setting.ini and its shots stay.
set -euo pipefail

PROGRAM_SOURCE=$(realpath "$1")
FOCUS_WINDOW_PROGRAM=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/velnor-wine-e2e-XXXXXX")
APP_DIR=$WORK/app
SHOTS=$WORK/shots
mkdir -p "$APP_DIR" "$SHOTS"
cp "$PROGRAM_SOURCE" "$APP_DIR/VelnorTOOL.exe"
MAIN_TITLE='VelnorTOOL ver1.01 beta'
# Read by the tests that source this file:
# shellcheck disable=SC2034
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
  if [ -n "${VELNOR_E2E_FAILURE_SHOT:-}" ]; then import -window root "$VELNOR_E2E_FAILURE_SHOT" || true; fi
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

# windows_path FILE: the path as the program under Wine spells it.
windows_path() { winepath -w "$1"; }

# write_settings LINE...: setting.ini beside the program, in the given lines
# (Windows line ends, as the earlier Windows program wrote them).
write_settings() { printf '%s\r\n' "$@" > "$APP_DIR/setting.ini"; }

# start_program [NAME]: starts the program in the background; its pid goes
# to PROGRAM_PID, its output to $WORK/NAME.log.
start_program() {
  local name=${1:-program}
  wine "$APP_DIR/VelnorTOOL.exe" > "$WORK/$name.log" 2>&1 &
  PROGRAM_PID=$!
  _started_pids+=("$PROGRAM_PID")
}

# run_command NAME ARGUMENT...: runs the program with a command line and
# waits for it; its output goes to $WORK/NAME-out.log and NAME-err.log, its
# exit code into EXIT_CODE. The texts in English, whatever the user's
# language, so that the tests can read them.
# shellcheck disable=SC2034
run_command() {
  local name=$1
  shift
  EXIT_CODE=0
  LC_ALL=C.UTF-8 LANGUAGE='' timeout 90 wine "$APP_DIR/VelnorTOOL.exe" "$@" < /dev/null \
    > "$WORK/$name-out.log" 2> "$WORK/$name-err.log" || EXIT_CODE=$?
}
# start_command NAME ARGUMENT...: the same in the background; its pid goes
# to COMMAND_PID.
start_command() {
  local name=$1
  shift
  LC_ALL=C.UTF-8 LANGUAGE='' wine "$APP_DIR/VelnorTOOL.exe" "$@" < /dev/null \
    > "$WORK/$name-out.log" 2> "$WORK/$name-err.log" &
  COMMAND_PID=$!
  _started_pids+=("$COMMAND_PID")
}
# output_of NAME, errors_of NAME: what the command printed, without the
# Windows line ends.
output_of() { tr -d '\r' < "$WORK/$1-out.log"; }
errors_of() { tr -d '\r' < "$WORK/$1-err.log"; }
# printed out|err NAME: either of them.
printed() { tr -d '\r' < "$WORK/$2-$1.log"; }

# wait_exit PID SECONDS: waits for the process to end and puts its exit code
# into EXIT_CODE.
# shellcheck disable=SC2034
wait_exit() {
  local pid=$1 limit=$2
  wait_until "$limit" _not_running "$pid" || fail "process $pid did not end within $limit s"
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
}
_not_running() { ! kill -0 "$1" 2>/dev/null; }

# named_window TITLE: a visible window with exactly that title.
named_window() {
  local window
  for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$window")" = "$1" ] && { echo "$window"; return; }
  done
  return 0
}
main_window() { named_window "$MAIN_TITLE"; }
main_window_shown() { [ -n "$(main_window)" ]; }
main_window_hidden() { [ -z "$(main_window)" ]; }

_parent() { xwininfo -children -id "$1" | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
_root() { xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'; }

# The icons the tray host (trayer) has embedded: the windows inside its
# panel.
tray_icons() {
  local host
  for host in $(xdotool search --class '^trayer$' 2>/dev/null); do
    xwininfo -tree -id "$host" 2>/dev/null |
      sed -n 's/^ \+\(0x[0-9a-f]\+\) .*  \([0-9]\+\)x\([0-9]\+\)+-\?[0-9]\++-\?[0-9]\+ .*/\1 \2 \3/p' |
      awk '$2 > 1 && $3 > 1 {print $1}'
  done
}
tray_icon_shown() { [ -n "$(tray_icons)" ]; }
tray_icon_gone() { [ -z "$(tray_icons)" ]; }

# geometry WINDOW: "WIDTHxHEIGHT+X+Y" in root coordinates.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print w "x" h "+" x "+" y}'
}

# activate WINDOW: gives WINDOW the focus, asking again while the window
# manager has not made it the active window yet.
_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
_ask_active() { xdotool windowactivate "$1" 2>/dev/null; sleep 0.2; _is_active "$1"; }
activate() { wait_until 10 _ask_active "$1" || fail "window $1 did not become active"; }

# show_focus_window LEFT TOP WIDTH HEIGHT: a still Wine window, made active.
# Wine hands the global keys to its programs only while one of its windows
# has the focus. Its X window goes to FOCUS_WINDOW, its rectangle as the
# system gives it ("LEFT TOP WIDTH HEIGHT") to FOCUS_WINDOW_RECT.
show_focus_window() {
  wine "$FOCUS_WINDOW_PROGRAM" "$@" > "$WORK/focus.log" 2>&1 &
  _started_pids+=($!)
  wait_until 20 sh -c "xdotool search --onlyvisible --name '^velnor-e2e-focus\$' | grep -q ." ||
    fail "the focus window did not show"
  FOCUS_WINDOW=$(named_window velnor-e2e-focus)
  wait_until 10 test -s "$WORK/focus.log" || fail "the focus window did not tell its place"
  # shellcheck disable=SC2034
  FOCUS_WINDOW_RECT=$(head -n1 "$WORK/focus.log" | tr -d '\r')
  activate "$FOCUS_WINDOW"
}

press_start_button() {
  local window
  wait_until 5 main_window_shown || true
  window=$(main_window)
  [ -n "$window" ] || fail "no settings window to press the start button on"
  # The start button spans 8..347 x 232..257 of the window.
  xdotool mousemove --window "$window" 177 244 click 1
}

# shots: the shot files in the output folder, oldest first.
# shellcheck disable=SC2010
shots() { ls -1tr "$SHOTS" | grep -E '\.(bmp|jpg|png)$' || true; }
shot_count() { shots | wc -l; }
shot_count_is() { [ "$(shot_count)" -eq "$1" ]; }

# ini_value KEY: the value of KEY in the program's setting.ini.
ini_value() { sed -n "s/^$1=//p" "$APP_DIR/setting.ini" | tr -d '\r'; }

# top_level_of WINDOW: the child of the root that holds WINDOW (the window
# manager's frame around a program's window, the tray host around an icon).
top_level_of() {
  local window=$1 parent root
  root=$(_root)
  while parent=$(_parent "$window") && [ -n "$parent" ] && [ "$parent" != "$root" ]; do
    window=$parent
  done
  echo "$window"
}

# tray_area: "LEFT TOP WIDTH HEIGHT" of the tray host's window that holds
# the program's icon, for a comparison of the screen that leaves it out
# (the icon changes while a shot runs).
tray_area() {
  geometry "$(top_level_of "$(tray_icons | tail -n1)")" |
    sed 's/\([0-9]*\)x\([0-9]*\)+\(-\?[0-9]*\)+\(-\?[0-9]*\)/\3 \4 \1 \2/'
}

# The program's warning box, in either language.
warning_window() {
  local window
  window=$(named_window Warning)
  [ -n "$window" ] || window=$(named_window 警告)
  echo "$window"
}
warning_shown() { [ -n "$(warning_window)" ]; }
# close_warning: waits for the warning box and closes it with Enter.
close_warning() {
  wait_until 30 warning_shown || fail "no warning box"
  activate "$(warning_window)"
  xdotool key Return
}
