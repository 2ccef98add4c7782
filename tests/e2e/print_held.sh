# shellcheck shell=bash
# Print Screen held by another program: on entering the tray the program
# says so in a tray message, keeps trying, and once the other program lets
# go, Print Screen works within a few seconds, with nothing more said.
# Arguments: the program, then the key holder (tests/e2e/tools).
# With VELNOR_MESSAGE_SCREENSHOT set, the message is saved there as a PNG.
source "$(dirname "$0")/lib.sh"

HOLDER=$2
free_print_keys

step "another program holds Print Screen"
"$HOLDER" > "$WORK/holder.log" 2>&1 &
holder=$!
_started_pids+=("$holder")
wait_until 10 grep -q held "$WORK/holder.log" || fail "the key holder did not get Print"

start_program
wait_until 20 main_window_shown || fail "the settings window did not show"
press_start_button
wait_until 10 tray_icon_shown || fail "no tray icon appeared"

step "entering the tray brings a message"
wait_until 10 popup_open || fail "no message came up"
message=$(popup_windows | head -n1)
if [ -n "${VELNOR_MESSAGE_SCREENSHOT:-}" ]; then
  sleep 0.5  # let the message finish painting
  crop=$("$PYTHON" - "$(geometry "$message")" "$(geometry "$(tray_icon)")" <<'PY'
import re, sys
boxes = [tuple(map(int, re.match(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", g).groups())) for g in sys.argv[1:]]
left = max(0, min(x for w, h, x, y in boxes) - 4)
top = max(0, min(y for w, h, x, y in boxes) - 4)
right = max(x + w for w, h, x, y in boxes) + 4
bottom = max(y + h for w, h, x, y in boxes) + 4
print(f"{right - left}x{bottom - top}+{left}+{top}")
PY
)
  import -window root -crop "$crop" +repage "$VELNOR_MESSAGE_SCREENSHOT"
fi
# A click closes the message.
size=$(geometry "$message" | cut -d+ -f1)
xdotool mousemove --window "$message" $((${size%x*} / 2)) $((${size#*x} / 2)) click 1
wait_until 10 popup_closed || fail "the message did not close on a click"

step "Print Screen goes to the other program meanwhile"
xdotool key Print
sleep 1
shot_count_is 0 || fail "Print Screen took a shot while another program held it"

step "once the other program lets go, Print Screen works within a few seconds"
kill -TERM "$holder"
wait_exit "$holder" 10
_print_takes_a_shot() {
  xdotool key Print
  sleep 0.5
  [ "$(shot_count)" -ge 1 ]
}
wait_until 20 _print_takes_a_shot || fail "Print Screen still wrote nothing after the key was freed"
# Retries run every few seconds: a second message would have come by now.
sleep 6
popup_closed || fail "a message came up after the key was freed"

step "entering the tray again with the key free says nothing"
click_settings_and_start() {
  open_tray_menu
  xdotool key s
  wait_until 10 main_window_shown || fail "the settings item did not bring the window back"
  # The old icon must be gone first, or it could pass for the new one.
  wait_until 10 tray_icon_gone || fail "the tray icon stayed with the settings window up"
  press_start_button
  wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
  wait_until 10 tray_icon_shown || fail "no tray icon appeared"
}
click_settings_and_start
sleep 2
popup_closed || fail "a message came up with Print Screen free"
count=$(shot_count)
xdotool key Print
wait_until 10 test "$(shot_count)" -gt "$count" || fail "Print Screen wrote nothing after going back to the tray"

kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
echo "PASS"
