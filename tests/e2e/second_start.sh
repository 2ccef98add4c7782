# shellcheck shell=bash
# A second start while the program runs, in the settings window and in the
# tray: a top-most warning, exit code 0, the running copy untouched; titled
# in the second copy's language. Once the first copy has ended, a new start
# succeeds.
source "$(dirname "$0")/lib.sh"

start_program first
first=$PROGRAM_PID
wait_until 20 main_window_shown || fail "the settings window did not show"

# second_start_is_refused [LOCALE TITLE]: starts a second copy under LOCALE
# (C.UTF-8 by default), closes its message, titled TITLE ("Warning"), and
# checks that it ended with 0 and showed no settings window of its own.
second_start_is_refused() {
  local locale=${1:-C.UTF-8} title=${2:-Warning}
  PROGRAM_LANG=$locale start_program second
  local second=$PROGRAM_PID box
  wait_until 20 message_box_shown || fail "the second start showed no message"
  box=$(message_box)
  [ "$(xdotool getwindowname "$box")" = "$title" ] || fail "message titled '$(xdotool getwindowname "$box")' under $locale"
  xprop -id "$box" _NET_WM_PID | grep -q " $second\$" || fail "the message is not the second copy's"
  xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the message is not kept on top"
  # The toolkit may set the icon just after the window has come up.
  wait_until 5 sh -c "xprop -id '$box' _NET_WM_ICON | head -n1 | grep -q Icon" ||
    fail "the message lacks the program's icon"
  [ "$(xdotool search --onlyvisible --pid "$second" | wc -l)" = 1 ] || fail "the second copy showed more than its message"
  activate "$box"
  xdotool key Return
  wait_exit "$second" 20
  [ "$EXIT_CODE" = 0 ] || fail "the refused start ended with $EXIT_CODE"
  PROGRAM_PID=$first
  running || fail "the running copy ended"
}

step "a second start while the settings window is shown"
second_start_is_refused
# Asked again for a moment: a search that meets the refused copy's windows
# as they are destroyed finds nothing at all.
wait_until 5 main_window_shown || fail "the running copy's window went away"

[ ! -e "$APP_DIR/setting.ini" ] || fail "a setting was written by the refused start"

step "a second start while the first sits in the tray"
press_start_button
wait_until 10 tray_icon_shown || fail "no tray icon appeared"
# The start button stores the settings; what the refused starts leave must
# be exactly that.
[ -e "$APP_DIR/setting.ini" ] || fail "the start button stored no settings"
stored=$(sha256sum < "$APP_DIR/setting.ini")
second_start_is_refused

step "a second start without XDG_RUNTIME_DIR and with another HOME"
# As from su, cron or a terminal outside the desktop session: still the
# same user, so still the one copy.
saved_runtime=$XDG_RUNTIME_DIR saved_home=$HOME
unset XDG_RUNTIME_DIR XDG_CACHE_HOME
export HOME="$WORK/other-home"
mkdir -p "$HOME"
second_start_is_refused
export XDG_RUNTIME_DIR="$saved_runtime" HOME="$saved_home"

step "a second start in Japanese and in English"
second_start_is_refused ja_JP.UTF-8 警告
second_start_is_refused en_US.UTF-8 Warning
wait_until 5 tray_icon_shown || fail "the running copy's tray icon went away"
[ "$(sha256sum < "$APP_DIR/setting.ini")" = "$stored" ] ||
  fail "a setting was written by a refused start"

step "after the first copy ends, a new start succeeds"
kill -TERM "$first"
wait_exit "$first" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
start_program third
wait_until 20 main_window_shown || fail "the start after the first copy ended was refused"
message_box_shown && fail "a message came up at the start after the first copy ended"
kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
echo "PASS"
