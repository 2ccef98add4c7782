#!/usr/bin/env bash
# The resident program follows the outputs of a running session (run inside
# with-sway.sh with a test window; no timer, so that nothing but the
# commands makes the program look at the screen): an output added while it
# runs, once it has the focus, is what --capture shoots, exactly as grim
# captures it, and the first output again once the focus is back there.
# (sway 1.7 cannot remove a headless output: the removal goes untested.)
#   resident_outputs.sh VELNORTOOL TEST_WINDOW_APP_ID
set -euo pipefail
# shellcheck source=tests/platform/wayland/lib.sh
source "$(dirname "$0")/lib.sh"
resident_setup outputs "$1" 1
sed -i 's/^Timer=1$/Timer=0/' "$work/app/setting.ini"
"$work/app/velnortool" > "$work/program.log" 2>&1 &
pid=$!
ready=0
for _ in $(seq 1 100); do
  if "$work/app/velnortool" --capture > /dev/null 2>&1; then ready=1; break; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ "$ready" = 1 ] || fail "--capture never worked"

# focused_output NAME: whether sway has the keyboard focus on that output.
focused_output() {
  swaymsg -t get_outputs | /usr/bin/python3 -c '
import json, sys
sys.exit(0 if any(o["name"] == sys.argv[1] and o["focused"] for o in json.load(sys.stdin)) else 1)' "$1"
}

# Waits up to five seconds for the focus to reach output $1.
wait_for_focus() {
  for _ in $(seq 1 100); do
    focused_output "$1" && return 0
    sleep 0.05
  done
  return 1
}

swaymsg create_output > /dev/null
swaymsg 'output HEADLESS-1 position 0 0, output HEADLESS-2 mode 800x600 position 1920 0' > /dev/null
swaymsg "[app_id=$2] move to output HEADLESS-2, focus" > /dev/null
wait_for_focus HEADLESS-2 || fail "the focus did not move to the new output"
sleep 0.5  # the new output's first frames and the window redrawn there
grim -o HEADLESS-2 "$work/grim-added.png"
added=$("$work/app/velnortool" --capture 2> "$work/command.err") ||
  fail "--capture on the new output: $(cat "$work/command.err")"

swaymsg 'focus output HEADLESS-1' > /dev/null
wait_for_focus HEADLESS-1 || fail "the focus did not come back to the first output"
sleep 0.5
grim -o HEADLESS-1 "$work/grim-first.png"
first=$("$work/app/velnortool" --capture 2> "$work/command.err") ||
  fail "--capture on the first output: $(cat "$work/command.err")"

kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
same_pixels "$work/grim-added.png" "$added" -- "$work/grim-first.png" "$first" ||
  fail "shots differ from grim's"
echo PASS
