#!/usr/bin/env bash
# The portable generator against the x87 one as quest-cli survey draws them:
# slices of the code space, with seeds whose steps need the correction table
# in each, must give the same listing digest with --generator portable as
# with the x87 generator. The whole code space is
# bench/portable_whole_range.sh's.
# Usage: survey_portable.sh QUEST_CLI
set -euo pipefail
cli=$1
digest() { "$cli" survey --from "$1" --to "$2" "${@:3}" | grep '^listing SHA-256: '; }
for range in "-999999 -900000" "0 99999" "10000000 10099999"; do
  read -r from to <<<"$range"
  x87=$(digest "$from" "$to")
  portable=$(digest "$from" "$to" --generator portable)
  if [ "$x87" != "$portable" ]; then
    echo "FAIL: seeds $from..$to: x87 $x87, portable $portable" >&2
    exit 1
  fi
  echo "seeds $from..$to: $portable from both generators"
done
