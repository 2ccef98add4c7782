# shellcheck shell=bash
# Steps shared by the Wayland scripts, which run inside with-sway.sh.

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
