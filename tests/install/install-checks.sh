# shellcheck shell=bash
# Checks shared by the install-tree test and the Debian package tests.
# Sourced; every check stops the test with a message through fail.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

readonly VELNOR_APP_ID=io.github.velnortool.VelnorTOOL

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
usr/share/man/ja/man1/velnortool.1.gz
usr/share/man/ja/man1/velnortool-shot.1.gz
usr/share/doc/velnortool/copyright
usr/share/doc/velnortool/changelog.gz
usr/share/lintian/overrides/velnortool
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

check_launcher() {  # FILE VERSION
  local file=$1 version=$2 report
  # Not even a hint: one main category, so the menu lists the launcher once.
  report=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  [ "$(desktop_value "$file" Type)" = Application ] || fail "launcher Type"
  [ "$(desktop_value "$file" Name)" = VelnorTOOL ] || fail "launcher Name"
  [ -n "$(desktop_value "$file" 'Name[ja]')" ] || fail "launcher has no Japanese name"
  local key
  # The version data, where a menu shows it as the launcher's tooltip.
  for key in Comment 'Comment[ja]'; do
    case "$(desktop_value "$file" "$key")" in
      *"Automatic Screen Velnor $version"*) ;;
      *) fail "launcher $key lacks 'Automatic Screen Velnor $version'" ;;
    esac
  done
  [ "$(desktop_value "$file" Exec)" = velnortool ] || fail "launcher Exec"
  [ "$(desktop_value "$file" Icon)" = "$VELNOR_APP_ID" ] || fail "launcher Icon is not the installed icon's name"
  [ "$(desktop_value "$file" Categories)" = "Utility;" ] ||
    fail "launcher Categories: $(desktop_value "$file" Categories)"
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
lang = "{http://www.w3.org/XML/1998/namespace}lang"
for tag in ("summary", "description"):
    if not [e for e in root.findall(tag) + root.findall(tag + "/p") if e.get(lang) == "ja"]:
        sys.exit(f"no Japanese {tag}")
text = "".join(root.find("description").itertext())
if "Automatic Screen Velnor" not in text or version not in text:
    sys.exit("the description does not name Automatic Screen Velnor and the version")
EOF
}

# Every page renders without a single warning and carries the program
# version; the Japanese ones (UTF-8) go through preconv as man sends them.
check_man_pages() {  # MAN_DIR VERSION
  local dir=$1 version=$2 page path warnings
  for path in man1/velnortool man1/velnortool-shot ja/man1/velnortool ja/man1/velnortool-shot; do
    page=$dir/$path.1.gz
    warnings=$(zcat "$page" | preconv | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on $path.1"
    [ -z "$warnings" ] || fail "$path.1 renders with warnings: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) ||
      fail "man failed on $path.1"
    [ -z "$warnings" ] || fail "man warns on $path.1: $warnings"
    zcat "$page" | grep -q "^\.TH .*\"VelnorTOOL $version\"" || fail "$path.1 does not carry version $version"
  done
  # The start button's caption reaches the reader as Japanese text, in both languages.
  for path in man1/velnortool ja/man1/velnortool; do
    zcat "$dir/$path.1.gz" | preconv | groff -man -Tutf8 2> /dev/null | grep -q '自動キャプチャーを開始する' ||
      fail "$path.1 does not show the start button's caption"
  done
  # The English page gives the caption an English user sees, too.
  # (Rendered whole first: grep -q stops reading at its match.)
  page=$(zcat "$dir/man1/velnortool.1.gz" | groff -man -Tutf8 2> /dev/null | tr -s ' \n' '  ')
  grep -q 'Start automatic capture' <<< "$page" || fail "man1/velnortool.1 does not show the English caption"
  zcat "$dir/ja/man1/velnortool-shot.1.gz" | preconv | groff -man -Tutf8 -P-bu 2> /dev/null | grep -q '終了ステータス' ||
    fail "the Japanese velnortool-shot.1 is not in Japanese"
}

# The first line of --version is "NAME VERSION", the second the description.
check_version_output() {  # PROGRAM VERSION
  local out
  out=$("$1" --version) || fail "$1 --version failed"
  [ "$out" = "$(basename "$1") $2
Automatic Screen Velnor" ] || fail "$1 --version printed '$out'"
}
