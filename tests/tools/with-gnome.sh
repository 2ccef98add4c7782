#!/usr/bin/env bash
# Runs a command inside a private headless GNOME session and tears it down.
#
#   with-gnome.sh [--background PNG] [--deny] [--] COMMAND...
#
# Starts gnome-shell headless on one 1920x1080 virtual monitor (software
# rendering), on a private session bus and a private system bus (the machine
# may have none), with the desktop portal and its GNOME back end started on
# demand on that session bus. The picture, when given, is the desktop
# background (shown under the top bar: the session starts without the
# overview and without notification banners). The permission store holds
# the answer to GNOME's screenshot question for every unsandboxed program:
# yes, or no with --deny.
#
# gnome-shell and everything it and the buses start run as the unprivileged
# user "nobody" when run by root (else as the caller). All of it and COMMAND
# run in a PID namespace of their own (with its own /proc, where the portal
# looks up its callers), so that ending it ends every process of the
# session. COMMAND stays the caller (it may read the build tree), with:
#   WAYLAND_DISPLAY (the socket's full path), DBUS_SESSION_BUS_ADDRESS,
#   DBUS_SYSTEM_BUS_ADDRESS, XDG_CURRENT_DESKTOP=GNOME, no DISPLAY;
#   VELNOR_SESSION_AS: the command prefix that runs a program as the
#     session's user (empty when that is the caller): the portal hands its
#     picture over as a file of that user's, which the program takes only
#     from its own user;
#   VELNOR_SESSION_DIR: a folder that user may write, for the test's files;
#   VELNOR_PORTAL_PICTURES: where GNOME's portal writes its pictures;
#   VELNOR_SESSION_ENV: the environment that user's programs get (NAME=VALUE
#     words for env), with XDG_RUNTIME_DIR and VELNORTOOL_GUARD_DIR their
#     own.
# About one start in 25 never finishes; the session is started again then,
# up to three times. Exits 77 (skipped) when gnome-shell or the portal is
# missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"

