#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own
# sources (src, tests, bench, fuzz) and fails on any finding. Skips (77)
# where clang-tidy 14 is not installed. Slow (twelve to fourteen minutes on two
# cores), so it carries its own label and runs with `ctest --preset lint`.
#
#   check-tidy.sh SOURCE_DIR BUILD_DIR [FILE_REGEX...]
# (FILE_REGEX: only the sources whose path matches, as `src/writers/`.)
set -euo pipefail
source_dir=$1
build_dir=$2
shift 2

runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$runner" ] || [ -z "$tidy" ]; then
  echo "clang-tidy is not installed (Debian: clang-tidy-14); skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compile commands are GCC's; clang refuses the few options only GCC
# knows, so a copy without them is handed to clang-tidy. Code the build
# generates (Qt's moc, the Wayland protocol) is left out.
/usr/bin/python3 - "$source_dir" "$build_dir/compile_commands.json" \
  "$work/compile_commands.json" <<'EOF'
import json, os, shlex, sys
source_dir, database, copy = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3]
gcc_only = ("-fvect-cost-model=",)
own = tuple(os.path.join(source_dir, folder) + os.sep for folder in ("src", "tests", "bench", "fuzz"))
kept = []
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(own):
        continue
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    entry.pop("command", None)
    entry["arguments"] = [a for a in arguments if not a.startswith(gcc_only)]
    kept.append(entry)
if not kept:
    sys.exit("no sources of the project in " + database)
json.dump(kept, open(copy, "w"), indent=1)
EOF

# run-clang-tidy prints each file's findings together (always in colour:
# taken out here) and fails when any file has one (.clang-tidy makes every
# finding an error). Its counts of findings outside the filter are noise.
set +e
nice "$runner" -quiet -j 2 -clang-tidy-binary "$tidy" -p "$work" "$@" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' |
  grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter=' -e '^[^ ]*clang-tidy[^ ]* --use-color '
status=${PIPESTATUS[0]}
set -e
exit "$status"
