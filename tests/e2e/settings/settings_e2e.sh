#!/usr/bin/env bash
# The settings file and the autostart entry through the whole program, in a
# private X session (run under with-xsession.sh, which gives HOME and
# XDG_CONFIG_HOME their own temporary folders).
#
#   settings_e2e.sh SCENARIO PROGRAM
#
# The program is copied into a temporary folder first, so that its
# setting.ini lives there and nowhere else.
set -euo pipefail

scenario=$1
program=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-settings-e2e-XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/shots"
cp "$program" "$work/bin/velnortool"
ini="$work/bin/setting.ini"
entry="$XDG_CONFIG_HOME/autostart/io.github.velnortool.VelnorTOOL.desktop"
title='^VelnorTOOL ver1\.01 beta$'

fail() {
  echo "FAIL ($scenario): $*" >&2
  exit 1
}

# In English, whatever the locale of the machine that runs the tests: the
# messages are looked for by their titles.
start_program() {
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$work/bin/velnortool" > "$work/program.log" 2>&1 &
  pid=$!
}

# Waits up to 10 seconds for the program to end; sets $status to its exit
# status.
wait_program() {
  status=0
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" || status=$?
  pid=
}

# A start that stops on an error: the warning box comes up before any
# settings window, it is answered, and the program ends.
answer_start_error() {
  local box
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Warning$' | head -n1)
  [ -n "$box" ] || fail "no warning box"
  if xdotool search --onlyvisible --name "$title" > /dev/null; then
    fail "the settings window showed before the error"
  fi
  xdotool windowactivate --sync "$box" key Return
  wait_program
}

# Waits for the first window the program creates (in the tray case, its
# tray icon), so that the program is known to be up.
wait_for_any_window() {
  timeout 20 xdotool search --sync --pid "$pid" > /dev/null || fail "the program made no window"
}

# Starts the program straight into the tray with the counter at 5 and takes
# one shot with Print Screen, which advances the counter to 6.
resident_counter_shot() {
  printf '%s\n' "[Image]" "Format=0" "[Save]" "Count=5" "Path=$work/shots" "File=1" \
    "Name=shot" "Clear=1" "[Other]" "Auto=1" > "$ini"
  start_program
  wait_for_any_window
  sleep 1
  xdotool key Print
  for _ in $(seq 1 200); do
    [ -n "$(ls "$work/shots")" ] && break
    sleep 0.05
  done
  [ -n "$(ls "$work/shots")" ] || fail "Print Screen took no shot"
  sleep 0.5
}

# The one visible main window, waiting for it up to 20 seconds.
main_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n1
}

expect_file() {
  local expected=$1
  [ -f "$ini" ] || fail "setting.ini was not written"
  if [ "$(cat "$ini")" != "$expected" ]; then
    diff <(printf '%s\n' "$expected") "$ini" >&2 || true
    fail "setting.ini is not as expected"
  fi
}

defaults_with_path() {
  printf '%s\n' "[Image]" "Format=0" "Quality=100" "Cursor=0" \
    "[Save]" "Count=1" "Path=$1" "File=1" "Name=ScreenShot" "Clear=1" \
    "[Other]" "Page=3" "Timer=0" "Interval=2" "Active=0" "Auto=0" "Startup=0"
}

