# shellcheck shell=bash
# With the same settings and a still screen, VelnorTOOL.exe under Wine
# writes the very BMP, JPEG and PNG files that the Linux one-shot tool
# writes: the pixels come from another system, the writers are the same.
source "$(dirname "$0")/lib.sh"

linux_shot=${VELNOR_LINUX_SHOT:-}
if [ ! -x "$linux_shot" ]; then
  echo "SKIP: no velnortool-shot built for Linux at '$linux_shot' (VELNOR_LINUX_SHOT)"
  exit 77
fi
hsetroot -fill "$(dirname "$0")/../../fixtures/desktop-1920x1080.png" > /dev/null 2>&1 ||
  fail "hsetroot could not set the desktop picture"
# The pointer rests on the bare desktop; neither program paints it.
xdotool mousemove 600 500

for row in "0 bmp bmp" "1 jpeg jpg" "2 png png"; do
  read -r index format ext <<< "$row"
  step "$format: the running copy's shot against velnortool-shot's"
  write_settings '[Image]' "Format=$index" 'Quality=90' '[Save]' "Path=$(windows_path "$SHOTS")" \
    'File=1' '[Other]' 'Auto=1'
  start_program "$format"
  wait_until 60 tray_icon_shown || fail "$format: the program did not go into the tray"
  # The tray host shows the capture icon during the shot: it leaves the
  # screen for the comparison, the icon stays embedded in it.
  tray=$(top_level "$(tray_icons | tail -n1)")
  xdotool windowunmap --sync "$tray"
  wine "$APP_DIR/VelnorTOOL.exe" --capture > "$WORK/$format-capture.log" 2>&1 ||
    fail "$format: --capture failed"
  "$linux_shot" --format "$format" --quality 90 --output "$WORK/linux.$ext" ||
    fail "$format: velnortool-shot failed"
  xdotool windowmap --sync "$tray"
  [ "$(shot_count)" -eq 1 ] || fail "$format: $(shot_count) files from one --capture"
  cmp "$SHOTS/$(shots)" "$WORK/linux.$ext" || fail "$format: the files differ"
  wine "$APP_DIR/VelnorTOOL.exe" --quit > /dev/null 2>&1 || fail "$format: --quit failed"
  wait_exit "$PROGRAM_PID" 30
  rm -f "$SHOTS"/*
done
