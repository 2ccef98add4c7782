# shellcheck shell=bash
# A setting.ini made read-only (the read-only attribute, as chmod 444 gives
# it under Wine) whose counter stands at a number whose shot exists: the
# shot skips that name and says once that the counter cannot be stored, and
# the quit leaves the file as it is, says so, and ends normally.
source "$(dirname "$0")/lib.sh"

out=$SHOTS/out
mkdir "$out"
write_settings '[Image]' 'Format=2' '[Save]' "Path=$(windows_path "$out")" 'Count=1' 'File=1' \
  'Clear=1'
cp "$APP_DIR/setting.ini" "$WORK/expected.ini"
chmod 444 "$APP_DIR/setting.ini"
printf 'mine' > "$out/ScreenShot001.png"
start_program
wait_until 30 main_window_shown || fail "the settings window did not show"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"

step "the shots skip the name taken, and the failed store is told once"
for shot in 2 3; do
  run_command "capture$shot" --capture
  [ "$EXIT_CODE" = 0 ] || fail "shot $shot: the capture ended with $EXIT_CODE: $(errors_of "capture$shot")"
  [ "$(output_of "capture$shot")" = "$(windows_path "$out/ScreenShot00$shot.png")" ] ||
    fail "shot $shot: the capture printed '$(output_of "capture$shot")'"
done
[ "$(cat "$out/ScreenShot001.png")" = mine ] || fail "ScreenShot001.png was replaced"
told=$(grep -c "The shot number could not be saved in .*setting.ini" "$WORK/program.log" || true)
[ "$told" = 1 ] || fail "the failed store was told $told times: $(cat "$WORK/program.log")"

step "the quit leaves setting.ini as it is and ends normally"
run_command quit --quit
[ "$EXIT_CODE" = 0 ] || fail "the quit ended with $EXIT_CODE: $(errors_of quit)"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "the program ended with $EXIT_CODE: $(cat "$WORK/program.log")"
grep -q "setting.ini is read-only, so the settings were not saved" "$WORK/program.log" ||
  fail "the close did not say it kept the file: $(cat "$WORK/program.log")"
cmp -s "$APP_DIR/setting.ini" "$WORK/expected.ini" || fail "setting.ini changed"
[ "$(stat -c %a "$APP_DIR/setting.ini")" = 444 ] || fail "setting.ini lost its read-only mode"
echo "PASS"
