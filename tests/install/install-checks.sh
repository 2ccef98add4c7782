# shellcheck shell=bash
# Checks shared by the install-tree test and the Debian package tests.
# Sourced; every check stops the test with a message through fail.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

readonly VELNOR_APP_ID=org.example.VelnorTOOL

# Paths every installation holds, relative to the root it was installed into.
velnor_expected_files() {
  cat <<EOF
usr/bin/velnortool
usr/bin/velnortool-shot
usr/libexec/velnortool/velnortool-portal-grab
usr/share/applications/$VELNOR_APP_ID.desktop
usr/share/metainfo/$VELNOR_APP_ID.metainfo.xml
usr/share/icons/hicolor/16x16/apps/$VELNOR_APP_ID.png
usr/share/icons/hicolor/32x32/apps/$VELNOR_APP_ID.png
usr/share/icons/hicolor/48x48/apps/$VELNOR_APP_ID.png
usr/share/icons/hicolor/scalable/apps/$VELNOR_APP_ID.svg
usr/share/man/man1/velnortool.1.gz
usr/share/man/man1/velnortool-shot.1.gz
EOF
}

check_expected_files() {  # ROOT
  local path
  while read -r path; do
    [ -f "$1/$path" ] || fail "missing /$path"
  done < <(velnor_expected_files)
}

# The value of KEY in the launcher's [Desktop Entry] group.
desktop_value() {  # FILE KEY
  awk -F= -v key="$2" '/^\[/ { group = ($0 == "[Desktop Entry]") }
    group && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

check_launcher() {  # FILE
  local file=$1 report
  # Hints are advice (two main categories put the launcher in both menus,
  # which is wanted); errors and warnings are not.
  report=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $report"
  if printf '%s\n' "$report" | grep -v ': hint: ' | grep -q .; then
    fail "desktop-file-validate: $report"
  fi
  [ "$(desktop_value "$file" Type)" = Application ] || fail "launcher Type"
  [ "$(desktop_value "$file" Name)" = VelnorTOOL ] || fail "launcher Name"
  [ -n "$(desktop_value "$file" 'Name[ja]')" ] || fail "launcher has no Japanese name"
  [ -n "$(desktop_value "$file" Comment)" ] || fail "launcher has no Comment"
  [ -n "$(desktop_value "$file" 'Comment[ja]')" ] || fail "launcher has no Japanese Comment"
  [ "$(desktop_value "$file" Exec)" = velnortool ] || fail "launcher Exec"
  [ "$(desktop_value "$file" Icon)" = "$VELNOR_APP_ID" ] || fail "launcher Icon is not the installed icon's name"
  local categories
  categories=$(desktop_value "$file" Categories)
  case ";$categories" in *";Utility;"*) ;; *) fail "launcher Categories lack Utility: $categories" ;; esac
  case ";$categories" in *";Graphics;"*) ;; *) fail "launcher Categories lack Graphics: $categories" ;; esac
}

# Every PNG is as large as the folder it sits in says; the SVG is an SVG.
check_icons() {  # HICOLOR_DIR
  /usr/bin/python3 - "$1" "$VELNOR_APP_ID" <<'EOF' || fail "icons"
import sys
import xml.etree.ElementTree as ET
from PIL import Image
hicolor, app = sys.argv[1], sys.argv[2]
for size in (16, 32, 48):
    with Image.open(f"{hicolor}/{size}x{size}/apps/{app}.png") as icon:
        if icon.format != "PNG" or icon.size != (size, size):
            sys.exit(f"{size}x{size} icon is {icon.format} {icon.size}")
root = ET.parse(f"{hicolor}/scalable/apps/{app}.svg").getroot()
if root.tag != "{http://www.w3.org/2000/svg}svg":
    sys.exit(f"scalable icon is not an SVG: {root.tag}")
EOF
}

check_metainfo() {  # FILE VERSION
  local file=$1 version=$2 report
  if command -v appstreamcli > /dev/null; then
    report=$(appstreamcli validate --no-net "$file" 2>&1) || fail "appstreamcli validate: $report"
  else
    echo "note: appstreamcli is not installed; the metainfo is checked only for its ids"
  fi
  /usr/bin/python3 - "$file" "$VELNOR_APP_ID" "$version" <<'EOF' || fail "metainfo"
import sys
import xml.etree.ElementTree as ET
path, app, version = sys.argv[1:]
root = ET.parse(path).getroot()
if root.findtext("id") != app:
    sys.exit(f"id is {root.findtext('id')!r}")
if root.findtext("launchable[@type='desktop-id']") != app + ".desktop":
    sys.exit("launchable does not name the installed launcher")
versions = [r.get("version") for r in root.iter("release")]
if version not in versions:
    sys.exit(f"no release {version} among {versions}")
EOF
}

# Both pages render without a single warning and carry the program version.
check_man_pages() {  # MAN1_DIR VERSION
  local dir=$1 version=$2 page warnings
  for page in velnortool velnortool-shot; do
    warnings=$(zcat "$dir/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on $page.1"
    [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$dir/$page.1.gz" 2>&1 > /dev/null) ||
      fail "man failed on $page.1"
    [ -z "$warnings" ] || fail "man warns on $page.1: $warnings"
    zcat "$dir/$page.1.gz" | grep -q "^\.TH .*\"VelnorTOOL $version\"" || fail "$page.1 does not carry version $version"
  done
  # The start button's caption reaches the reader as Japanese text.
  zcat "$dir/velnortool.1.gz" | groff -man -Tutf8 2> /dev/null | grep -q '自動キャプチャーを開始する' ||
    fail "velnortool.1 does not show the start button's caption"
}
