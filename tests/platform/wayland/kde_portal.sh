#!/usr/bin/env bash
# The one-shot tool and the resident program on KDE Plasma (run inside
# with-kde.sh --picture: KWin showing a known picture, the desktop portal with
# its KDE backend): both find their way to the portal by themselves, their
# shots are the screen as KWin's own screenshot gives it (away from the
# pointer, which the portal paints where KWin shows one), the active-window
# shot too (the portal has nothing else), and the portal's file in
# ~/Pictures is gone once each shot is written.
#   kde_portal.sh VELNORTOOL VELNORTOOL_SHOT
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
resident_setup kde-portal "$1" 3600
sed -i 's/^Timer=1$/Timer=0/' "$work/app/setting.ini"
# The pointer parked over the picture, its box past its largest image.
velnor-kwin-fake-input pointer 1700 900 || fail "the pointer could not be moved"
box=1690,890,80,80
pictures_left() { ls -A "$HOME/Pictures"; }

"$2" --output "$work/tool.png" > "$work/program.log" 2>&1 || fail "velnortool-shot failed"
[ -z "$(pictures_left)" ] || fail "velnortool-shot left the portal's $(pictures_left) in ~/Pictures"
grep -q XWayland "$work/program.log" && fail "velnortool-shot went through XWayland"
velnor-kwin-screenshot "$work/kwin.png" || fail "KWin's screenshot failed"

"$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
shots=()
for _ in $(seq 1 100); do
  if shot=$("$work/app/velnortool" --capture 2> /dev/null); then shots+=("$shot"); break; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ ${#shots[@]} = 1 ] || fail "--capture never worked"
[ -z "$(pictures_left)" ] || fail "--capture left the portal's $(pictures_left) in ~/Pictures"
shots+=("$("$work/app/velnortool" --capture-window)") || fail "--capture-window failed"
[ -z "$(pictures_left)" ] || fail "--capture-window left the portal's $(pictures_left) in ~/Pictures"
velnor-kwin-screenshot "$work/kwin-resident.png" || fail "KWin's screenshot failed"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
grep -q XWayland "$work/program.log" && fail "the program went through XWayland"
same_pixels_outside "$box" "$work/kwin.png" "$work/tool.png" || fail "velnortool-shot's shot"
same_pixels_outside "$box" "$work/kwin-resident.png" "${shots[@]}" || fail "the program's shots"
echo PASS