# The namespace's first process: as long as it runs, the session does; when
# it ends, the kernel ends every process in the namespace.
if [ "${1:-}" = --in-namespace ]; then
  session=$2 drop=$3 answer=$4
  shift 5
  home="$session/home" runtime="$session/runtime" client_runtime="$session/client-runtime"
  shared="$session/shared"
  as_user=()
  [ "$drop" = nobody ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  session_env=(PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config"
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
    GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    XDG_DESKTOP_PORTAL_DIR="$home/.local/share/xdg-desktop-portal/portals"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/session-bus"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system-bus"
    XDG_DATA_DIRS="$home/.local/share:/usr/local/share:/usr/share"
    LANG=C.UTF-8 NO_AT_BRIDGE=1 GTK_A11Y=none)
  as_session() { "${as_user[@]}" env -i "${session_env[@]}" XDG_RUNTIME_DIR="$runtime" "$@"; }

  start_session() {
    rm -f "$runtime"/*-bus "$runtime"/wayland-*
    (cd "$home" && as_session bash -c '
      dbus-daemon --config-file="$1/system.conf" --nofork > "$1/logs/system-bus.log" 2>&1 &
      dbus-daemon --config-file="$1/session.conf" --nofork > "$1/logs/session-bus.log" 2>&1 &
      for _ in $(seq 1 100); do
        [ -S "$XDG_RUNTIME_DIR/session-bus" ] && [ -S "$XDG_RUNTIME_DIR/system-bus" ] && break
        sleep 0.05
      done
      exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1920x1080 \
        --mode=velnor-test' _ "$session") > "$session/logs/shell.log" 2>&1 &
    local shell=$!
    # Ready once the shell's screenshot service is on the bus.
    for _ in $(seq 1 150); do
      kill -0 "$shell" 2>/dev/null || return 1
      if [ -S "$runtime/wayland-0" ] && as_session gdbus introspect --session \
          --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot \
          > /dev/null 2>&1; then
        return 0
      fi
      sleep 0.1
    done
    return 1
  }

  started=0
  for attempt in 1 2 3; do
    if start_session; then started=1; break; fi
    echo "gnome-shell did not start (attempt $attempt):" >&2
    tail -n 20 "$session/logs/shell.log" >&2
    # Everything but this process.
    kill -KILL -1 2>/dev/null || true
    wait 2>/dev/null || true
  done
  [ "$started" = 1 ] || exit 1

  # The portal's back ends learn the display from the bus's activation
  # environment.
  as_session dbus-update-activation-environment WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP \
    XDG_SESSION_TYPE GSETTINGS_BACKEND XDG_CONFIG_HOME XDG_DATA_HOME HOME XDG_RUNTIME_DIR \
    DBUS_SYSTEM_BUS_ADDRESS XDG_DESKTOP_PORTAL_DIR NO_AT_BRIDGE GTK_A11Y
  # GNOME's answer to "Allow Applications to Take Screenshots?", for the
  # empty application id: every program that is not sandboxed.
  as_session gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
    screenshot true screenshot '' "['$answer']" > /dev/null

  unset DISPLAY WAYLAND_SOCKET
  export WAYLAND_DISPLAY="$runtime/wayland-0" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/session-bus"
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system-bus"
  export VELNOR_SESSION_AS="${as_user[*]}" VELNOR_SESSION_DIR="$shared"
  # Where GNOME's portal leaves its pictures: the user's pictures folder,
  # which is the home folder when it has none.
  export VELNOR_PORTAL_PICTURES="$home"
  export VELNOR_SESSION_ENV="PATH=$PATH HOME=$home XDG_RUNTIME_DIR=$client_runtime \
VELNORTOOL_GUARD_DIR=$client_runtime WAYLAND_DISPLAY=$runtime/wayland-0 \
XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland \
DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/session-bus \
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$runtime/system-bus"
  set +e
  "$@"
  status=$?
  set -e
  kill -KILL -1 2>/dev/null || true
  exit $status
fi

background=
answer=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --background) background=$2; shift 2 ;;
    --deny) answer=no; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--background PNG] [--deny] -- COMMAND..." >&2; exit 2; }

for tool in gnome-shell dbus-daemon gdbus unshare setpriv; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
for program in xdg-desktop-portal xdg-desktop-portal-gnome xdg-permission-store; do
  [ -x "/usr/libexec/$program" ] || { echo "$program is not installed: skipped"; exit 77; }
done

session=$(mktemp -d "${TMPDIR:-/tmp}/velnor-gnome-XXXXXX")
inner=
cleanup() {
  if [ -n "$inner" ]; then
    # The namespace's first process ends with unshare, and every process in
    # the namespace with it.
    kill -KILL "$inner" 2>/dev/null || true
    wait "$inner" 2>/dev/null || true
  fi
  rm -rf "$session"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

chmod 755 "$session"
# Root hands the session to "nobody"; anybody else keeps it.
drop=-
[ "$(id -u)" -eq 0 ] && drop=nobody
# The folders of the session's user: its home and runtime folder, and those
# of the test's programs (a runtime folder of their own keeps their guard
# apart from the shell's files).
home="$session/home"
runtime="$session/runtime"
client_runtime="$session/client-runtime"
shared="$session/shared"
mkdir -p "$home/.config/glib-2.0/settings" "$home/.local/share/gnome-shell/modes" \
  "$home/.local/share/xdg-desktop-portal/portals" "$shared"
mkdir -m 700 "$runtime" "$client_runtime"
mkdir "$session/logs"

# A session without the overview at start (GNOME opens it at login) and
# without banners (a notice about the screen lock would cover the screen).
cat > "$home/.local/share/gnome-shell/modes/velnor-test.json" <<'MODE'
{ "parentMode": "user", "hasOverview": false }
MODE
bg_settings=
if [ -n "$background" ]; then
  cp "$background" "$session/background.png"
  bg_settings="picture-uri='file://$session/background.png'
picture-uri-dark='file://$session/background.png'
picture-options='stretched'"
fi
# Settings kept in a keyfile in the private home: no settings daemon needed.
cat > "$home/.config/glib-2.0/settings/keyfile" <<KEYFILE
[org/gnome/desktop/background]
$bg_settings
[org/gnome/desktop/notifications]
show-banners=false
[org/gnome/desktop/screensaver]
lock-enabled=false
[org/gnome/desktop/session]
idle-delay=uint32 0
[org/gnome/desktop/interface]
enable-animations=false
KEYFILE
# Only GNOME's and GTK's portal back ends: others installed on the machine
# would be started too.
for backend in gnome gtk; do
  [ -e "/usr/share/xdg-desktop-portal/portals/$backend.portal" ] &&
    cp "/usr/share/xdg-desktop-portal/portals/$backend.portal" \
      "$home/.local/share/xdg-desktop-portal/portals/"
done
velnor_bus_config session "unix:path=$runtime/session-bus" '<standard_session_servicedirs/>' \
  > "$session/session.conf"
velnor_bus_config system "unix:path=$runtime/system-bus" > "$session/system.conf"
chmod -R a+rX "$session"
[ "$drop" = nobody ] && chown -R nobody:nogroup "$home" "$runtime" "$client_runtime" "$shared" "$session/logs"

if [ "$(id -u)" -eq 0 ]; then
  isolate=(unshare --pid --mount --mount-proc --fork --kill-child)
else
  isolate=(unshare --user --map-current-user --pid --mount --mount-proc --fork --kill-child)
fi
# A container may refuse new namespaces: then the session cannot be ended
# as a whole, and the test is skipped rather than run with strays.
"${isolate[@]}" -- true 2> /dev/null ||
  { echo "this machine refuses a private PID namespace (unshare): skipped"; exit 77; }
"${isolate[@]}" -- "$0" --in-namespace "$session" "$drop" "$answer" -- "$@" &
inner=$!
set +e
wait "$inner"
status=$?
set -e
inner=
exit $status
