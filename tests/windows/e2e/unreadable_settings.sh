# shellcheck shell=bash
# A setting.ini that cannot be read (a folder of that name) stops the start
# through the error handler: its warning names the file, the program ends
# with exit code 1 and leaves the folder as it was.
source "$(dirname "$0")/lib.sh"

mkdir "$APP_DIR/setting.ini"
start_program

step "the error handler's warning comes up instead of the window"
warning_shown() { [ -n "$(named_window Warning)$(named_window 警告)" ]; }
wait_until 30 warning_shown || fail "no warning for the unreadable settings file"
main_window_hidden || fail "the settings window came up"
warning=$(named_window Warning)
[ -n "$warning" ] || warning=$(named_window 警告)

step "the program ends with the error's exit code once the warning is closed"
activate "$warning"
xdotool key Return
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 1 ] || fail "exit code $EXIT_CODE"
[ -d "$APP_DIR/setting.ini" ] || fail "the folder named setting.ini was replaced"
grep -q 'setting.ini' "$WORK/program.log" || fail "the log does not name the file"
echo "PASS"
