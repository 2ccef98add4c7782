#!/usr/bin/env bash
# Builds VelnorTOOL and runs every test. Does its own set-up on a fresh
# Debian 12 machine; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
# shellcheck disable=SC2086
velnor_ensure_packages $VELNOR_BUILD_PACKAGES $VELNOR_RUN_PACKAGES $VELNOR_TEST_PACKAGES \
  $VELNOR_WINDOWS_PACKAGES

preset=${VELNOR_PRESET:-ci}
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" --timeout 600

# The core cross-built for Windows, its tests run through Wine, from a clean
# build folder (the default preset only).
if [ "$preset" = ci ]; then
  rm -rf build/windows
  cmake --preset windows
  cmake --build --preset windows -j "$(nproc)"
  tests/tools/run-windows-tests.sh -j "$(nproc)"
fi
