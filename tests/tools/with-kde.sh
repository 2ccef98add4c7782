#!/usr/bin/env bash
# Runs a command inside a private headless KDE Plasma session (KWin on
# Wayland) and tears it down.
#
#   with-kde.sh [--size WxH] [--tools DIR] [--picture PNG] [--] COMMAND...
#
# Starts a D-Bus session bus of its own, KWin on its virtual backend with one
# output of the given size (no lock screen, its permission checks off so that
# the tests may use its screenshot and fake input interfaces), and the desktop
# portal with its KDE backend. DIR holds the test helpers velnor-kwin-screenshot,
# velnor-kwin-fake-input and velnor-picture-window and is put on COMMAND's
# PATH. KWin alone shows a black screen: --picture shows the picture in a
# full-screen window (needs DIR) and waits until KWin's own screenshot is
# exactly it. COMMAND runs with WAYLAND_DISPLAY (the socket's full path),
# DBUS_SESSION_BUS_ADDRESS, XDG_CURRENT_DESKTOP=KDE, a runtime folder and a
# HOME of its own (with the Pictures folder, where the portal leaves its
# pictures), no DISPLAY, and returns its exit status. When run by root, KWin
# and the fake input helper run as the unprivileged user "nobody"; the bus,
# the portal and COMMAND stay root.
# Exits 77 (skipped) when KWin, D-Bus or the portal with its KDE backend are
# missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"
here=$(cd "$(dirname "$0")" && pwd)

size=1920x1080
tools=
picture=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --tools) tools=$2; shift 2 ;;
    --picture) picture=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] [--tools DIR] [--picture PNG] -- COMMAND..." >&2; exit 2; }
[ -z "$picture" ] || [ -n "$tools" ] || { echo "--picture needs --tools" >&2; exit 2; }

for tool in kwin_wayland dbus-daemon dbus-send; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
# Where the services' files say the portal and its KDE backend are.
service_exec() {
  sed -n 's/^Exec=//p' "/usr/share/dbus-1/services/$1.service" 2> /dev/null | head -n1
}
portal=$(service_exec org.freedesktop.portal.Desktop)
portal_kde=$(service_exec org.freedesktop.impl.portal.desktop.kde)
[ -n "$portal" ] && [ -x "$portal" ] || { echo "xdg-desktop-portal is not installed: skipped"; exit 77; }
[ -n "$portal_kde" ] && [ -x "$portal_kde" ] ||
  { echo "xdg-desktop-portal-kde is not installed: skipped"; exit 77; }

pids=()
session=$(mktemp -d "${TMPDIR:-/tmp}/velnor-kde-XXXXXX")
cleanup() {
  local i
  # The last started goes first: the bus last of all.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2> /dev/null || true
    wait "${pids[i]}" 2> /dev/null || true
  done
  rm -rf "$session"
}
trap cleanup EXIT
# Interrupted, it still tears the session down.
trap 'exit 130' INT
trap 'exit 143' TERM

# KWin's side: its runtime folder and HOME must be its user's own; mktemp
# made the session folder 0700, so open it for reading and for the bus's
# socket.
chmod 755 "$session"
runtime="$session/runtime"
kwin_home="$session/kwin-home"
mkdir -m 700 "$runtime" "$kwin_home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$runtime" "$kwin_home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The installed KWin carries a file capability that some containers refuse
# to execute; a copy has none.
cp "$(command -v kwin_wayland)" "$session/kwin_wayland"
chmod 755 "$session/kwin_wayland"

