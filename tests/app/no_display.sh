#!/usr/bin/env bash
# The program started where there is no display: one line in the user's
# language that says what is missing, and exit status 1 (not the toolkit's
# abort). DISPLAY unset, or naming an X server that does not exist, with no
# Wayland display; a platform the user chose that needs no display still
# starts.
#   no_display.sh VELNORTOOL
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-no-display-XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
cp "$1" "$work/velnortool"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The program's whole environment: a private home and guard, and the
# sanitizers' options of a sanitizer build (their list of the system's leaks).
base_env=(PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" VELNORTOOL_GUARD_DIR="$work/runtime")
for option in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!option:-}" ]; then base_env+=("$option=${!option}"); fi
done

# A display number no X server has: its socket is not there.
display=:$((1000 + RANDOM % 8000))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((1000 + RANDOM % 8000)); done

# run LANG LANGUAGE DISPLAY: the program's stderr in $work/err, its status in $status.
run() {
  status=0
  env -i "${base_env[@]}" LANG="$1" LANGUAGE="$2" \
    ${3:+DISPLAY="$3"} timeout 20 "$work/velnortool" > "$work/out" 2> "$work/err" || status=$?
}

how_en="(start VelnorTOOL in an X11 or Wayland desktop session, or set DISPLAY for X11 or WAYLAND_DISPLAY for Wayland)"
how_ja="(X11 か Wayland のデスクトップセッションで起動するか、X11 なら DISPLAY、Wayland なら WAYLAND_DISPLAY を設定してください)"
while IFS='|' read -r lang language disp want; do
  run "$lang" "$language" "$disp"
  [ "$status" = 1 ] || fail "LANGUAGE=$language DISPLAY=$disp: status $status: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "$want" ] ||
    fail "LANGUAGE=$language DISPLAY=$disp: stderr '$(cat "$work/err")', not '$want'"
  [ ! -s "$work/out" ] || fail "LANGUAGE=$language DISPLAY=$disp: printed '$(cat "$work/out")'"
done <<CASES
en_US.UTF-8|en|$display|velnortool: cannot open display "$display" $how_en
ja_JP.UTF-8|ja|$display|velnortool: ディスプレイ "$display" を開けません $how_ja
en_US.UTF-8|en||velnortool: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set $how_en
ja_JP.UTF-8|ja||velnortool: ディスプレイを開けません: DISPLAY も WAYLAND_DISPLAY も設定されていません $how_ja
CASES

# Qt's offscreen platform needs no display: the program starts, and ends
# on --quit.
env -i "${base_env[@]}" LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen "$work/velnortool" > "$work/offscreen.log" 2>&1 &
pid=$!
quit=0
for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  env -i "${base_env[@]}" "$work/velnortool" --quit \
    > /dev/null 2>&1 && { quit=1; break; }
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=
[ "$quit" = 1 ] && [ "$status" = 0 ] ||
  { cat "$work/offscreen.log" >&2; fail "offscreen: --quit $quit, status $status"; }
echo PASS
