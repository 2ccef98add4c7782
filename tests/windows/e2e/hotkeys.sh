# shellcheck shell=bash
# A first run under Wine: the settings window, the start button, the tray
# icon, Print Screen giving the screen's own pixels, Alt+Print Screen giving
# the focused window with its frame, and the close saving the window's
# values into setting.ini.
source "$(dirname "$0")/lib.sh"

# A busy picture on the screen, so that a wrong pixel shows.
hsetroot -fill "$(dirname "$0")/../../fixtures/desktop-1920x1080.png" > /dev/null 2>&1 ||
  fail "hsetroot could not set the desktop picture"
# Only some keys: the rest come from the window's defaults at the save.
write_settings '[Image]' 'Format=2' '[Save]' "Path=$(windows_path "$SHOTS")" 'Count=7' 'File=1'
start_program

step "the settings window comes up, and no tray icon yet"
wait_until 30 main_window_shown || fail "the settings window did not show"
[ "$(geometry "$(main_window)" | cut -d+ -f1)" = 355x269 ] || fail "window size $(geometry "$(main_window)")"
tray_icon_gone || fail "a tray icon before the start button"

step "the start button sends the program to the tray"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
wait_until 10 tray_icon_shown || fail "no tray icon appeared in the tray host"
icon=$(tray_icons | tail -n1)

step "Print Screen saves the whole screen, pixel for pixel"
# Wine hands the keys to its programs while one of its windows has the focus.
show_focus_window 200 150 400 300
# The pointer away from the tray icon's tooltip and the window.
xdotool mousemove 1100 900
sleep 1
xdotool key Print
wait_until 15 shot_count_is 1 || fail "Print Screen wrote no file"
[ "$(shots)" = ScreenShot007.png ] || fail "the shot is named $(shots)"
# The screen stands still, so a grab now shows what the shot did; but for
# the tray icon, which shows the capture icon while the shot runs.
import -window root "$WORK/screen.png"
read -r _ _ _ tray_x tray_y tray_w tray_h < <(geometry "$(top_level "$icon")" |
  sed 's/\([0-9]*\)x\([0-9]*\)+\(-\?[0-9]*\)+\(-\?[0-9]*\)/x x x \3 \4 \1 \2/')
"$PYTHON" "$(dirname "$0")/same_pixels.py" "$SHOTS/ScreenShot007.png" "$WORK/screen.png" 0 0 \
  "$tray_x" "$tray_y" "$tray_w" "$tray_h" || fail "the shot's pixels are not the screen's"

step "Alt+Print Screen saves the focused window with its frame"
# Wine draws no frame of its own under a window manager: the window's
# rectangle is the place Wine keeps for it, around the window on screen.
activate "$FOCUS_WINDOW"
read -r rect_x rect_y rect_w rect_h <<< "$FOCUS_WINDOW_RECT"
read -r client_w client_h client_x client_y < <(geometry "$FOCUS_WINDOW" | tr 'x+' '  ')
[ "$rect_x" -le "$client_x" ] && [ "$rect_y" -le "$client_y" ] &&
  [ $((rect_x + rect_w)) -ge $((client_x + client_w)) ] &&
  [ $((rect_y + rect_h)) -ge $((client_y + client_h)) ] ||
  fail "the window's rectangle $FOCUS_WINDOW_RECT is not around it ($(geometry "$FOCUS_WINDOW"))"
xdotool key alt+Print
wait_until 15 shot_count_is 2 || fail "Alt+Print Screen wrote no file"
active=$SHOTS/$(shots | tail -n1)
[ "$(basename "$active")" = ScreenShot008.png ] || fail "the second shot is named $(basename "$active")"
import -window root "$WORK/screen2.png"
size=$("$PYTHON" -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' "$active")
[ "$size" = "${rect_w}x${rect_h}" ] || fail "the window's shot is $size, the window ${rect_w}x${rect_h}"
"$PYTHON" "$(dirname "$0")/same_pixels.py" "$active" "$WORK/screen2.png" "$rect_x" "$rect_y" ||
  fail "the window's shot is not the window on screen"

step "the system's request to close saves the window's values and ends the program"
# What Windows sends a program at a logoff or from the task list: WM_CLOSE
# to its windows. (Wine's tray icon does not answer xdotool's clicks
# reliably, so the tray menu's Exit is not the way here.)
wine taskkill /im VelnorTOOL.exe > "$WORK/taskkill.log" 2>&1 || fail "taskkill failed"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after the close request"
declare -A expected=([Format]=2 [Quality]=100 [Cursor]=0 [Count]=9 [Path]="$(windows_path "$SHOTS")"
  [File]=1 [Name]=ScreenShot [Timer]=0 [Interval]=2 [Auto]=0 [Startup]=0)
for key in "${!expected[@]}"; do
  [ "$(ini_value "$key")" = "${expected[$key]}" ] ||
    fail "saved $key=$(ini_value "$key"), expected ${expected[$key]}"
done
echo "PASS"
