#!/usr/bin/env bash
# Runs a command inside a private headless sway session and tears it down.
#
#   with-sway.sh [--size WxH] [--background PNG] [--window APP_ID] [--portal] [--] COMMAND...
#
# Starts sway on the headless backend with the software renderer, one output
# of the given size, optionally a picture as the background (shown by
# swaybg, and waited for until grim sees exactly it), a small floating
# terminal window with the given application id that holds the focus, and
# the desktop portal inside a private D-Bus session (--portal). COMMAND runs
# with WAYLAND_DISPLAY (the socket's full path), SWAYSOCK and a runtime
# folder of its own set, no DISPLAY, and returns its exit status. sway refuses to run as root: when run by root,
# the compositor and its clients run as the unprivileged user "nobody" in a
# runtime folder of their own, and COMMAND stays root (root may open their
# sockets). Exits 77 (skipped) when sway, swaybg, grim or foot are missing.
set -euo pipefail

size=1920x1080
background=
window=
portal=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --background) background=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --portal) portal=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] [--background PNG] [--window APP_ID] [--portal] -- COMMAND..." >&2; exit 2; }

for tool in sway swaybg grim foot swaymsg; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

pids=()
session=$(mktemp -d "${TMPDIR:-/tmp}/velnor-sway-XXXXXX")
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$session"
}
trap cleanup EXIT

# The compositor's side: its runtime folder and its files must be the
# user's own; mktemp made the session folder 0700, so open it for reading.
chmod 755 "$session"
runtime="$session/runtime"
mkdir -m 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

bg_line=
if [ -n "$background" ]; then
  cp "$background" "$session/background.png"
  chmod 644 "$session/background.png"
  bg_line="bg $session/background.png fill"
fi
cat > "$session/config" <<CONFIG
output HEADLESS-1 mode $size $bg_line
xwayland disable
default_border normal 2
default_floating_border normal 2
for_window [app_id="^velnor-test-"] floating enable, resize set 400 300, move position 100 50
CONFIG
chmod 644 "$session/config"

# Started from the session folder: the compositor's user may not enter the
# folder the tests run in (root's home on a fresh machine, mode 0700), and
# the programs it starts, the terminal's shell included, begin in its folder.
(cd "$session" && exec "${as_user[@]}" env -i PATH="$PATH" HOME="$session" \
  XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$session/config") > "$session/sway.log" 2>&1 &
pids+=($!)

# The clients' own runtime folder, theirs alone (programs that keep locks
# or sockets there refuse one owned by another user); they reach the
# compositor through the socket's full path.
client_runtime="$session/client-runtime"
mkdir -m 700 "$client_runtime"
export XDG_RUNTIME_DIR="$client_runtime"
# The program's guard and command socket, kept apart from any copy the user
# runs outside the test.
export VELNORTOOL_GUARD_DIR="$client_runtime"
unset DISPLAY WAYLAND_SOCKET HYPRLAND_INSTANCE_SIGNATURE
export HOME="$session/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME"
for _ in $(seq 1 200); do
  sock=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
  wl=
  for candidate in "$runtime"/wayland-*; do
    case $candidate in *.lock | *'wayland-*') ;; *) wl=${candidate##*/}; break ;; esac
  done
  [ -n "$sock" ] && [ -n "$wl" ] && swaymsg -s "$sock" -t get_version > /dev/null 2>&1 && break
  sleep 0.05
done
if [ -z "${sock:-}" ] || [ -z "${wl:-}" ]; then
  echo "sway did not start:" >&2
  cat "$session/sway.log" >&2
  exit 1
fi
export SWAYSOCK="$sock" WAYLAND_DISPLAY="$runtime/$wl"

if [ -n "$background" ]; then
  # swaybg draws a moment after sway is up: wait until the screen shows
  # exactly the picture.
  shown=0
  for _ in $(seq 1 100); do
    if grim "$session/probe.png" 2> /dev/null && /usr/bin/python3 - "$session/probe.png" "$background" <<'PY'
import sys
from PIL import Image
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if a.size == b.size and a.tobytes() == b.tobytes() else 1)
PY
    then shown=1; break; fi
    sleep 0.1
  done
  [ "$shown" = 1 ] || { echo "the background did not appear" >&2; cat "$session/sway.log" >&2; exit 1; }
fi

if [ -n "$window" ]; then
  # A terminal that runs nothing but a sleep: its picture stays still.
  swaymsg exec "foot --app-id $window sleep 100000" > /dev/null
  ok=0
  for _ in $(seq 1 200); do
    if swaymsg -t get_tree 2>/dev/null | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == sys.argv[1] and n.get("focused"): return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
sys.exit(0 if walk(json.load(sys.stdin)) else 1)' "$window"; then ok=1; break; fi
    sleep 0.05
  done
  # The terminal's own complaints are in the compositor's log.
  [ "$ok" = 1 ] || { echo "the test window did not appear:" >&2; cat "$session/sway.log" >&2; exit 1; }
  sleep 0.3  # its first frame
fi

if [ "$portal" = 1 ]; then
  for tool in dbus-run-session dbus-update-activation-environment dbus-send pipewire; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed: skipped"; exit 77; }
  done
  [ -x /usr/libexec/xdg-desktop-portal ] && [ -x /usr/libexec/xdg-desktop-portal-wlr ] ||
    { echo "the desktop portal is not installed: skipped"; exit 77; }
  # A bus of its own, where the portal starts on demand. The wlr backend
  # will not start without pipewire; the portal offers Screenshot only where
  # an access backend (the GTK one) is installed.
  set +e
  dbus-run-session -- bash -c '
    export XDG_CURRENT_DESKTOP=sway
    dbus-update-activation-environment XDG_RUNTIME_DIR WAYLAND_DISPLAY XDG_CURRENT_DESKTOP SWAYSOCK
    pipewire > "$0/pipewire.log" 2>&1 &
    pw=$!
    # The wlr backend gives up for good when pipewire is not there yet.
    for _ in $(seq 1 100); do
      [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break
      sleep 0.05
    done
    # Started here rather than on demand: a backend that the bus starts
    # under a heavy load sometimes never finishes starting.
    /usr/libexec/xdg-desktop-portal-wlr > "$0/portal-wlr.log" 2>&1 &
    xdpw=$!
    for _ in $(seq 1 200); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.impl.portal.desktop.wlr \
        2> /dev/null | grep -q "boolean true" && break
      sleep 0.05
    done
    "$@"
    status=$?
    kill $xdpw $pw 2> /dev/null
    wait $xdpw $pw 2> /dev/null
    exit $status' "$session" "$@"
  status=$?
  set -e
  exit $status
fi

set +e
"$@"
status=$?
set -e
exit $status
