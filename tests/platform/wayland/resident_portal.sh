#!/usr/bin/env bash
# The resident program and the one-shot tool forced onto the desktop portal
# (run inside with-sway.sh --portal: the portal with its wlroots backend on a
# private bus): the timer's shots and the tool's are the portal's pictures,
# exactly what grim captures, and the portal's picture file is gone once a
# shot is written; a link planted at the picture's name is left alone.
#   resident_portal.sh VELNORTOOL VELNORTOOL_SHOT
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
resident_setup portal "$1" 3
# Where the wlroots backend leaves its picture for the caller.
portal_file=/tmp/out.png
VELNOR_SCREEN_SOURCE=portal "$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
wait_shot() {
  for _ in $(seq 1 400); do
    [ -e "$work/out/$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "no $1 from the portal"
}
wait_shot shot001.png
sleep 0.5  # the next request is still seconds away
[ -e "$portal_file" ] && fail "the portal's file $portal_file was left behind"
wait_shot shot002.png
grim "$work/grim.png"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
grep -q XWayland "$work/program.log" && fail "the program went through XWayland"
# The screen without the program's window (sway cannot minimise it, so it
# stayed on screen while resident), for the one-shot tool's picture.
grim "$work/grim-after.png"
VELNOR_SCREEN_SOURCE=portal "$2" --output "$work/tool.png" > "$work/program.log" 2>&1 ||
  fail "velnortool-shot failed on the portal"
grep -q XWayland "$work/program.log" && fail "velnortool-shot went through XWayland"
[ -e "$portal_file" ] && fail "velnortool-shot left the portal's file $portal_file behind"
# A link put at the portal's fixed name beforehand (as anybody could, in
# /tmp) makes the portal write through it: the picture behind it is neither
# read nor removed, and the shot fails naming the file.
ln -s "$work/planted.png" "$portal_file"
VELNOR_SCREEN_SOURCE=portal "$2" --output "$work/through-link.png" > "$work/program.log" 2>&1 &&
  fail "velnortool-shot took the picture through a link"
grep -qF "$portal_file" "$work/program.log" || fail "the failure does not name $portal_file"
[ -L "$portal_file" ] || fail "the planted link was removed"
rm -f "$portal_file"
[ ! -e "$work/through-link.png" ] || fail "a shot was written from the planted file"
same_pixels "$work/grim.png" "$work/out/shot001.png" "$work/out/shot002.png" \
  -- "$work/grim-after.png" "$work/tool.png" || fail "shots differ from grim's"
echo PASS
