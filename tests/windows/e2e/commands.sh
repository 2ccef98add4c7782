# shellcheck shell=bash
# The command line against the running copy: the texts that need no copy,
# a command with none running, a capture refused while the settings window
# is up, --capture and --capture-window printing the file they wrote (with
# the screen's own pixels), --settings bringing the window back from the
# tray, and --quit ending the copy with its settings saved.
source "$(dirname "$0")/lib.sh"

hsetroot -fill "$(dirname "$0")/../../fixtures/desktop-1920x1080.png" > /dev/null 2>&1 ||
  fail "hsetroot could not set the desktop picture"
write_settings '[Image]' 'Format=2' '[Save]' "Path=$(windows_path "$SHOTS")" 'Count=1' 'File=1'

step "without a running copy: the texts, the bad arguments, and a command that finds no copy"
# ARGUMENTS | exit code | the stream that must hold the line (the other stays empty) | the line
# The program's own name is left out of the patterns: the Windows build
# spells it its own way.
while IFS='|' read -r arguments code stream pattern; do
  read -ra words <<< "$arguments"
  run_command line "${words[@]}"
  [ "$EXIT_CODE" = "$code" ] || fail "'$arguments' ended with $EXIT_CODE, not $code"
  if [ "$stream" = out ]; then other=err; else other=out; fi
  printed "$stream" line | grep -qE "$pattern" ||
    fail "'$arguments' printed no line like '$pattern' on std$stream: $(printed "$stream" line)"
  [ -z "$(printed "$other" line)" ] || fail "'$arguments' printed on std$other: $(printed "$other" line)"
done << 'EOF'
--help|0|out|^ +--capture-window +
--version|0|out|^[^ ]+ 1\.0\.1\.0$
--capture|1|err|: VelnorTOOL is not running$
--quit|1|err|: VelnorTOOL is not running$
--capture-screen|2|err|: unknown argument '--capture-screen'$
--capture --quit|2|err|: one command at a time$
EOF
shot_count_is 0 || fail "a file without a running copy: $(shots)"
[ "$(ls "$APP_DIR")" = "$(printf 'VelnorTOOL.exe\nsetting.ini')" ] ||
  fail "the commands left files beside the program: $(ls "$APP_DIR")"

start_program
wait_until 30 main_window_shown || fail "the settings window did not show"

step "a capture while the settings window is up is refused, and writes nothing"
run_command refused --capture
[ "$EXIT_CODE" = 1 ] || fail "the refused capture ended with $EXIT_CODE"
errors_of refused | grep -q ': the settings window is open; captures work once' ||
  fail "the refusal said: $(errors_of refused)"
[ -z "$(output_of refused)" ] || fail "the refused capture printed $(output_of refused)"
shot_count_is 0 || fail "the refused capture wrote $(shots)"

press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
wait_until 10 tray_icon_shown || fail "no tray icon appeared in the tray host"
# The foreground window for --capture-window; the pointer away from it and
# from the tray icon's tooltip.
show_focus_window 200 150 400 300
xdotool mousemove 1100 900
sleep 1

step "--capture prints the file it wrote, and the file holds the screen"
run_command capture --capture
[ "$EXIT_CODE" = 0 ] || fail "--capture ended with $EXIT_CODE: $(errors_of capture)"
[ "$(output_of capture)" = "$(windows_path "$SHOTS/ScreenShot001.png")" ] ||
  fail "--capture printed '$(output_of capture)'"
[ -z "$(errors_of capture)" ] || fail "--capture printed an error: $(errors_of capture)"
[ "$(shots)" = ScreenShot001.png ] || fail "the shots are: $(shots)"
import -window root "$WORK/screen.png"
read -r tray_x tray_y tray_w tray_h < <(tray_area)
"$PYTHON" "$(dirname "$0")/same_pixels.py" "$SHOTS/ScreenShot001.png" "$WORK/screen.png" 0 0 \
  "$tray_x" "$tray_y" "$tray_w" "$tray_h" || fail "the shot's pixels are not the screen's"

step "--capture-window prints the file it wrote, and the file holds the foreground window"
activate "$FOCUS_WINDOW"
read -r rect_x rect_y rect_w rect_h <<< "$FOCUS_WINDOW_RECT"
run_command window --capture-window
[ "$EXIT_CODE" = 0 ] || fail "--capture-window ended with $EXIT_CODE: $(errors_of window)"
[ "$(output_of window)" = "$(windows_path "$SHOTS/ScreenShot002.png")" ] ||
  fail "--capture-window printed '$(output_of window)'"
import -window root "$WORK/screen2.png"
size=$("$PYTHON" -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' \
  "$SHOTS/ScreenShot002.png")
[ "$size" = "${rect_w}x${rect_h}" ] || fail "the window's shot is $size, the window ${rect_w}x${rect_h}"
"$PYTHON" "$(dirname "$0")/same_pixels.py" "$SHOTS/ScreenShot002.png" "$WORK/screen2.png" \
  "$rect_x" "$rect_y" || fail "the window's shot is not the window on screen"

step "--settings brings the settings window back from the tray"
run_command settings --settings
[ "$EXIT_CODE" = 0 ] || fail "--settings ended with $EXIT_CODE: $(errors_of settings)"
[ -z "$(output_of settings)$(errors_of settings)" ] || fail "--settings printed something"
wait_until 10 main_window_shown || fail "the settings window did not come back"
wait_until 10 tray_icon_gone || fail "the tray icon stayed with the window up"

step "--quit ends the copy, which saves its settings"
run_command quit --quit
[ "$EXIT_CODE" = 0 ] || fail "--quit ended with $EXIT_CODE: $(errors_of quit)"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "the program ended with $EXIT_CODE after --quit"
# The counter is stored after each shot; the keys the file lacked at the
# start come from the window's values, which only the end's save writes.
declare -A expected=([Count]=3 [Format]=2 [Quality]=100 [Name]=ScreenShot [Interval]=2)
for key in "${!expected[@]}"; do
  [ "$(ini_value "$key")" = "${expected[$key]}" ] ||
    fail "saved $key=$(ini_value "$key"), expected ${expected[$key]}"
done
run_command gone --settings
[ "$EXIT_CODE" = 1 ] || fail "--settings after the end ended with $EXIT_CODE"
echo "PASS"
