#!/bin/bash
# Runs COMMAND in a Wine session of its own on WINEPREFIX (made on first use):
# a wineserver that stays for the whole command and ends after it, so that
# Wine's background processes hold no output pipe of the command.
# Usage: tests/tools/with-wine-session.sh WINEPREFIX COMMAND...
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# No window for Wine's first-start dialogs.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A server left behind by a session that was cut off would still show its
# windows on that session's display.
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k || true' EXIT
wine cmd /c exit >/dev/null 2>&1
# The user's folders (the desktop among them) link to the home of the
# session that made the prefix; those left dangling point at this one's, or
# the shell's folder tree comes up empty.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ] && [ ! -e "$link" ]; then ln -sfn "$HOME" "$link"; fi
done
"$@"
