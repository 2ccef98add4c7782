#!/bin/bash
# Runs the Windows build's tests (the windows preset) through Wine, in a Wine
# session of their own: without a running wineserver, Wine's background
# processes hold the first test's output pipes and each test waits for them.
# Usage: tests/tools/run-windows-tests.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/../.."
export WINEPREFIX="$PWD/build/windows/wine-prefix"
export WINEDEBUG=-all
# No window for Wine's first-start dialogs.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wine cmd /c exit >/dev/null 2>&1
ctest --preset windows "$@"
