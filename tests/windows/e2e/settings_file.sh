# shellcheck shell=bash
# A setting.ini of the earlier Windows program (Shift-JIS, Windows line
# ends) with a Japanese output folder and name, the interval timer writing
# shots there as BMP files without any key, a second start while the
# program runs (its warning, then it ends and the first copy stays), and the
# end of the session saving the settings, in Shift-JIS as they were read.
source "$(dirname "$0")/lib.sh"

folder=$SHOTS/画像
mkdir -p "$folder"
write_settings '[Image]' 'Format=0' '[Save]' "Path=$(windows_path "$folder")" 'Count=1' 'File=1' \
  'Name=画面' '[Other]' 'Timer=1' 'Interval=1'
iconv -f UTF-8 -t SHIFT_JIS "$APP_DIR/setting.ini" > "$WORK/sjis.ini" && mv "$WORK/sjis.ini" "$APP_DIR/setting.ini"
start_program

step "the settings window comes up"
wait_until 30 main_window_shown || fail "the settings window did not show"

step "a second start shows its warning and ends; the first copy stays"
wine "$APP_DIR/VelnorTOOL.exe" > "$WORK/second.log" 2>&1 &
second=$!
_started_pids+=("$second")
warning_shown() { [ -n "$(named_window Warning)$(named_window 警告)" ]; }
wait_until 30 warning_shown || fail "no warning at the second start"
warning=$(named_window Warning)
[ -n "$warning" ] || warning=$(named_window 警告)
activate "$warning"
xdotool key Return
wait_exit "$second" 20
[ "$EXIT_CODE" = 0 ] || fail "the second start ended with $EXIT_CODE"
kill -0 "$PROGRAM_PID" || fail "the first copy ended too"
main_window_shown || fail "the first copy's window went"

step "the interval timer writes numbered BMP shots into the Japanese folder"
press_start_button
wait_until 10 main_window_hidden || fail "the window stayed up after the start button"
shots_in_folder() { find "$folder" -maxdepth 1 -name '*.bmp' | wc -l; }
two_shots() { [ "$(shots_in_folder)" -ge 2 ]; }
wait_until 20 two_shots || fail "the timer wrote $(shots_in_folder) shots"
for name in 画面001.bmp 画面002.bmp; do
  [ -f "$folder/$name" ] || fail "no $name among: $(ls "$folder")"
done
size=$("$PYTHON" -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); print("%dx%d %s %s" % (i.size + (i.format, i.mode)))' "$folder/画面001.bmp")
[ "$size" = "1280x1024 BMP RGB" ] || fail "the first shot is $size"

step "the end of the session saves: the counter, and the name and folder as they were"
# Wine's end of the session: WM_QUERYENDSESSION and WM_ENDSESSION to every
# program's windows, as at a logoff.
wine wineboot --end-session > "$WORK/wineboot.log" 2>&1 || fail "wineboot --end-session failed"
wait_exit "$PROGRAM_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after the end of the session"
[ "$(ini_value Count)" = $(($(shots_in_folder) + 1)) ] ||
  fail "saved counter $(ini_value Count) after $(shots_in_folder) shots"
# Still Shift-JIS, so that the earlier program reads it: not UTF-8.
if iconv -f UTF-8 -t UTF-8 "$APP_DIR/setting.ini" > /dev/null 2>&1; then
  fail "the Shift-JIS settings were saved as UTF-8"
fi
saved_text() { iconv -f CP932 -t UTF-8 "$APP_DIR/setting.ini"; }
saved_text | tr -d '\r' | grep -qx 'Name=画面' || fail "saved name: $(saved_text | grep '^Name=')"
saved_text | tr -d '\r' | grep -qxF "Path=$(windows_path "$folder")" ||
  fail "saved folder: $(saved_text | grep '^Path=')"
echo "PASS"