# The clients' side, the portal's included: a runtime folder theirs alone,
# a HOME with the folder where the KDE portal saves its pictures (it fails
# without one).
client_runtime="$session/client-runtime"
mkdir -m 700 "$client_runtime"
export XDG_RUNTIME_DIR="$client_runtime"
# The program's guard and command socket, kept apart from any copy the user
# runs outside the test.
export VELNORTOOL_GUARD_DIR="$client_runtime"
unset DISPLAY WAYLAND_SOCKET SWAYSOCK HYPRLAND_INSTANCE_SIGNATURE
export HOME="$session/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME/Pictures"
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
export WAYLAND_DISPLAY="$runtime/wayland-velnor"
if [ -n "$tools" ]; then
  export PATH="$tools:$PATH"
  if [ ${#as_user[@]} -gt 0 ]; then
    # KWin grants its fake input only to programs whose executable it can
    # see, so its own user's: a copy runs as that user, under the same name.
    mkdir "$session/bin"
    cp "$tools/velnor-kwin-fake-input" "$session/bin/fake-input"
    chmod 755 "$session/bin" "$session/bin/fake-input"
    cat > "$session/bin/velnor-kwin-fake-input" <<WRAP
#!/bin/sh
exec ${as_user[*]} env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="\$WAYLAND_DISPLAY" \
  "$session/bin/fake-input" "\$@"
WRAP
    chmod 755 "$session/bin/velnor-kwin-fake-input"
    export PATH="$session/bin:$PATH"
  fi
fi

# The portal uses its KDE backend alone (others installed beside it would
# answer for the interfaces KDE's leaves out), and the bus starts on demand
# only the permission store the portal asks for: nothing else outlives the
# session.
mkdir "$session/portals" "$session/services"
cp /usr/share/xdg-desktop-portal/portals/kde.portal "$session/portals/"
export XDG_DESKTOP_PORTAL_DIR="$session/portals"
cp /usr/share/dbus-1/services/org.freedesktop.impl.portal.PermissionStore.service \
  "$session/services/" 2> /dev/null || true
# Qt's accessibility would start a bus of its own.
export NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0

# A session bus that KWin's user may use too. The services it starts on
# demand inherit this environment.
velnor_bus_config session "unix:dir=$session" '<keep_umask/>' \
  "<servicedir>$session/services</servicedir>" > "$session/bus.conf"
dbus-daemon --config-file="$session/bus.conf" --nofork --print-address=3 \
  3> "$session/bus.address" 2> "$session/bus.log" &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$session/bus.address" ] && break
  sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$session/bus.address")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "the session bus did not start:" >&2; cat "$session/bus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS

has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2> /dev/null | grep -q "boolean true"
}
# wait_name NAME PID LOG: until NAME is on the bus; fails with LOG when the
# process that should take it ends or it takes too long.
wait_name() {
  for _ in $(seq 1 300); do
    has_name "$1" && return 0
    kill -0 "$2" 2> /dev/null || break
    sleep 0.05
  done
  echo "$1 did not appear on the bus:" >&2
  cat "$3" >&2
  exit 1
}

# Started from the session folder, which its user may enter (the tests may
# run in root's home, mode 0700).
(cd "$session" && exec "${as_user[@]}" env -i PATH="$PATH" HOME="$kwin_home" \
  XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
  XDG_CURRENT_DESKTOP=KDE KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
  ./kwin_wayland --virtual --width "${size%x*}" --height "${size#*x}" --no-lockscreen \
  --no-kactivities --socket wayland-velnor) > "$session/kwin.log" 2>&1 &
pids+=($!)
wait_name org.kde.KWin.ScreenShot2 "${pids[-1]}" "$session/kwin.log"
for _ in $(seq 1 100); do
  [ -S "$WAYLAND_DISPLAY" ] && break
  sleep 0.05
done

# The portal and its backend, started here rather than on demand so that
# they end with the session.
# Its dialogs are built on the Plasma workspace's system dialog, which
# only the whole workspace installs: a stand-in takes its place.
QML2_IMPORT_PATH="$here/kde-qml${QML2_IMPORT_PATH:+:$QML2_IMPORT_PATH}" \
  "$portal_kde" > "$session/portal-kde.log" 2>&1 &
pids+=($!)
wait_name org.freedesktop.impl.portal.desktop.kde "${pids[-1]}" "$session/portal-kde.log"
"$portal" > "$session/portal.log" 2>&1 &
pids+=($!)
wait_name org.freedesktop.portal.Desktop "${pids[-1]}" "$session/portal.log"

if [ -n "$picture" ]; then
  velnor-picture-window "$picture" > "$session/window.log" 2>&1 &
  pids+=($!)
  # KWin shows the window a few frames after it maps it.
  shown=0
  for _ in $(seq 1 100); do
    if velnor-kwin-screenshot "$session/probe.png" 2> /dev/null &&
      /usr/bin/python3 - "$session/probe.png" "$picture" <<'PY'
import sys
from PIL import Image
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if a.size == b.size and a.tobytes() == b.tobytes() else 1)
PY
    then shown=1; break; fi
    sleep 0.1
  done
  [ "$shown" = 1 ] || { echo "the picture did not appear:" >&2; cat "$session/window.log" "$session/kwin.log" >&2; exit 1; }
fi

set +e
"$@"
status=$?
set -e
exit $status
