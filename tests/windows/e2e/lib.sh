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
# shellcheck source=tests/tools/e2e-steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/e2e-steps.sh"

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

# shots: the shot files in the output folder, oldest first.
# shellcheck disable=SC2010
shots() { ls -1tr "$SHOTS" | grep -E '\.(bmp|jpg|png)$' || true; }

# ini_value KEY: the value of KEY in the program's setting.ini.
ini_value() { sed -n "s/^$1=//p" "$APP_DIR/setting.ini" | tr -d '\r'; }

# tray_area: "LEFT TOP WIDTH HEIGHT" of the tray host's window that holds
# the program's icon, for a comparison of the screen that leaves it out
# (the icon changes while a shot runs).
tray_area() {
  geometry "$(top_level "$(tray_icons | tail -n1)")" |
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
