#!/usr/bin/env bash
# The English translation covers every text of the windows and messages:
# lupdate over the sources finds nothing to add to or drop from the .ts
# file, no entry waits for its translation, and no Japanese text is shown
# without going through tr(). The settings window's texts are not here:
# they stand in both languages in the table of its controls
# (src/program/ControlTable.cpp), which refuses to compile with a text that
# lacks its English, and its unit test refuses Japanese in an English text.
#
#   check-translations.sh LUPDATE TS_FILE INCLUDE_FOLDER SOURCE_FOLDER...
#
# INCLUDE_FOLDER is where the sources' own includes start (src): lupdate
# finds the translation contexts through them.
set -euo pipefail

lupdate=$1
ts=$2
include=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-translations-XXXXXX")
trap 'rm -rf "$work"' EXIT

mapfile -t sources < <(find "$@" -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) | sort)
status=0

cp "$ts" "$work/velnortool_en.ts"
"$lupdate" -silent -source-language ja -locations none -no-obsolete -I "$include" "${sources[@]}" \
  -ts "$work/velnortool_en.ts"
if ! cmp -s "$ts" "$work/velnortool_en.ts"; then
  diff -u "$ts" "$work/velnortool_en.ts" >&2 || true
  echo "FAIL: the texts in the code and $ts differ; run the update_translations target" >&2
  status=1
fi

if grep -n -B2 'type="unfinished"' "$ts" >&2; then
  echo "FAIL: entries without an English text in $ts" >&2
  status=1
fi

# A Japanese literal outside tr() would show in Japanese in every locale.
# The font family names are no texts the user reads.
if grep -nP 'QStringLiteral\("[^"]*[^\x00-\x7F]' "${sources[@]}" | grep -v 'setFamilies' >&2; then
  echo "FAIL: Japanese texts not passed through tr()" >&2
  status=1
fi
exit $status
