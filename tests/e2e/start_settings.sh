# shellcheck shell=bash
# Start-up driven by setting.ini: with auto-start on the program goes
# straight to the tray and the settings window is never created; a value
# that cannot be read ends the program through the error message without
# touching the file.
source "$(dirname "$0")/lib.sh"

free_print_keys
mkdir -p "$WORK/shots"

step "auto-start: only the tray icon shows"
cat > "$APP_DIR/setting.ini" <<INI
[Save]
Path=$WORK/shots
[Other]
Auto=1
INI
start_program autostart
wait_until 20 tray_icon_shown || fail "no tray icon at an auto-start"
# Not shown and not even made: a window that was never created never
# flashed up.
xwininfo -root -tree | grep -q "$MAIN_TITLE" && fail "the settings window was created at an auto-start"
xdotool key Print
wait_until 10 sh -c "ls '$WORK/shots' | grep -q '\.bmp\$'" || fail "Print Screen wrote nothing after an auto-start"
kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
[ "$(ini_value Auto)" = 1 ] || fail "auto-start not saved"

step "an interval that is not a number: the message, then the end without saving"
cat > "$APP_DIR/setting.ini" <<'INI'
[Other]
Timer=1
Interval=abc
INI
cp "$APP_DIR/setting.ini" "$WORK/broken.ini"
start_program broken
wait_until 20 message_box_shown || fail "no message for a broken setting.ini"
box=$(message_box)
[ "$(xdotool getwindowname "$box")" = "警告" ] || fail "message titled '$(xdotool getwindowname "$box")'"
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the message is not kept on top"
main_window_shown && fail "the settings window became usable"
activate "$box"
xdotool key Return
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" != 0 ] || fail "the end after the error reported success"
cmp -s "$APP_DIR/setting.ini" "$WORK/broken.ini" || fail "setting.ini was changed on the error path"
echo "PASS"