case "$scenario" in
  first-start)
    # No file: the window comes up, and closing it through the window
    # manager writes every key with its default.
    start_program
    window=$(main_window)
    [ -n "$window" ] || fail "the settings window did not show"
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    wait_program
    [ "$status" = 0 ] || fail "exit status $status"
    expect_file "$(defaults_with_path "$work/bin/")"
    [ ! -e "$entry" ] || fail "an autostart entry was written"
    ;;

  auto-start)
    # With "Auto" on the program goes straight to the tray: the main window
    # is never mapped, not even for a moment. Every window mapped on the
    # root is recorded while the program starts (no window manager here, so
    # client windows are the root's own children); a main window that was
    # ever shown would still exist afterwards, hidden.
    printf '%s\n' "[Save]" "Path=$work/shots" "[Other]" "Auto=1" > "$ini"
    xev -root -event substructure > "$work/xev.log" 2>&1 &
    xev_pid=$!
    sleep 0.5
    start_program
    wait_for_any_window
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    kill "$xev_pid"
    wait "$xev_pid" 2>/dev/null || true
    grep -q '^CreateNotify' "$work/xev.log" || fail "xev saw the program create no window"
    mapped=$(grep -A1 '^MapNotify' "$work/xev.log" | grep -o 'window 0x[0-9a-f]*' | awk '{print $2}' | sort -u || true)
    for window in $(xdotool search --name "$title" || true); do
      for id in $mapped; do
        [ $((id)) -ne $((window)) ] || fail "the main window was mapped"
      done
      if xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
        fail "the main window is viewable"
      fi
    done
    kill -TERM "$pid"
    wait_program
    [ "$status" = 0 ] || fail "exit status $status"
    grep -qx 'Auto=1' "$ini" || fail "Auto was not kept"
    ;;

  bad-interval)
    # An interval that is no number: the error message, then the end, with
    # the file exactly as it was and no autostart entry touched.
    printf '%s\n' "; hand-made" "[Other]" "Interval=abc" "Startup=1" > "$ini"
    cp "$ini" "$work/before.ini"
    start_program
    answer_start_error
    [ "$status" != 0 ] || fail "the program reported success"
    cmp -s "$ini" "$work/before.ini" || fail "setting.ini changed"
    [ ! -e "$entry" ] || fail "an autostart entry was written"
    ;;

  unreadable-file)
    # Something at setting.ini that cannot be read, here a FIFO (refused for
    # its kind, which binds root too, unlike a file's mode): the start does
    # not wait on it, shows the error message, says which file and why on
    # stderr, and ends without writing anything there.
    mkfifo "$ini"
    start_program
    answer_start_error
    [ "$status" = 1 ] || fail "exit status $status"
    [ -p "$ini" ] || fail "setting.ini was replaced"
    grep -qF "$ini: not a regular file" "$work/program.log" ||
      { cat "$work/program.log" >&2; fail "no file and reason on stderr"; }
    ;;

  sigterm-counter)
    # A shot advances the counter; SIGTERM closes as the end of a session
    # does, and the advanced counter is saved.
    resident_counter_shot
    kill -TERM "$pid"
    wait_program
    [ "$status" = 0 ] || fail "exit status $status"
    grep -qx 'Count=6' "$ini" || { cat "$ini" >&2; fail "the counter was not saved as 6"; }
    ;;

  display-lost)
    # The X server dies under the program sitting in the tray (as at a
    # logout that takes the display first): the program ends, but saves as
    # its close would, so the advanced counter is kept and the next run
    # does not write over the shots already taken.
    resident_counter_shot
    kill -KILL "$VELNOR_XVFB_PID"
    wait_program
    [ "$status" != 0 ] || fail "the lost display ended the program with status 0"
    grep -qx 'Count=6' "$ini" || { cat "$ini" "$work/program.log" >&2; fail "the counter was not saved as 6"; }
    grep -qx 'Auto=1' "$ini" || fail "the other settings were not saved"
    ;;

  kill-counter)
    # Killed outright after a shot (as the toolkit's own _exit ends it when a
    # Wayland compositor goes away): no close runs, but the start stored the
    # settings it started with (every key, the missing ones as they read)
    # and the shot stored the counter as it took its number.
    resident_counter_shot
    kill -KILL "$pid"
    wait_program
    for line in "[Image]" "Format=0" "Quality=100" "Cursor=0" "[Save]" "Count=6" \
      "Path=$work/shots" "File=1" "Name=shot" "Clear=1" "[Other]" "Auto=1" "Startup=0"; do
      grep -qxF "$line" "$ini" || { cat "$ini" >&2; fail "setting.ini lacks $line"; }
    done
    ;;

  read-only-file)
    # setting.ini made read-only, its counter at a number whose file exists:
    # the shot skips that name (and says once that the counter cannot be
    # stored), the close leaves the file as it is and ends normally, and the
    # next run skips the names taken again.
    printf '%s\n' "[Image]" "Format=0" "[Save]" "Count=5" "Path=$work/shots" "File=1" \
      "Name=shot" "Clear=1" "[Other]" "Auto=1" > "$ini"
    cp "$ini" "$work/expected.ini"
    chmod 444 "$ini"
    echo mine > "$work/shots/shot005.bmp"
    for run in 1 2; do
      start_program
      wait_for_any_window
      sleep 1
      xdotool key Print
      expected=$([ "$run" = 1 ] && echo shot006.bmp || echo shot007.bmp)
      for _ in $(seq 1 200); do
        [ -f "$work/shots/$expected" ] && break
        sleep 0.05
      done
      [ -f "$work/shots/$expected" ] || { ls "$work/shots" >&2; fail "run $run: no $expected"; }
      sleep 0.5
      kill -TERM "$pid"
      wait_program
      [ "$status" = 0 ] || { cat "$work/program.log" >&2; fail "run $run: exit status $status"; }
      [ "$(grep -c 'The shot number could not be saved in .*setting.ini' "$work/program.log")" = 1 ] ||
        { cat "$work/program.log" >&2; fail "run $run: the failed store was not told once"; }
      [ "$(grep -c 'setting.ini is read-only, so the settings were not saved' "$work/program.log")" = 1 ] ||
        { cat "$work/program.log" >&2; fail "run $run: the close did not say it kept the file"; }
    done
    [ "$(cat "$work/shots/shot005.bmp")" = mine ] || fail "shot005.bmp was replaced"
    [ "$(ls "$work/shots" | tr '\n' ' ')" = "shot005.bmp shot006.bmp shot007.bmp " ] ||
      { ls -a "$work/shots" >&2; fail "not the three shots"; }
    cmp -s "$ini" "$work/expected.ini" || { diff "$work/expected.ini" "$ini" >&2; fail "setting.ini changed"; }
    [ "$(stat -c %a "$ini")" = 444 ] || fail "setting.ini is no longer read-only"
    ;;

  sigterm-save-fails)
    # The end of a session while the settings cannot be saved (here a folder
    # that came to sit at setting.ini after the start, which a rename cannot
    # replace, for root too): no message waits for a person; the reason goes
    # to stderr and the program ends with status 1.
    start_program
    main_window > /dev/null
    mkdir -p "$ini/in-the-way"
    kill -TERM "$pid"
    wait_program
    [ "$status" = 1 ] || { cat "$work/program.log" >&2; fail "exit status $status"; }
    grep -q 'setting.ini' "$work/program.log" || { cat "$work/program.log" >&2; fail "no reason on stderr"; }
    if xdotool search --onlyvisible --name '^警告$' > /dev/null; then fail "a message box came up"; fi
    ;;

  autostart-entry)
    # "Startup" ticked: the close writes the entry; unticked: it removes it.
    printf '%s\n' "[Save]" "Path=$work/shots" "[Other]" "Startup=1" > "$ini"
    start_program
    main_window > /dev/null
    kill -TERM "$pid"
    wait_program
    [ "$status" = 0 ] || fail "exit status $status"
    [ -f "$entry" ] || fail "no autostart entry"
    grep -qxF "Exec=\"$work/bin/velnortool\"" "$entry" || { cat "$entry" >&2; fail "wrong Exec"; }
    desktop-file-validate "$entry" || fail "the entry does not validate"

    sed -i 's/^Startup=1$/Startup=0/' "$ini"
    start_program
    main_window > /dev/null
    kill -TERM "$pid"
    wait_program
    [ "$status" = 0 ] || fail "exit status $status"
    [ ! -e "$entry" ] || fail "the autostart entry was not removed"
    ;;

  *)
    fail "unknown scenario"
    ;;
esac
echo "PASS ($scenario)"
