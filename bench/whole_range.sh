#!/usr/bin/env bash
# Both roundings over the whole code space: quest-cli survey draws every seed
# from -999999 to 16777215 in software with each family's table, and each
# listing's digest must be the one tests/cli/survey_whole_range.sh holds.
# Prints the reports' digests and the time each took.
# Usage: bench/whole_range.sh [QUEST_CLI]   (default build/cli/quest-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/cli/quest-cli}
for rounding in amd intel; do
  expected=$(sed -n "s/^  $rounding) expected=\([0-9a-f]\{64\}\) ;;$/\1/p" tests/cli/survey_whole_range.sh)
  [ -n "$expected" ] || { echo "no $rounding digest in tests/cli/survey_whole_range.sh" >&2; exit 2; }
  TIMEFORMAT="whole range with the $rounding rounding: %R s, %U s of processor time"
  time report=$("$cli" survey --rounding "$rounding")
  grep '^listing SHA-256: ' <<<"$report"
  if ! grep -qx "listing SHA-256: $expected" <<<"$report"; then
    echo "FAIL: the $rounding rounding's whole-range digest is not $expected" >&2
    exit 1
  fi
done
echo "both roundings give their pinned whole-range digests"
