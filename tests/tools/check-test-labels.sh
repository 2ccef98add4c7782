#!/usr/bin/env bash
# Fails when a test carries none of the labels unit, display, e2e, install
# and lint (or more than one of them), naming it: `ctest -L unit` would
# otherwise leave it out without a word.
#
#   check-test-labels.sh CTEST BUILD_DIR
set -euo pipefail
"$1" --test-dir "$2" -N --show-only=json-v1 | /usr/bin/python3 -c '
import json, sys
kinds = {"unit", "display", "e2e", "install", "lint"}
wrong = []
for test in json.load(sys.stdin)["tests"]:
    # A test program that is not built fails under its own name already.
    if test["name"].endswith("_NOT_BUILT"):
        continue
    labels = set()
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            labels.update(prop["value"])
    if len(labels & kinds) != 1:
        wrong.append("%s: %s" % (test["name"], sorted(labels)))
if wrong:
    sys.exit("tests without exactly one of unit, display, e2e, install, lint:\n  " + "\n  ".join(wrong))
'
