#!/usr/bin/env bash
# Builds VelnorTOOL and starts it. On a machine without a display it starts a
# virtual one (Xvfb) with a window manager and a tray host first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
# shellcheck disable=SC2086
velnor_ensure_packages $VELNOR_BUILD_PACKAGES $VELNOR_RUN_PACKAGES

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/src
if [ -x "$bin/app/velnortool" ]; then
  exec scripts/start-program.sh "$bin/app/velnortool" "$bin/cli/velnortool-shot"
fi
echo "Built. The programs are not all there yet; see README.md."
ls "$bin"/*/ 2>/dev/null | sed -n '1,40p'
