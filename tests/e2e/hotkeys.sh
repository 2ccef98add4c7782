# shellcheck shell=bash
# A new user's first run: the settings window, the start button, the tray
# icon, Print Screen, Alt+Print Screen on another window, Ctrl+Print Screen,
# and the end of the session (SIGTERM) saving the settings.
source "$(dirname "$0")/lib.sh"

free_print_keys
start_program

step "the settings window comes up"
wait_until 20 main_window_shown || fail "the settings window did not show"
[ "$(geometry "$(main_window)" | cut -d+ -f1)" = 355x269 ] || fail "window size $(geometry "$(main_window)")"

step "Print Screen takes nothing while the settings window is up"
activate "$(main_window)"
xdotool key Print
# Checked once the start button has worked: events come in order, so by then
# a shot from this press would have been written.

step "the start button sends the program to the tray"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
wait_until 10 tray_icon_shown || fail "no tray icon appeared in the tray host"
shot_count_is 0 || fail "Print Screen took a shot while the settings window was up"

step "Print Screen saves the whole screen"
xdotool key Print
wait_until 10 shot_count_is 1 || fail "Print Screen wrote no file"
full=$APP_DIR/$(shots | tail -n1)
wait_until 5 test "$(image_size "$full" 2>/dev/null)" = 1280x1024 || fail "full-screen shot is $(image_size "$full")"

step "Alt+Print Screen saves the active window with its frame"
xlogo -geometry 300x200+150+120 > "$WORK/xlogo.log" 2>&1 &
_started_pids+=($!)
wait_until 10 sh -c 'xdotool search --onlyvisible --class xlogo | grep -q .' || fail "xlogo did not show"
logo=$(xdotool search --onlyvisible --class xlogo | head -n1)
activate "$logo"
frame=$(top_level "$logo")
frame_size=$(geometry "$frame" | cut -d+ -f1)
xdotool key alt+Print
wait_until 10 shot_count_is 2 || fail "Alt+Print Screen wrote no file"
active=$APP_DIR/$(shots | tail -n1)
wait_until 5 test "$(image_size "$active" 2>/dev/null)" = "$frame_size" ||
  fail "active-window shot is $(image_size "$active"), the frame is $frame_size"

step "Ctrl+Print Screen is no hotkey"
# Keys reach the program in order: once the Print pressed after it has
# written its file, a file from Ctrl+Print would be there too.
xdotool key ctrl+Print
xdotool key Print
wait_until 10 shot_count_is 3 || fail "Print Screen after Ctrl+Print Screen wrote no file"
sleep 0.5
shot_count_is 3 || fail "Ctrl+Print Screen wrote a file: $(shots)"
last=$APP_DIR/$(shots | tail -n1)
wait_until 5 test "$(image_size "$last" 2>/dev/null)" = 1280x1024 || fail "last shot is $(image_size "$last")"

step "the end of the session closes the program through its close query"
kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
[ -f "$APP_DIR/setting.ini" ] || fail "the settings were not saved at the end"
[ "$(ini_value Count)" = 4 ] || fail "saved counter $(ini_value Count), expected 4"
echo "PASS"
