#!/usr/bin/env bash
# Whole process: how long `velnortool --capture` takes while the resident
# program keeps its counter (Clear=1, counter names, BMP) in a setting.ini of
# a given size (the fourteen keys' kind of lines, then comment lines). Runs
# itself inside a private X session with a window manager and a tray.
#
#   bench/count_store_process.sh [--program PATH] [--mb N] [--shots N]
#
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$here/../build/ci/src/app/velnortool
mb=100
shots=10
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --mb) mb=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --inside) inside=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] || { echo "no velnortool at $program" >&2; exit 1; }
if [ -z "${inside:-}" ]; then
  exec "$here/../tests/tools/with-xsession.sh" --size 640x480 --wm --tray -- \
    "$0" --inside --program "$(realpath "$program")" --mb "$mb" --shots "$shots"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-count-store-XXXXXX")
pid=
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/shots"
cp "$program" "$work/bin/velnortool"
{
  printf '%s\n' "[Image]" "Format=0" "[Save]" "Count=1" "Path=$work/shots" "File=1" "Name=s" \
    "Clear=1" "[Other]" "Auto=1"
  python3 -c "import sys; sys.stdout.write(('; ' + 'x' * 77 + '\n') * ($mb * 1024 * 1024 // 80))"
} > "$work/bin/setting.ini"
env LANG=C.UTF-8 "$work/bin/velnortool" > "$work/program.log" 2>&1 &
pid=$!
# The first capture also waits for the program to be in the tray.
for _ in $(seq 1 100); do
  "$work/bin/velnortool" --capture > /dev/null 2>&1 && break
  sleep 0.2
done
start=$(date +%s%N)
for _ in $(seq 1 "$shots"); do "$work/bin/velnortool" --capture > /dev/null; done
end=$(date +%s%N)
echo "setting.ini of $mb MB: $(((end - start) / shots / 1000000)) ms per --capture"
"$work/bin/velnortool" --quit > /dev/null 2>&1 || true
wait "$pid" || true
pid=
