# shellcheck shell=bash
# Faults while the program is resident lose nothing and are told: an output
# folder that went away or whose name a file took refuses the shot with the
# file's name, leaves nothing behind and does not use up the number; a
# setting.ini that cannot be saved at the end is told in the warning box
# and the log, and the program still ends, leaving the folder in its place
# as it was.
source "$(dirname "$0")/lib.sh"

out=$SHOTS/out
mkdir "$out"
write_settings '[Image]' 'Format=2' '[Save]' "Path=$(windows_path "$out")" 'Count=1' 'File=1'
start_program
wait_until 30 main_window_shown || fail "the settings window did not show"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"

step "an output folder that cannot be written refuses the shot, and nothing is lost"
# How the folder is broken | what $SHOTS holds then
while IFS='|' read -r fault left; do
  case $fault in
    removed) rmdir "$out" ;;
    taken-by-a-file) rmdir "$out" && printf 'not a folder' > "$out" ;;
  esac
  run_command "$fault" --capture
  [ "$EXIT_CODE" = 1 ] || fail "$fault: the capture ended with $EXIT_CODE"
  errors_of "$fault" | grep -qF ": cannot create $(windows_path "$out")\\ScreenShot001.png: " ||
    fail "$fault: the capture said: $(errors_of "$fault")"
  [ -z "$(output_of "$fault")" ] || fail "$fault: the capture printed $(output_of "$fault")"
  [ "$(ls -A "$SHOTS")" = "$left" ] || fail "$fault: the shots' folder holds $(ls -A "$SHOTS")"
  [ "$fault" != taken-by-a-file ] || [ "$(cat "$out")" = 'not a folder' ] || fail "the file in the folder's place changed"
  rm -rf "$out"
  mkdir "$out"
done << 'EOF'
removed|
taken-by-a-file|out
EOF
# The tray tells the same line, and the log with it, once for the run of
# failures.
told=$(grep -cF ": cannot create $(windows_path "$out")\\ScreenShot001.png: " "$WORK/program.log" || true)
[ "$told" = 1 ] || fail "the program's log told the failed shots $told times"

step "the folder back, the next shot takes the number the failed ones did not use"
run_command capture --capture
[ "$EXIT_CODE" = 0 ] || fail "the capture ended with $EXIT_CODE: $(errors_of capture)"
[ "$(output_of capture)" = "$(windows_path "$out/ScreenShot001.png")" ] ||
  fail "the capture printed '$(output_of capture)'"

step "a setting.ini that cannot be saved at the end is told, and the program ends"
rm "$APP_DIR/setting.ini"
mkdir "$APP_DIR/setting.ini"
# The copy carries the quit out once the warning about the save is closed.
start_command quit --quit
close_warning
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 1 ] || fail "the program ended with $EXIT_CODE after a failed save"
grep -qF "$(windows_path "$APP_DIR/setting.ini")" "$WORK/program.log" ||
  fail "the log does not name the settings file"
wait_exit "$COMMAND_PID" 20
[ -d "$APP_DIR/setting.ini" ] || fail "the folder named setting.ini was replaced"
[ -z "$(ls -A "$APP_DIR/setting.ini")" ] || fail "the save wrote into the folder named setting.ini"
[ "$(ls -A "$APP_DIR")" = "$(printf 'VelnorTOOL.exe\nsetting.ini')" ] ||
  fail "the failed save left files beside the program: $(ls -A "$APP_DIR")"
echo "PASS"
