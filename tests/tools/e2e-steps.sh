# shellcheck shell=bash
# Steps shared by the end-to-end tests of both programs, sourced by
# tests/e2e/lib.sh and tests/windows/e2e/lib.sh once they have set WORK (the
# test's private folder) and MAIN_TITLE: the processes a test starts and the
# clean-up, the test's steps and its failure, waiting, and the X windows
# the tests look at. Each lib defines `shots` (the shot files, oldest first).

_started_pids=()

_cleanup() {
  local pid
  for pid in "${_started_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${_started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap _cleanup EXIT

step() { echo "-- $*"; }

# fail TEXT: ends the test with TEXT and every log it left; with
# VELNOR_E2E_FAILURE_SHOT set, a picture of the screen goes there first.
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

# top_level WINDOW: the child of the root that holds WINDOW (the window
# manager's frame around a program's window, the tray host around an icon).
top_level() {
  local window=$1 parent root
  root=$(_root)
  while parent=$(_parent "$window") && [ -n "$parent" ] && [ "$parent" != "$root" ]; do
    window=$parent
  done
  echo "$window"
}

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

shot_count() { shots | wc -l; }
shot_count_is() { [ "$(shot_count)" -eq "$1" ]; }
