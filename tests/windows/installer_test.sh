#!/bin/bash
# The installer under Wine, in a fresh prefix: a silent install (/S) puts
# the program, the readme, the licences, the uninstaller, the Start menu
# shortcut and the Uninstall entry in place, for this user only; the
# installed program starts; the silent uninstall removes all of that and the
# start-at-logon value that starts this copy, and leaves the user's settings.
# Usage: installer_test.sh SETUP.EXE STAGE_FOLDER WINEPREFIX
set -euo pipefail
setup=$1
stage=$2
prefix=$3
tools=$(cd "$(dirname "$0")/../tools" && pwd)

if [ -z "${VELNOR_INSTALLER_TEST_INSIDE:-}" ]; then
  # A prefix without anything from an earlier run.
  rm -rf "$prefix"
  exec env VELNOR_INSTALLER_TEST_INSIDE=1 "$tools/with-wine-session.sh" "$prefix" "$0" "$@"
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A Windows folder of the prefix's user, as a Linux path.
folder_of() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')" | sed 's:/$::'; }
# The files under a folder, one relative path a line, sorted.
files_under() { (cd "$1" && find . -type f | sed 's:^\./::' | LC_ALL=C sort); }

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorTOOL'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
install_dir="$(folder_of LOCALAPPDATA)/Programs/VelnorTOOL"
app_data=$(folder_of APPDATA)
shortcut="$app_data/Microsoft/Windows/Start Menu/Programs/VelnorTOOL.lnk"
settings="$app_data/VelnorTOOL/setting.ini"

wine "$setup" /S || fail "the silent install ended with $?"

# Exactly the staged files and the uninstaller, the program unchanged.
expected=$( (files_under "$stage" | grep -v '^licenses\.nsh$'; echo Uninstall.exe) |
  LC_ALL=C sort)
[ -d "$install_dir" ] || fail "nothing in $install_dir"
[ "$(files_under "$install_dir")" = "$expected" ] ||
  fail "installed files differ: $(diff <(echo "$expected") <(files_under "$install_dir") || true)"
cmp -s "$stage/VelnorTOOL.exe" "$install_dir/VelnorTOOL.exe" || fail "installed exe differs"
[ -s "$shortcut" ] || fail "no Start menu shortcut at $shortcut"
# The shortcut names the installed program (its path is stored as text).
LC_ALL=C grep -a -q 'VelnorTOOL\.exe' "$shortcut" || fail "the shortcut names no VelnorTOOL.exe"

entry=$(wine reg query "$uninstall_key" | tr -d '\r') || fail "no Uninstall entry"
windows_dir=$(wine winepath -w "$install_dir" | tr -d '\r')
for value in "DisplayName	REG_SZ	VelnorTOOL" "DisplayVersion	REG_SZ	1.0.1.0" \
  "Publisher	REG_SZ	VelnorTOOL developers" \
  "UninstallString	REG_SZ	\"$windows_dir\\Uninstall.exe\"" \
  "DisplayIcon	REG_SZ	$windows_dir\\VelnorTOOL.exe,0" \
  "NoModify	REG_DWORD	0x1" "NoRepair	REG_DWORD	0x1"; do
  grep -q -F "    ${value//	/    }" <<<"$entry" || fail "Uninstall entry lacks $value: $entry"
done
size=$(sed -n 's/.*EstimatedSize    REG_DWORD    0x\([0-9a-f]*\).*/\1/p' <<<"$entry")
if [ -z "$size" ] || [ $((16#$size)) -eq 0 ]; then fail "no EstimatedSize: $entry"; fi

# The installed program starts and answers.
version=$(wine "$install_dir/VelnorTOOL.exe" --version | tr -d '\r') ||
  fail "the installed program ended with $?"
grep -q '1\.0\.1' <<<"$version" || fail "the installed program answered: $version"

# What the program and its user leave: the start at logon of this copy,
# the settings.
wine reg add "$run_key" /v VelnorTool /d "\"$windows_dir\\VelnorTOOL.exe\"" /f >/dev/null
mkdir -p "$(dirname "$settings")"
printf '[Setting]\r\n' >"$settings"

wine "$install_dir/Uninstall.exe" /S || fail "the silent uninstall ended with $?"
# The uninstaller runs on from a copy of itself in the temporary folder, to
# be able to remove its own file: wait for that copy to finish.
for _ in $(seq 600); do
  [ -e "$install_dir" ] || break
  sleep 0.1
done
[ ! -e "$install_dir" ] || fail "left behind: $(files_under "$install_dir" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start menu shortcut is left"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the Uninstall entry is left"
! wine reg query "$run_key" /v VelnorTool >/dev/null 2>&1 || fail "the Run value is left"
[ -f "$settings" ] || fail "the user's settings were removed"
echo "installed, started and uninstalled"
