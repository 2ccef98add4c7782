#!/usr/bin/env bash
# The resident program in a Wayland session (run inside with-sway.sh, no X
# display at all): Qt on its Wayland platform, the timer's shots taken by
# the compositor's screen copy, each exactly what grim captures; and forced
# onto XWayland, the one notice.
#   resident_timer.sh VELNORTOOL
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-wayland-resident-XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/program.log" >&2 || true; exit 1; }

mkdir -p "$work/app" "$work/out"
cp "$1" "$work/app/velnortool"
# PNG, the timer every second, straight into resident mode.
cat > "$work/app/setting.ini" <<INI
[Image]
Format=2
[Save]
Path=$work/out
File=1
Name=shot
[Other]
Timer=1
Interval=1
Auto=1
INI
unset QT_QPA_PLATFORM DISPLAY
"$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  [ -e "$work/out/shot002.png" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ -e "$work/out/shot002.png" ] || { ls -la "$work/out" >&2; fail "the timer wrote no second shot"; }
grim "$work/grim.png"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
grep -q XWayland "$work/program.log" && fail "the program said it went through XWayland"
/usr/bin/python3 - "$work/grim.png" "$work/out/shot001.png" "$work/out/shot002.png" <<'PY' || fail "shots differ from grim's"
import sys
from PIL import Image
want = Image.open(sys.argv[1]).convert("RGB")
for path in sys.argv[2:]:
    got = Image.open(path).convert("RGB")
    if got.size != want.size or got.tobytes() != want.tobytes():
        print(f"{path} differs from grim's picture", file=sys.stderr)
        sys.exit(1)
PY

# Forced onto XWayland in a session that has none: the program still starts
# (Qt stays on Wayland), and says once why shots see only X11 windows, in
# the user's language (the tray says the same text).
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 VELNOR_WAYLAND_BACKEND=xwayland \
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
echo PASS
