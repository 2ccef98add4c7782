# shellcheck shell=bash
# A desktop without a tray host: the program still goes resident, and Print
# Screen still takes shots.
source "$(dirname "$0")/lib.sh"

free_print_keys
start_program
wait_until 20 main_window_shown || fail "the settings window did not show"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
running || fail "the program ended without a tray host"
xdotool key Print
wait_until 10 shot_count_is 1 || fail "Print Screen wrote no file without a tray host"
kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
echo "PASS"
