# shellcheck shell=bash
# A desktop without a tray host: the start button minimises the settings
# window (iconified, not withdrawn, so the window list still has it); Print
# Screen and the commands work meanwhile, and restoring the window does what
# the tray menu's settings item does. A tray host that comes later gets the
# icon, and the minimised window goes into the tray as if the host had been
# there from the start.
source "$(dirname "$0")/lib.sh"

# The settings window whatever its state: main_window sees mapped ones only.
any_main_window() { xdotool search --name "^${MAIN_TITLE}\$" 2>/dev/null | head -n1; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
iconified() { [ "$(wm_state "$(any_main_window)")" = Iconic ]; }

free_print_keys
start_program
wait_until 20 main_window_shown || fail "the settings window did not show"
window=$(main_window)

step "the start button minimises the window"
press_start_button
wait_until 10 iconified || fail "the window is not iconified but '$(wm_state "$window")'"
running || fail "the program ended without a tray host"

step "Print Screen and the commands work while it is minimised"
xdotool key Print
wait_until 10 shot_count_is 1 || fail "Print Screen wrote no file without a tray host"
code=0
path=$("$PROGRAM" --capture 2> "$WORK/capture.err") || code=$?
[ "$code" = 0 ] && [ -f "$path" ] || fail "--capture: exit $code $(cat "$WORK/capture.err")"

step "restoring the window brings the settings back, as the tray's settings item"
xdotool windowactivate "$window" 2> /dev/null || true
wait_until 10 main_window_shown || fail "the window did not come back"
[ "$(wm_state "$window")" = Normal ] || fail "window state '$(wm_state "$window")'"
count=$(shot_count)
activate "$window"
xdotool key Print
code=0
"$PROGRAM" --capture > /dev/null 2>&1 || code=$?
[ "$code" = 1 ] || fail "--capture with the settings window back: exit $code"
shot_count_is "$count" || fail "a shot was taken with the settings window back"

step "a tray host that comes later shows the icon and takes the window into the tray"
press_start_button
wait_until 10 iconified || fail "the window is not iconified the second time"
trayer --edge top --align right --widthtype request --height 24 \
  --transparent false --tint 0x808080 > "$WORK/trayer.log" 2>&1 &
_started_pids+=($!)
wait_until 20 tray_icon_shown || fail "no tray icon appeared in the new tray host"
withdrawn() { ! iconified && main_window_hidden; }
wait_until 20 withdrawn || fail "the window was not withdrawn into the tray: '$(wm_state "$window")'"
running || fail "the program ended when the tray host came"

step "back from the tray, the window is a normal one"
"$PROGRAM" --settings 2> "$WORK/settings.err" || fail "--settings: $(cat "$WORK/settings.err")"
wait_until 10 main_window_shown || fail "the window did not come back"
[ "$(wm_state "$window")" = Normal ] || fail "window state '$(wm_state "$window")' after --settings"

kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
echo "PASS"
