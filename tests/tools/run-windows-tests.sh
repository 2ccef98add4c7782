#!/bin/bash
# Runs the Windows build's tests (the windows preset) through Wine, in a Wine
# session of their own: without a running wineserver, Wine's background
# processes hold the first test's output pipes and each test waits for them.
# Usage: tests/tools/run-windows-tests.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/../.."
# Wine shows its windows in a virtual X session with a window manager, where
# the screen tests grab them.
if [ -z "${VELNOR_WINE_XSESSION:-}" ]; then
  exec tests/tools/with-xsession.sh --wm -- env VELNOR_WINE_XSESSION=1 \
    "$PWD/tests/tools/run-windows-tests.sh" "$@"
fi
# Now and then Wine fails to start a test program at all (it ends at once,
# printing nothing); such a test runs once more before it counts as failed.
exec tests/tools/with-wine-session.sh "$PWD/build/windows/wine-prefix" ctest --preset windows \
  --repeat until-pass:2 "$@"
