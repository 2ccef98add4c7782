#!/usr/bin/env bash
# Installs the build into a temporary staging folder and checks what a
# desktop finds there: the programs, the launcher, the icons, the AppStream
# metadata and the manual pages.
#
#   check-install-tree.sh BUILD_DIR CMAKE VERSION
set -euo pipefail
build=$1
cmake=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/install-checks.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root

DESTDIR=$root "$cmake" --install "$build" --prefix /usr > "$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

check_expected_files "$root"
for program in velnortool velnortool-shot; do
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
# Nothing strays outside /usr (a hard-coded absolute destination would).
stray=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$stray" ] || fail "installed outside the prefix: $stray"

check_launcher "$root/usr/share/applications/io.github.velnortool.VelnorTOOL.desktop" "$version"
check_icons "$root/usr/share/icons/hicolor"
check_metainfo "$root/usr/share/metainfo/io.github.velnortool.VelnorTOOL.metainfo.xml" "$version"
check_man_pages "$root/usr/share/man" "$version"

# The staged tool runs and reports the version the package is named after.
check_version_output "$root/usr/bin/velnortool-shot" "$version"
echo "install tree: all checks passed"
