#!/usr/bin/env bash
# The portable generator over the whole code space: quest-cli survey
# --generator portable draws every seed from -999999 to 16777215 without the
# x87 unit, and its listing's digest must be the one the x87 generator gives
# (held by tests/cli/survey_whole_range.sh), so every variant of every code
# comes out the same. Prints the report and the time it took.
# Usage: bench/portable_whole_range.sh [QUEST_CLI]   (default build/cli/quest-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/cli/quest-cli}
expected=$(sed -n 's/^expected=\([0-9a-f]\{64\}\)$/\1/p' tests/cli/survey_whole_range.sh)
[ -n "$expected" ] || { echo "no whole-range digest in tests/cli/survey_whole_range.sh" >&2; exit 2; }

TIMEFORMAT='whole range with the portable generator: %R s, %U s of processor time'
time report=$("$cli" survey --generator portable)
echo "$report"
if ! grep -qx "listing SHA-256: $expected" <<<"$report"; then
  echo "FAIL: the portable generator's whole-range digest is not the x87 generator's" >&2
  exit 1
fi
echo "the portable generator gives the x87 generator's whole-range digest"
