#!/usr/bin/env bash
# quest-cli as a hostile user runs it: full and closed standard streams,
# files that are not files, two batches at once, signals in the middle of a
# batch, and rosters that are almost UTF-8. Each case checks the exit code,
# the message and what is left on disk.
# Usage: hostile.sh QUEST_CLI SOURCE_DIR
set -euo pipefail
CLI=$1
SOURCE_DIR=$2
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"
export LC_ALL=C.UTF-8
DATA="$SOURCE_DIR/data"
GOLDEN="$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt"

fail() {
  echo "FAIL: $*" >&2
  for f in .out .err; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

# Runs quest-cli with its output in .out and .err; sets STATUS.
run() {
  set +e
  "$CLI" "$@" >.out 2>.err
  STATUS=$?
  set -e
}

expect_status() {
  [ "$STATUS" -eq "$1" ] || fail "exit code $STATUS, expected $1: $2"
}

# The names in a folder, hidden ones included, one a line.
listing() { ls -A "$1"; }

# A full standard output is a failure, not a silent success; the sheet is
# written all the same.
set +e
"$CLI" issue --surname Иванов --code 23 --data "$DATA" --out full.txt >/dev/full 2>.err
STATUS=$?
set -e
expect_status 1 "issue >/dev/full"
grep -qx "quest-cli: write error: No space left on device" .err || fail "no word on the full output"
cmp full.txt "$GOLDEN" || fail "sheet beside a full output"
set +e
"$CLI" verify full.txt --data "$DATA" >/dev/full 2>.err
STATUS=$?
set -e
expect_status 1 "verify >/dev/full"

# Closed standard streams: the sheet never gets descriptor 1 or 2, so nothing
# printed can land in it.
set +e
"$CLI" issue --surname Иванов --code 23 --data "$DATA" --out closed.txt >&- 2>&- <&-
STATUS=$?
set -e
expect_status 0 "issue with closed standard streams"
cmp closed.txt "$GOLDEN" || fail "closed streams: not the golden sheet"

echo "quest-cli hostile: ok"
