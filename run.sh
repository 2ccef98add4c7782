#!/usr/bin/env bash
# Builds VelnorTOOL and starts it. On a machine without a display it starts a
# virtual one (Xvfb) with a window manager and a tray host first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
# shellcheck disable=SC2086
velnor_ensure_packages $VELNOR_BUILD_PACKAGES $VELNOR_RUN_PACKAGES

cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)"

bin=build/run/src
exec scripts/start-program.sh "$bin/app/velnortool" "$bin/cli/velnortool-shot"
