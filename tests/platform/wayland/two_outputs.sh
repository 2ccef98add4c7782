#!/usr/bin/env bash
# velnortool-shot with two outputs of different sizes (run inside
# with-sway.sh with a test window): the test window moves to the second
# output and takes the focus there; the whole-screen shot is then that
# output exactly as grim captures it, and the window shot that window with
# its frame. wlroots sends every wl_output's own position as 0,0, so this
# holds only where the outputs are placed by the layout's own coordinates.
#   two_outputs.sh VELNORTOOL_SHOT TEST_WINDOW_APP_ID
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-wayland-outputs-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

swaymsg create_output > /dev/null
swaymsg 'output HEADLESS-1 position 0 0, output HEADLESS-2 mode 800x600 position 1920 0' > /dev/null
swaymsg "[app_id=$2] move to output HEADLESS-2, focus" > /dev/null
focused=
for _ in $(seq 1 100); do
  read -r focused _ rect <<< "$(sway_window "$2")"
  [ "$focused" = True ] &&
    swaymsg -t get_outputs | /usr/bin/python3 -c '
import json, sys
sys.exit(0 if any(o["name"] == "HEADLESS-2" and o["focused"] for o in json.load(sys.stdin)) else 1)' &&
    break
  focused=
  sleep 0.05
done
[ "$focused" = True ] || fail "the test window did not take the focus on the second output"
sleep 0.5  # the new output's first frames and the window redrawn there

grim -o HEADLESS-2 "$work/grim-output.png"
grim -g "$rect" "$work/grim-window.png"
"$1" --output "$work/output.png" > /dev/null || fail "the whole-screen shot failed"
"$1" --window --output "$work/window.png" > /dev/null || fail "the window shot failed"
same_pixels "$work/grim-output.png" "$work/output.png" -- "$work/grim-window.png" "$work/window.png" ||
  fail "shots differ from grim's"
echo PASS
