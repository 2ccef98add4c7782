#!/usr/bin/env bash
# Print Screen through KDE's own global shortcuts (run inside with-kde.sh
# --picture: KWin with its shortcut service, the desktop portal with its KDE
# backend): going resident registers "capture" on Print and "capture-window"
# on Alt+Print with KWin's shortcut service, a real Print key press writes a
# shot of the whole screen, the capture-window shortcut writes one too (the
# whole screen: the portal has nothing else), the notice on binding a key is
# not told, and leaving resident mode for the settings window leaves the
# shortcuts inactive: Print then writes nothing.
#   kde_shortcuts.sh VELNORTOOL
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
resident_setup kde-shortcuts "$1" 3600
sed -i 's/^Timer=1$/Timer=0/' "$work/app/setting.ini"
velnor-kwin-fake-input pointer 1700 900 || fail "the pointer could not be moved"
box=1690,890,80,80
# The Print key's Linux key code.
key_print=99

accel() {  # accel PATH INTERFACE.METHOD ARGUMENT...: kglobalaccel's answer
  local path=$1 method=$2
  shift 2
  dbus-send --session --print-reply --dest=org.kde.kglobalaccel "$path" \
    "org.kde.$method" "$@" 2> /dev/null
}
# The component that holds the program's shortcuts (KDE names it after the
# portal session), once there is one.
component() {
  local path
  for path in $(accel /kglobalaccel KGlobalAccel.allComponents | sed -n 's/.*object path "\(.*\)"/\1/p'); do
    accel "$path" kglobalaccel.Component.shortcutNames | grep -q '"capture-window"' &&
      { echo "$path"; return 0; }
  done
  return 1
}
wait_for() {  # wait_for WHAT COMMAND...
  local what=$1
  shift
  for _ in $(seq 1 200); do
    "$@" && return 0
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "no $what"
}

"$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
wait_for "shortcuts at KDE" component > /dev/null
path=$(component)
# id and keys (Qt's key codes) of each shortcut, as KDE holds them.
accel "$path" kglobalaccel.Component.allShortcutInfos | /usr/bin/python3 -c '
import re, sys
infos = re.findall(r"struct \{\s*string \"([^\"]*)\".*?array \[(.*?)\]", sys.stdin.read(), re.S)
keys = {name: re.findall(r"int32 (\d+)", active) for name, active in infos}
want = {"capture": [str(0x01000009)], "capture-window": [str(0x08000000 | 0x01000009)]}
sys.exit(0 if keys == want else f"KDE holds {keys}, not Print and Alt+Print")' ||
  fail "the keys at KDE"

velnor-kwin-fake-input key "$key_print" || fail "the key press"
wait_for "shot after Print" test -s "$work/out/shot001.png"
# KWin 5.27 hands Alt+Print to its shortcuts as SysReq without Alt, so the
# real combination never reaches a shortcut held on Alt+Print: the shortcut
# is set off through KDE's shortcut service itself.
accel "$path" kglobalaccel.Component.invokeShortcut string:capture-window > /dev/null ||
  fail "capture-window could not be invoked"
wait_for "shot after capture-window" test -s "$work/out/shot002.png"
velnor-kwin-screenshot "$work/kwin.png" || fail "KWin's screenshot failed"
grep -q "does not reach" "$work/program.log" && fail "the key binding notice was told although the keys came"
[ -z "$(ls -A "$HOME/Pictures")" ] || fail "the portal's files were left in ~/Pictures"

"$work/app/velnortool" --settings > /dev/null 2>&1 || fail "--settings failed"
inactive() { accel "$path" kglobalaccel.Component.isActive | grep -q "boolean false"; }
wait_for "inactive shortcuts after --settings" inactive
velnor-kwin-fake-input key "$key_print" || fail "the key press"
sleep 1  # time for a shot that must not come
[ ! -e "$work/out/shot003.png" ] || fail "Print wrote a shot after --settings"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
same_pixels_outside "$box" "$work/kwin.png" "$work/out/shot001.png" "$work/out/shot002.png" ||
  fail "the shots are not the screen"
echo PASS
