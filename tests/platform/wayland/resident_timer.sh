#!/usr/bin/env bash
# The resident program in a Wayland session (run inside with-sway.sh with a
# test window, no X display at all): Qt on its Wayland platform; the timer's
# shots and the --capture command's taken by the compositor's screen copy,
# each exactly what grim captures, and --capture-window the focused window
# with its frame. Headless sway has no tray host and cannot minimise: the
# settings window stays on screen while resident, and --settings brings the
# settings back. Print Screen cannot reach it: one line says how to bind a
# key in sway. Forced onto XWayland, the one notice. Last, the compositor
# ends under it, and the counter is as the last shot left it.
#   resident_timer.sh VELNORTOOL TEST_WINDOW_APP_ID
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
resident_setup resident "$1" 1
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 XDG_CURRENT_DESKTOP=sway \
  "$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  [ -e "$work/out/shot002.png" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ -e "$work/out/shot002.png" ] || { ls -la "$work/out" >&2; fail "the timer wrote no second shot"; }

# With no tray the window could only be minimised, which sway cannot do: it
# stays on screen, the way back to the settings. Its app_id is the
# launcher's name, by which the desktop finds the program's name and icon.
app_id=io.github.velnortool.VelnorTOOL
read -r _ visible _ <<< "$(sway_window $app_id)"
[ "$visible" = True ] || fail "the resident window $app_id is not on screen: '$(sway_window $app_id)'"
grim "$work/grim.png"
capture=$("$work/app/velnortool" --capture 2> "$work/command.err") ||
  fail "--capture: $(cat "$work/command.err")"
[ -f "$capture" ] || fail "--capture printed '$capture'"

swaymsg "[app_id=$2] focus" > /dev/null
focused=
for _ in $(seq 1 100); do
  read -r focused _ rect <<< "$(sway_window "$2")"
  [ "$focused" = True ] && break
  sleep 0.05
done
[ "$focused" = True ] || fail "the test window took no focus"
sleep 0.5  # both windows redrawn for the focus change
grim -g "$rect" "$work/grim-window.png"
window=$("$work/app/velnortool" --capture-window 2> "$work/command.err") ||
  fail "--capture-window: $(cat "$work/command.err")"

# The way back: --settings ends resident mode with the window still on
# screen, and captures are refused from then on.
# The window comes back as a new one (hidden and shown again, as a Wayland
# client cannot unminimise it), which the compositor maps a moment later.
"$work/app/velnortool" --settings 2> "$work/command.err" || fail "--settings: $(cat "$work/command.err")"
visible=
for _ in $(seq 1 100); do
  read -r _ visible _ <<< "$(sway_window $app_id)"
  [ "$visible" = True ] && break
  sleep 0.05
done
[ "$visible" = True ] || fail "the settings window is not on screen after --settings"
"$work/app/velnortool" --capture > /dev/null 2>&1 && fail "--capture worked with the settings window back"

kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
grep -q XWayland "$work/program.log" && fail "the program said it went through XWayland"
# Print Screen cannot reach the program here: said once, with sway's line.
[ "$(grep -c 'bindsym Print' "$work/program.log")" = 1 ] ||
  fail "the key binding notice was not said exactly once"
grep -qxF "velnortool: Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add bindsym Print exec velnortool --capture to sway's configuration file." \
  "$work/program.log" || fail "the key binding notice is not sway's, in English"
same_pixels "$work/grim.png" "$work/out/shot001.png" "$work/out/shot002.png" "$capture" \
  -- "$work/grim-window.png" "$window" || fail "shots differ from grim's"

# Forced onto XWayland in a session that has none: the program still starts
# (Qt stays on Wayland), and says once why shots see only X11 windows, in
# the user's language (the tray says the same text).
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 VELNOR_SCREEN_SOURCE=x11 \
  "$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q XWayland "$work/program.log" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended on XWayland without an X display"
  sleep 0.1
done
sleep 2  # resident mode, the timer's failed shots
kill -0 "$pid" 2>/dev/null || fail "the program ended on XWayland without an X display"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
[ "$(grep -c XWayland "$work/program.log")" = 1 ] || fail "the XWayland notice was not said exactly once"
grep -qxF "velnortool: Wayland screen capture is not available here, so shots are taken through XWayland: only X11 windows will appear." \
  "$work/program.log" || fail "the XWayland notice is not in English under LANG=C.UTF-8"

# The compositor goes away under the resident program, whose Wayland plugin
# then ends it at once (_exit, no close): the counter each shot stored is
# what the next start reads, so no shot would be written over.
next=$(sed -n 's/^Count=//p' "$work/app/setting.ini")
printf -v first 'shot%03d.png' "$next"
"$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  [ -e "$work/out/$first" ] && break
  sleep 0.1
done
[ -e "$work/out/$first" ] || fail "the timer wrote no $first"
sleep 0.5  # between two of the timer's shots
swaymsg exit > /dev/null 2>&1 || true
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program outlived the compositor"
pid=
highest=$(find "$work/out" -name 'shot*.png' -printf '%f\n' | sed 's/^shot0*//; s/\.png$//' | sort -n | tail -n1)
count=$(sed -n 's/^Count=//p' "$work/app/setting.ini")
[ "$count" -gt "$highest" ] ||
  fail "setting.ini says Count=$count after the compositor went away, but shot $highest exists"
echo PASS
