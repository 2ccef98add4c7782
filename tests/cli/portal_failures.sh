#!/usr/bin/env bash
# velnortool-shot forced onto the desktop portal, with a stand-in portal on
# a private session bus that answers the one way it is told: every failure
# comes out as what it is, in both languages, with exit status 1 and
# nothing said about a display; the portal's good answer still gives a file.
# The resident program, forced onto a portal that is not there, says so at
# start in the same words.
#   portal_failures.sh VELNORTOOL_SHOT FAKE_PORTAL VELNORTOOL
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/private-bus.sh"
shot=$1
fake=$2
resident=$3
work=$(mktemp -d)
cleanup() {
  [ -n "${fake_pid:-}" ] && kill "$fake_pid" 2>/dev/null
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap 'cleanup || true' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A bus of our own that starts nothing on demand: a missing portal stays
# missing, whatever portal the machine has installed.
velnor_bus_config session "unix:dir=$work" > "$work/bus.conf"
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3> "$work/address" \
  > "$work/bus.log" 2>&1 < /dev/null &
bus_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/address" ] && break
  sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "no private bus"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET LANGUAGE LC_ALL LC_MESSAGES
export VELNOR_SCREEN_SOURCE=portal

start_fake() {
  "$fake" "$1" "$work" > "$work/fake.out" &
  fake_pid=$!
  for _ in $(seq 1 100); do
    grep -q ready "$work/fake.out" && return 0
    kill -0 "$fake_pid" 2>/dev/null || fail "the stand-in portal ended"
    sleep 0.05
  done
  fail "the stand-in portal did not start"
}
stop_fake() {
  kill "$fake_pid" 2>/dev/null || true
  wait "$fake_pid" 2>/dev/null || true
  fake_pid=
}

# outcome | status | English line | Japanese line ("" for none: the run succeeds)
rows=(
  "none|1|no desktop portal on the session bus|セッションバスにデスクトップポータルがありません"
  "no-screenshot|1|the desktop portal has no Screenshot interface|デスクトップポータルに Screenshot インターフェースがありません"
  "denied|1|the screenshot was denied at the desktop portal|デスクトップポータルで撮影が拒否されました"
  "refused|1|the desktop portal refused the screenshot|デスクトップポータルが撮影を断りました"
  "error|1|the desktop portal refused the screenshot: no backend for this desktop|デスクトップポータルが撮影を断りました: no backend for this desktop"
  "silent|1|the desktop portal did not answer in time|デスクトップポータルが時間内に応答しませんでした"
  "picture|0||"
)
for row in "${rows[@]}"; do
  IFS='|' read -r outcome status english japanese <<< "$row"
  [ "$outcome" = none ] || start_fake "$outcome"
  for lang in en_US.UTF-8 ja_JP.UTF-8; do
    expected=$english
    [ "$lang" = ja_JP.UTF-8 ] && expected=$japanese
    rm -f "$work/out.png"
    got=0
    LANG=$lang "$shot" --output "$work/out.png" > "$work/stdout" 2> "$work/stderr" || got=$?
    [ "$got" = "$status" ] || fail "$outcome ($lang): exit status $got, not $status: $(cat "$work/stderr")"
    if [ -z "$expected" ]; then
      [ -s "$work/out.png" ] || fail "$outcome ($lang): no file written"
      [ -e "$work/portal-shot.png" ] && fail "$outcome ($lang): the portal's file was left behind"
    else
      [ "$(cat "$work/stderr")" = "velnortool-shot: $expected" ] ||
        fail "$outcome ($lang): said '$(cat "$work/stderr")', not 'velnortool-shot: $expected'"
      [ -e "$work/out.png" ] && fail "$outcome ($lang): a file was written"
    fi
    grep -q DISPLAY "$work/stderr" && fail "$outcome ($lang): spoke of the display"
  done
  [ "$outcome" = none ] || stop_fake
done
# The resident program on Qt's offscreen platform (no display at all), with
# a home of its own; it keeps running, so it is stopped after a while.
for lang in en_US.UTF-8 ja_JP.UTF-8; do
  expected="velnortool: no desktop portal on the session bus"
  [ "$lang" = ja_JP.UTF-8 ] && expected="velnortool: セッションバスにデスクトップポータルがありません"
  mkdir -p "$work/home"
  HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_RUNTIME_DIR=$work/home LANG=$lang \
    QT_QPA_PLATFORM=offscreen timeout 5 "$resident" > /dev/null 2> "$work/stderr" || true
  grep -Fxq "$expected" "$work/stderr" ||
    fail "velnortool ($lang) said '$(cat "$work/stderr")' at start, not '$expected'"
  grep -q DISPLAY "$work/stderr" && fail "velnortool ($lang): spoke of the display"
done
echo "portal failures: all worded"
