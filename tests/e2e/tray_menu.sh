# shellcheck shell=bash
# The tray icon's menu: it opens at the icon on a right click; its capture
# command writes a shot; its two toggles tick the settings window's check
# boxes (the timer one starts interval shots); its settings item and a
# double-click bring the window back; its exit item ends the program.
# With VELNOR_MENU_SCREENSHOT set, the open menu is saved there as a PNG.
source "$(dirname "$0")/lib.sh"

start_program
wait_until 20 main_window_shown || fail "the settings window did not show"
press_start_button
wait_until 10 tray_icon_shown || fail "no tray icon appeared in the tray host"
icon_at=$(geometry "$(tray_icon)")

step "a right click opens the menu at the mouse"
open_tray_menu
menu=$(popup_windows | head -n1)
menu_at=$(geometry "$menu")
icon_x=$(echo "$icon_at" | cut -d+ -f2)
menu_x=$(echo "$menu_at" | cut -d+ -f2)
menu_width=$(echo "$menu_at" | cut -dx -f1)
# The menu opens at the mouse and is moved left only as far as the screen
# edge asks: it must still cover the icon's column.
[ "$menu_x" -le $((icon_x + 11)) ] && [ $((menu_x + menu_width)) -ge $((icon_x + 11)) ] ||
  fail "menu at $menu_at, icon at $icon_at"
if [ -n "${VELNOR_MENU_SCREENSHOT:-}" ]; then
  sleep 0.3  # let the menu finish painting
  # The menu together with the tray icon it belongs to.
  crop=$("$PYTHON" - "$menu_at" "$icon_at" <<'PY'
import re, sys
boxes = [tuple(map(int, re.match(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", g).groups())) for g in sys.argv[1:]]
left = max(0, min(x for w, h, x, y in boxes) - 4)
top = max(0, min(y for w, h, x, y in boxes) - 4)
right = max(x + w for w, h, x, y in boxes) + 4
bottom = max(y + h for w, h, x, y in boxes) + 4
print(f"{right - left}x{bottom - top}+{left}+{top}")
PY
)
  import -window root -crop "$crop" +repage "$VELNOR_MENU_SCREENSHOT"
fi

step "its capture command writes a shot"
xdotool key c
wait_until 10 popup_closed || fail "the menu stayed open"
wait_until 10 shot_count_is 1 || fail "the capture command wrote no file"
wait_until 5 test "$(image_size "$APP_DIR/$(shots | tail -n1)" 2>/dev/null)" = 1280x1024 ||
  fail "the menu's shot is not the whole screen"

step "its settings item brings the window back"
open_tray_menu
xdotool key s
wait_until 10 main_window_shown || fail "the settings item did not show the window"
wait_until 10 tray_icon_gone ||
  fail "the tray icon stayed after leaving resident mode"

step "the toggles tick the check boxes; the timer one starts interval shots"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
wait_until 10 tray_icon_shown || fail "no tray icon after the second start"
open_tray_menu
xdotool key m
wait_until 10 popup_closed || fail "the menu stayed open after the cursor item"
shots_before=$(shot_count)
open_tray_menu
xdotool key t
wait_until 10 popup_closed || fail "the menu stayed open after the timer item"
# The interval is 2 s: a shot comes on its own.
wait_until 15 shot_count_is $((shots_before + 1)) || fail "no interval shot after ticking the timer item"

step "a double click on the icon brings the window back and stops the timer"
icon=$(tray_icon)
xdotool mousemove --window "$icon" 11 11 click --repeat 2 --delay 100 1
wait_until 10 main_window_shown || fail "a double click did not show the window"
shots_now=$(shot_count)
sleep 2.5
shot_count_is "$shots_now" || fail "interval shots went on with the window shown"

step "its exit item ends the program and saves the ticked options"
press_start_button
wait_until 10 tray_icon_shown || fail "no tray icon after the third start"
open_tray_menu
xdotool key x
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after the exit item"
[ "$(ini_value Cursor)" = 1 ] || fail "the cursor item did not tick its check box (Cursor=$(ini_value Cursor))"
[ "$(ini_value Timer)" = 1 ] || fail "the timer item did not tick its check box (Timer=$(ini_value Timer))"
echo "PASS"
