#!/usr/bin/env bash
# Print Screen through the desktop portal's global shortcuts (run inside
# with-sway.sh, on a private session bus of its own with a fake portal that
# offers only global shortcuts): going resident binds Print and Alt+Print,
# an activation of "capture" writes a shot through the screen copy, the
# notice on binding a key is not told, and leaving resident mode for the
# settings window closes the shortcuts session.
#   resident_shortcuts.sh VELNORTOOL FAKE_PORTAL
set -euo pipefail
if [ -z "${VELNOR_SHORTCUTS_BUS:-}" ]; then
  command -v dbus-run-session > /dev/null || { echo "dbus-run-session is missing: skipped"; exit 77; }
  VELNOR_SHORTCUTS_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
resident_setup shortcuts "$1" 3600
"$2" > "$work/portal.log" 2>&1 &
portal=$!
trap 'kill "$portal" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
    grep -q "boolean true" && break
  sleep 0.1
done
"$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
wait_for() {  # wait_for WHAT COMMAND...
  local what=$1
  shift
  for _ in $(seq 1 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  cat "$work/portal.log" >&2
  fail "no $what"
}
wait_for "binding" grep -q "^bound capture-window ALT+Print$" "$work/portal.log"
grep -q "^bound capture Print$" "$work/portal.log" || fail "Print was not asked for"
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
  /org/freedesktop/portal/desktop org.velnor.test.FakePortal.Activate string:capture > /dev/null
wait_for "shot after the activation" test -s "$work/out/shot001.png"
grep -q bindsym "$work/program.log" && fail "the key binding notice was told although the keys came"
grep -q "^closed " "$work/portal.log" && fail "the session was closed while resident"
"$work/app/velnortool" --settings > /dev/null 2>&1 || fail "--settings failed"
wait_for "closed session" grep -q "^closed /org/freedesktop/portal/desktop/session/" "$work/portal.log"
echo PASS
