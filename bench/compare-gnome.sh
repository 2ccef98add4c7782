#!/usr/bin/env bash
# Whole-process comparison on a private headless GNOME Shell showing the
# desktop fixture, capture to a PNG file: velnortool-shot (through GNOME's
# desktop portal), `velnortool --capture` handed to a running copy (the
# portal, in-process) and GNOME Shell's own screenshot call (made by
# velnor-gnome-shell-call under a bus name the shell answers), run
# alternately after one warm-up each.
#
#   bench/compare-gnome.sh [--pairs N] [--build DIR]
#
# DIR is a build folder with the programs and the tests' helper (default:
# build/ci, which is optimised).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --inside ]; then
  shift
  build=$1 pairs=$2
  # The programs run as the session's user (the portal's picture is a file
  # of that user's), copied where that user may reach them.
  work="$VELNOR_SESSION_DIR/bench"
  $VELNOR_SESSION_AS mkdir -p "$work/bin" "$work/out"
  cp "$build/src/app/velnortool" "$build/src/cli/velnortool-shot" \
    "$build/src/cli/velnortool-portal-grab" \
    "$build/tests/platform/wayland/velnor-gnome-shell-call" "$work/bin/"
  printf '[Image]\nFormat=2\n[Save]\nPath=%s\nFile=1\nName=shot\n[Other]\nAuto=1\n' "$work/out" \
    > "$work/bin/setting.ini"
  chmod -R a+rX "$work/bin"
  # shellcheck disable=SC2206 # words by design
  as_user=($VELNOR_SESSION_AS env -i $VELNOR_SESSION_ENV LANG=C.UTF-8)
  "${as_user[@]}" "$work/bin/velnortool" > "$work/resident.log" 2>&1 &
  resident=$!
  trap 'kill "$resident" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    "${as_user[@]}" "$work/bin/velnortool" --capture > /dev/null 2>&1 && break
    sleep 0.2
  done
  echo "Headless GNOME Shell $(gnome-shell --version | awk '{print $3}'), one 1920x1080 virtual monitor" \
    "showing the fixture; $pairs alternating runs per command after one warm-up; load before:" \
    "$(cut -d' ' -f1-3 /proc/loadavg)."
  /usr/bin/python3 - "$here" "$work" "$pairs" "${as_user[@]}" <<'PY'
import os, statistics, sys
sys.path.insert(0, sys.argv[1])
from compare import run_once
work, pairs, as_user = sys.argv[2], int(sys.argv[3]), sys.argv[4:]
bin = os.path.join(work, "bin")
commands = {
    "velnortool-shot": [os.path.join(bin, "velnortool-shot"), "--format", "png",
                        "--output", os.path.join(work, "tool.png")],
    "velnortool --capture": [os.path.join(bin, "velnortool"), "--capture"],
    "GNOME Shell": [os.path.join(bin, "velnor-gnome-shell-call"), "screenshot",
                    os.path.join(work, "shell.png")],
}
times = {name: [] for name in commands}
peaks = {name: [] for name in commands}
cpus = {name: [] for name in commands}
for name, argv in commands.items():
    run_once(as_user + argv, None)  # warm-up
for _ in range(pairs):
    for name, argv in commands.items():
        elapsed, peak, cpu = run_once(as_user + argv, None)
        times[name].append(elapsed * 1000)
        peaks[name].append(peak / 1024)
        cpus[name].append(cpu * 1000)
shell = statistics.median(times["GNOME Shell"])
print(f"{'command':22} {'median ms':>10} {'min-max ms':>16} {'ratio to shell':>15} {'peak MiB':>9} {'cpu ms':>7}")
for name in commands:
    t = times[name]
    print(f"{name:22} {statistics.median(t):10.1f} {min(t):7.1f}-{max(t):<8.1f} "
          f"{statistics.median(t) / shell:15.2f} {max(peaks[name]):9.1f} {statistics.median(cpus[name]):7.0f}")
sizes = {"velnortool-shot": os.path.getsize(os.path.join(work, "tool.png")),
         "GNOME Shell": os.path.getsize(os.path.join(work, "shell.png"))}
print("file sizes: " + ", ".join(f"{k} {v / 1e6:.2f} MB" for k, v in sizes.items()))
PY
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

pairs=9
build=$here/../build/ci
while [ $# -gt 0 ]; do
  case "$1" in
    --pairs) pairs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
for program in src/app/velnortool src/cli/velnortool-shot tests/platform/wayland/velnor-gnome-shell-call; do
  [ -x "$build/$program" ] || { echo "no $program in $build (build it first)" >&2; exit 1; }
done
exec "$here/../tests/tools/with-gnome.sh" --background "$here/../tests/fixtures/desktop-1920x1080.png" -- \
  "$0" --inside "$build" "$pairs"
