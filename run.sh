#!/usr/bin/env bash
# Builds VelnorTOOL and starts it. On a machine without a display it starts a
# virtual one (Xvfb) with a window manager and a tray host first.
#   ./run.sh            the Linux program
#   ./run.sh --windows  the Windows program (VelnorTOOL.exe), under Wine
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

if [ "${1:-}" = --windows ]; then
  # shellcheck disable=SC2086
  velnor_ensure_packages $VELNOR_RUN_PACKAGES $VELNOR_WINDOWS_PACKAGES
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target VelnorTOOL
  exec scripts/start-windows-program.sh build/windows/src/win32/VelnorTOOL.exe
fi
# shellcheck disable=SC2086
velnor_ensure_packages $VELNOR_BUILD_PACKAGES $VELNOR_RUN_PACKAGES

cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)"

bin=build/run/src
exec scripts/start-program.sh "$bin/app/velnortool" "$bin/cli/velnortool-shot"
