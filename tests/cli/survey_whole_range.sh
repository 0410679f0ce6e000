#!/usr/bin/env bash
# Every seed a typed code can give, -999999 to 16777215, drawn by quest-cli
# survey with one rounding: the digest of the listing must stay the one
# below, so that any change that moves any draw of any code fails.
#   amd: the definition of every sheet, pinned with an AMD unit's own FSIN
#        and FCOS (family 26) and proven again by the rule with its table.
#   intel: an Intel unit's own FSIN and FCOS (family 6, model 167), measured
#        by quest-cli and by an independent program on that processor.
# Takes a few minutes on two cores.
# Usage: survey_whole_range.sh QUEST_CLI amd|intel
set -euo pipefail
case "$2" in
  amd) expected=a919dd03e75d90a2eb5c20e6ea6045494767dd56b0a757683580b9ee6cd413e4 ;;
  intel) expected=60de5b90912437b6cf646f89caff2b84205a6f993ab0d57ddca7c9b67377a479 ;;
  *) echo "usage: survey_whole_range.sh QUEST_CLI amd|intel" >&2; exit 2 ;;
esac
start=$(date +%s)
report=$("$1" survey --rounding "$2")
echo "$report"
echo "whole range in $(($(date +%s) - start)) s"
grep -qx "listing SHA-256: $expected" <<<"$report" || { echo "FAIL: the whole-range digest of $2 changed" >&2; exit 1; }
