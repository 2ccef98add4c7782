#!/usr/bin/env bash
# The one-shot tool and the resident program on GNOME (run inside
# with-gnome.sh with the desktop fixture as the background), through GNOME's
# desktop portal:
#   allow: velnortool-shot's picture and `velnortool --capture`'s are the
#     screen: below the top bar exactly the background; the portal's picture
#     file is gone after each shot. GNOME has no tray: resident, the settings
#     window is off the screen (the screen is the bare background), and
#     `velnortool --settings` brings it back on screen, as the shell's own
#     screenshot shows.
#   deny (with-gnome.sh --deny): the tool fails with the denial in its own
#     words and exit status 1, `velnortool --capture` answers the same, and
#     no file is written.
#   gnome_portal.sh allow|deny VELNORTOOL VELNORTOOL_SHOT SHELL_CALL BACKGROUND
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"

mode=$1
background=$5
# The programs run as the session's user: the portal's picture is a file of
# that user's. Copies in a folder of the session, which that user may reach.
work="$VELNOR_SESSION_DIR/work"
$VELNOR_SESSION_AS mkdir -p "$work/bin" "$work/out"
for program in "$2" "$3" "$(dirname "$3")/velnortool-portal-grab" "$4"; do
  cp "$program" "$work/bin/"
done
chmod -R a+rX "$work/bin"
pid=
cleanup() { if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
as_user() {
  # shellcheck disable=SC2086 # words by design
  $VELNOR_SESSION_AS env -i $VELNOR_SESSION_ENV LANG=C.UTF-8 "$@"
}
# The resident copy, as $pid (a simple command, so that $pid is the program).
start_resident() {
  # shellcheck disable=SC2086 # words by design
  $VELNOR_SESSION_AS env -i $VELNOR_SESSION_ENV LANG=C.UTF-8 "$work/bin/velnortool" \
    > "$work/program.log" 2>&1 &
  pid=$!
}
fail() { echo "FAIL: $*" >&2; cat "$work/program.log" 2>/dev/null >&2 || true; exit 1; }

# below_bar PICTURE...: each picture is the screen with the background
# below GNOME's top bar, 32 pixels high (the clock in it changes).
below_bar() { same_pixels_outside "0,0,$bar_width,32" "$background" "$@"; }
bar_width=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print(Image.open(sys.argv[1]).width)' "$background")
# The portal leaves its picture in the user's pictures folder.
no_portal_file() {
  local left
  left=$(find "$VELNOR_PORTAL_PICTURES" -maxdepth 2 -name '*.png' -not -path '*/.*' | head -n1)
  [ -z "$left" ] || fail "$1 left the portal's picture $left behind"
}

cat > "$work/bin/setting.ini" <<INI
[Image]
Format=2
[Save]
Path=$work/out
File=1
Name=shot
[Other]
Auto=1
INI
chmod 644 "$work/bin/setting.ini"

if [ "$mode" = deny ]; then
  status=0
  as_user "$work/bin/velnortool-shot" --output "$work/out/tool.png" > "$work/program.log" 2>&1 ||
    status=$?
  [ "$status" = 1 ] || fail "velnortool-shot ended with status $status on a denial"
  grep -qF "the screenshot was denied at the desktop portal" "$work/program.log" ||
    fail "velnortool-shot did not say that the screenshot was denied"
  grep -qi "display" "$work/program.log" && fail "velnortool-shot spoke of a display"
  start_resident
  # Ready once --capture gets an answer from the resident copy.
  reply=
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    reply=$(as_user "$work/bin/velnortool" --capture 2>&1) && fail "--capture succeeded: $reply"
    case $reply in *denied*) break ;; esac
    sleep 0.2
  done
  [ "$reply" = "velnortool: the screenshot was denied at the desktop portal" ] ||
    fail "--capture answered '$reply'"
  kill -TERM "$pid"
  wait "$pid" || fail "exit status $? after SIGTERM"
  pid=
  left=$(ls -A "$work/out")
  [ -z "$left" ] || fail "files written on a denial: $left"
  no_portal_file "a denial"
  echo PASS
  exit 0
fi

as_user "$work/bin/velnortool-shot" --output "$work/out/tool.png" > "$work/program.log" 2>&1 ||
  fail "velnortool-shot failed"
no_portal_file velnortool-shot
below_bar "$work/out/tool.png" || fail "velnortool-shot's picture is not the screen"

start_resident
capture=
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  capture=$(as_user "$work/bin/velnortool" --capture 2> "$work/command.err") && break
  sleep 0.2
done
[ -f "$capture" ] || fail "--capture printed '$capture': $(cat "$work/command.err")"
no_portal_file "--capture"
# Resident without a tray: the settings window is minimised, off the
# screen, so the shot is the bare background too.
below_bar "$capture" || fail "--capture's picture is not the bare screen"
as_user "$work/bin/velnortool" --capture > /dev/null 2>&1 || fail "a second --capture failed"
no_portal_file "the second --capture"

# The way back without a tray: the settings window on the screen again.
as_user "$work/bin/velnortool" --settings 2> "$work/command.err" ||
  fail "--settings: $(cat "$work/command.err")"
shown=0
for i in $(seq 1 50); do
  as_user "$work/bin/velnor-gnome-shell-call" screenshot "$work/screen$i.png" ||
    fail "the shell's own screenshot failed"
  if ! below_bar "$work/screen$i.png" 2> /dev/null; then shown=1; break; fi
  sleep 0.1
done
[ "$shown" = 1 ] || fail "the settings window is not on the screen after --settings"
as_user "$work/bin/velnortool" --capture > /dev/null 2>&1 &&
  fail "--capture worked with the settings window back"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
grep -q XWayland "$work/program.log" && fail "the program went through XWayland"
echo PASS
