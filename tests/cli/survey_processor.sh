#!/usr/bin/env bash
# This processor's own x87 unit against the rounding of its family, as
# quest-cli survey draws them: slices of the code space (the first holding
# seeds the families draw differently) must give the same listing digest
# with --rounding x87 as with the family's. A processor of no known family
# is said and the test skipped (exit 77); so is a build without the unit.
# Usage: survey_processor.sh QUEST_CLI
set -euo pipefail
cli=$1
family=$("$cli" processor --name) || true
if [ -z "$family" ]; then
  "$cli" processor || true
  echo "SKIP: this processor's x87 unit rounds as no known family"
  exit 77
fi
digest() { "$cli" survey --from "$1" --to "$2" --rounding "$3" | grep '^listing SHA-256: '; }
for range in "-999999 -900000" "0 99999" "10000000 10099999"; do
  read -r from to <<<"$range"
  unit=$(digest "$from" "$to" x87)
  table=$(digest "$from" "$to" "$family")
  if [ "$unit" != "$table" ]; then
    echo "FAIL: seeds $from..$to: this unit $unit, the $family rounding $table" >&2
    exit 1
  fi
  echo "seeds $from..$to: $table from this unit and the $family rounding"
done
