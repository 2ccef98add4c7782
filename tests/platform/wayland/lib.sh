# shellcheck shell=bash
# Steps shared by the Wayland scripts, which run inside with-sway.sh.

# resident_setup NAME VELNORTOOL INTERVAL: $work, a private folder removed at
# the end together with the program once it runs as $pid; the program copied
# to $work/app with settings for PNG shots shot001.png... into $work/out, the
# timer every INTERVAL seconds, straight into resident mode; no X display.
# fail MESSAGE ends the test with the program's log.
resident_setup() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-wayland-$1-XXXXXX")
  pid=
  trap 'cleanup' EXIT
  mkdir -p "$work/app" "$work/out"
  cp "$2" "$work/app/velnortool"
  cat > "$work/app/setting.ini" <<INI
[Image]
Format=2
[Save]
Path=$work/out
File=1
Name=shot
[Other]
Timer=1
Interval=$3
Auto=1
INI
  unset QT_QPA_PLATFORM DISPLAY
}

cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

fail() { echo "FAIL: $*" >&2; cat "$work/program.log" >&2 || true; exit 1; }

# sway_window APP_ID: "FOCUSED VISIBLE X,Y WxH" of that window in sway's
# tree (nothing when there is none), the rectangle with its title bar and
# border, as grim -g takes it.
sway_window() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == sys.argv[1]: return n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
n = walk(json.load(sys.stdin))
if n:
    r, t = n["rect"], n["deco_rect"]["height"]
    print(n["focused"], n["visible"], "%d,%d %dx%d" % (r["x"], r["y"] - t, r["width"], r["height"] + t))' "$1"
}

# same_pixels WANT GOT... [-- WANT GOT...]: each group's shots have exactly
# the pixels of its first picture (grim's); says which one differs.
same_pixels() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
args = sys.argv[1:]
groups, group = [], []
for arg in args:
    if arg == "--":
        groups.append(group)
        group = []
    else:
        group.append(arg)
groups.append(group)
for group in groups:
    want = Image.open(group[0]).convert("RGB")
    for path in group[1:]:
        got = Image.open(path).convert("RGB")
        if got.size != want.size or got.tobytes() != want.tobytes():
            print(f"{path} ({got.size}) differs from grim's picture {group[0]} ({want.size})",
                  file=sys.stderr)
            sys.exit(1)
PY
}

# same_pixels_outside X,Y,W,H WANT GOT...: each shot has exactly WANT's
# pixels outside the box (where a desktop may paint the pointer into its
# pictures, or a clock); says which one differs.
same_pixels_outside() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
x, y, w, h = (int(v) for v in sys.argv[1].split(","))
box = Image.new("RGB", (w, h))
want = Image.open(sys.argv[2]).convert("RGB")
want.paste(box, (x, y))
for path in sys.argv[3:]:
    got = Image.open(path).convert("RGB")
    if got.size != want.size:
        sys.exit(f"{path} is {got.size}, the screen {want.size}")
    got.paste(box, (x, y))
    if got.tobytes() != want.tobytes():
        sys.exit(f"{path} differs from {sys.argv[2]} outside the box {sys.argv[1]}")
PY
}
