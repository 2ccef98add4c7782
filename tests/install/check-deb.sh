#!/usr/bin/env bash
# Builds the Debian package with CPack in a temporary folder and checks it.
#
#   check-deb.sh --inspect BUILD_DIR CPACK VERSION
#       its name, control fields, Depends and file list, the shared
#       libraries it links, and lintian's verdict where lintian is installed
#   check-deb.sh --system BUILD_DIR CPACK VERSION
#       installs it with dpkg, runs the installed programs under a private X
#       session, removes it and checks that nothing is left. Needs root;
#       exits 77 (skipped) otherwise. The package is removed again whatever
#       happens.
set -euo pipefail
mode=$1
build=$2
cpack=$3
version=$4
here=$(cd "$(dirname "$0")" && pwd)
xsession=$here/../tools/with-xsession.sh
source "$here/install-checks.sh"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

if [ "$mode" = --system ]; then
  [ "$(id -u)" -eq 0 ] || skip "installing the package system-wide needs root"
  # Test runs in other build folders install the same package: one at a
  # time. The lock lives in root's own /run, where no other user can plant
  # a link in its place.
  exec 9>> /run/velnortool-package-test.lock
  flock -w 240 9 || fail "another run of this test kept the package lock for 4 minutes"
  # A copy the user installed is not ours to remove.
  if dpkg-query -W -f='${db:Status-Abbrev}' velnortool 2> /dev/null | grep -q '^i'; then
    skip "velnortool is already installed on this machine; it is left alone"
  fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-deb-XXXXXX")
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then
    dpkg -P velnortool > "$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/package/velnortool_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/package" >&2; fail "no $(basename "$deb")"; }

if [ "$mode" = --inspect ]; then
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = velnortool ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
  depends=$(field Depends)
  echo "Depends: $depends"
  # One package name a line, versions and alternatives' bars dropped.
  printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | sort -u > "$work/depends"
  for library in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-shm0 libxcb-xfixes0 \
      libxcb-randr0 libxcb-keysyms1 libjpeg62-turbo libc6 libstdc++6 libwayland-client0 \
      libqt6dbus6; do
    grep -qxF "$library" "$work/depends" || fail "Depends lacks $library"
  done
  ! grep -q -- '-dev$' "$work/depends" || fail "Depends names a development package"
  # What the Japanese texts and the native Wayland windows need, and no
  # more: the peer tools of the tests (grim) are not the program's.
  recommends=$(field Recommends)
  for package in fonts-noto-cjk qt6-wayland; do
    grep -qE "(^|, )$package(\$|,| )" <<< "$recommends" || fail "Recommends lacks $package: $recommends"
  done
  ! grep -qw grim <<< "$depends $recommends" || fail "the package asks for grim"
  # The description tells of both sessions and both languages.
  # (Read once: grep -q ends at its first match, and a writer still
  # writing into the pipe would fail the pipeline.)
  description=$(field Description)
  for word in Wayland English Japanese; do
    grep -qw "$word" <<< "$description" || fail "the description does not mention $word"
  done
  # The long description says more than the summary line.
  [ "$(field Description | tail -n +2 | wc -w)" -ge 40 ] || fail "the long description is short: $(field Description)"

  # Exactly the expected files: no build paths, no stray libraries or headers.
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort > "$work/files"
  velnor_expected_files | sort > "$work/expected"
  diff -u "$work/expected" "$work/files" || fail "the package's file list differs"
  dpkg-deb -c "$deb" | grep -E '\./usr/bin/velnortool(-shot)?$' | grep -v '^-rwxr-xr-x' &&
    fail "a program is not installed with mode 0755"

  dpkg-deb -x "$deb" "$work/tree"
  for program in velnortool velnortool-shot; do
    file "$work/tree/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
  done
  # The libraries Debian updates for security are shared, not copied in
  # (zlib-ng, which Debian 12 does not package, is linked in).
  needed=$(objdump -p "$work/tree/usr/bin/velnortool-shot" | awk '$1 == "NEEDED" { print $2 }')
  for library in libjpeg.so.62 libxcb.so.1; do
    grep -qxF "$library" <<< "$needed" || fail "velnortool-shot does not link $library shared"
  done
  gzip -t "$work/tree/usr/share/doc/velnortool/changelog.gz" || fail "changelog.gz is not gzip"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$work/tree/usr/share/doc/velnortool/copyright" || fail "copyright is not machine-readable"
  grep -q '^Files: third_party/zlib-ng/\*' "$work/tree/usr/share/doc/velnortool/copyright" ||
    fail "copyright does not name zlib-ng, which is linked in"

  if command -v lintian > /dev/null; then
    # Errors and warnings fail; information and pedantic tags do not.
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 ||
      { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
    cat "$work/lintian.log"
  else
    echo "note: lintian is not installed; the package is not checked with it"
  fi
  echo "package $(basename "$deb"): all checks passed"
  exit 0
fi

# --system
[ -e /usr/bin/setting.ini ] && fail "/usr/bin/setting.ini exists before the test; remove it first"
installed=1
dpkg -i "$deb" > "$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log" >&2; fail "dpkg -i failed"; }
dpkg-query -W -f='${db:Status-Abbrev}' velnortool | grep -q '^ii' || fail "dpkg does not list velnortool as installed"
check_expected_files ""

check_version_output /usr/bin/velnortool-shot "$version"

# The installed one-shot tool writes a whole-screen shot.
mkdir "$work/shots"
shot=$("$xsession" --size 640x480 -- /usr/bin/velnortool-shot --dir "$work/shots") ||
  fail "installed velnortool-shot failed"
[ -f "$shot" ] && [ "$(dirname "$shot")" -ef "$work/shots" ] || fail "no shot at '$shot'"
/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load();
sys.exit(0 if (im.format, im.size) == ("PNG", (640, 480)) else f"shot is {im.format} {im.size}")' "$shot" ||
  fail "the shot is not a 640x480 PNG"

# The installed program keeps its settings in the user's config folder.
"$xsession" --size 800x600 -- "$here/installed-settings-session.sh" || fail "settings location"
[ -e /usr/bin/setting.ini ] && fail "the installed program wrote /usr/bin/setting.ini"

dpkg -r velnortool > "$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log" >&2; fail "dpkg -r failed"; }
installed=0
dpkg-query -W -f='${db:Status-Abbrev}' velnortool 2> /dev/null | grep -q '^[ir]' &&
  fail "velnortool is still known to dpkg after removal"
while read -r path; do
  [ ! -e "/$path" ] || fail "/$path is left after removal"
done < <(velnor_expected_files)
echo "system install of $(basename "$deb"): all checks passed"
