#!/usr/bin/env bash
# Runs a command inside a private virtual X session and tears it down after.
#
#   with-xsession.sh [--size WxH] [--depth N] [--wm] [--tray] [--] COMMAND...
#
# Starts Xvfb on a free display (with MIT-SHM, XFIXES and RANDR), optionally
# the openbox window manager and the trayer tray host, runs COMMAND with
# DISPLAY set and HOME/XDG folders pointing into a private temporary folder,
# and returns COMMAND's exit status. Every process it started is ended.
set -euo pipefail

size=1280x1024
depth=24
wm=0
tray=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --depth) depth=$2; shift 2 ;;
    --wm) wm=1; shift ;;
    --tray) tray=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] [--depth N] [--wm] [--tray] -- COMMAND..." >&2; exit 2; }

pids=()
session=$(mktemp -d "${TMPDIR:-/tmp}/velnor-xsession-XXXXXX")
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$session"
}
trap cleanup EXIT

# -displayfd lets Xvfb pick a free display number and tell us when it is ready.
Xvfb -displayfd 1 -screen 0 "${size}x${depth}" -nolisten tcp -noreset \
  +extension MIT-SHM +extension XFIXES +extension RANDR \
  > "$session/display" 2> "$session/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$session/display" ] && break
  sleep 0.05
done
[ -s "$session/display" ] || { echo "Xvfb did not start:" >&2; cat "$session/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$session/display")"
export DISPLAY
# For tests that take the display away under the program.
export VELNOR_XVFB_PID=${pids[0]}

export HOME="$session/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$session/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The program's guard and command socket, kept apart from any copy the user
# runs outside the test.
export VELNORTOOL_GUARD_DIR="$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

if [ "$wm" = 1 ]; then
  # Debian's openbox binds Print and Alt+Print to scrot; a desktop that keeps
  # Print Screen for itself is a real case, but the tests need the key for
  # the program under test, so the session's openbox runs without those binds.
  sed -e '/<keybind key="A-Print">/,/<\/keybind>/d' -e '/<keybind key="Print">/,/<\/keybind>/d' \
    /etc/xdg/openbox/rc.xml > "$session/rc.xml"
  openbox --sm-disable --config-file "$session/rc.xml" > "$session/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  # The window manager claims the screen before it is ready to frame windows:
  # wait until it has framed a probe window.
  probe="velnor-wm-probe-$$"
  xmessage -name "$probe" -title "$probe" -geometry +0+0 probe > /dev/null 2>&1 &
  probe_pid=$!
  for _ in $(seq 1 200); do
    id=$(xdotool search --name "^$probe\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then break; fi
    sleep 0.05
  done
  kill "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
fi
if [ "$tray" = 1 ]; then
  trayer --edge top --align right --widthtype request --height 24 \
    --transparent false --tint 0x808080 > "$session/trayer.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    xprop -root 2>/dev/null | grep -q '_NET_SYSTEM_TRAY' && break
    xwininfo -root -tree 2>/dev/null | grep -qi trayer && break
    sleep 0.05
  done
fi

set +e
"$@"
status=$?
set -e
exit $status
