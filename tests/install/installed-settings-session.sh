#!/usr/bin/env bash
# Runs inside a private X session (tests/tools/with-xsession.sh): starts the
# installed /usr/bin/velnortool, ends it the way a session end does (SIGTERM)
# and checks that it saved its settings in the user's config folder.
set -euo pipefail
[ -n "${XDG_CONFIG_HOME:-}" ] && [ -n "${DISPLAY:-}" ] || { echo "run me under with-xsession.sh" >&2; exit 2; }

log=$(mktemp "${TMPDIR:-/tmp}/velnor-program-XXXXXX.log")
/usr/bin/velnortool > "$log" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2> /dev/null || true; rm -f "$log"' EXIT

# SIGTERM is handled once the program runs its event loop, which is when
# the settings window shows.
for _ in $(seq 1 200); do
  xdotool search --onlyvisible --name '^VelnorTOOL ver1\.01 beta$' > /dev/null 2>&1 && break
  kill -0 "$pid" 2> /dev/null || { cat "$log" >&2; echo "velnortool ended at start" >&2; exit 1; }
  sleep 0.1
done
window=$(xdotool search --onlyvisible --name '^VelnorTOOL ver1\.01 beta$' 2> /dev/null | head -n1) ||
  { cat "$log" >&2; echo "the settings window did not show" >&2; exit 1; }

# Docks and task bars find the launcher (and its icon) for the window
# through its class.
source "$(dirname "$0")/install-checks.sh"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
wanted=$(desktop_value /usr/share/applications/io.github.velnortool.VelnorTOOL.desktop StartupWMClass)
[ -n "$class" ] && [ "$class" = "$wanted" ] ||
  { echo "window class '$class', launcher's StartupWMClass '$wanted'" >&2; exit 1; }

kill -TERM "$pid"
status=0
for _ in $(seq 1 200); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2> /dev/null && { echo "velnortool did not end on SIGTERM" >&2; exit 1; }
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$log" >&2; echo "velnortool ended with status $status" >&2; exit 1; }

ini=$XDG_CONFIG_HOME/VelnorTOOL/setting.ini
[ -f "$ini" ] || { echo "no $ini" >&2; ls -R "$XDG_CONFIG_HOME" >&2; exit 1; }
for section in Image Save Other; do
  grep -qx "\[$section\]" "$ini" || { echo "$ini lacks [$section]" >&2; exit 1; }
done
[ ! -e /usr/bin/setting.ini ] || { echo "/usr/bin/setting.ini was written" >&2; exit 1; }
echo "settings saved in $ini"
