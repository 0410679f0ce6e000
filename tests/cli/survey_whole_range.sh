#!/usr/bin/env bash
# Every seed a typed code can give, -999999 to 16777215, drawn by quest-cli
# survey: the digest of the listing must stay the one below, so that any
# change that moves any draw of any code fails. The digest was computed with
# the window's own generator (survey --generator x87-literal) and equals
# that of the faster default generator. Takes about a minute on two cores.
# Usage: survey_whole_range.sh QUEST_CLI
set -euo pipefail
expected=a919dd03e75d90a2eb5c20e6ea6045494767dd56b0a757683580b9ee6cd413e4
start=$(date +%s)
report=$("$1" survey)
echo "$report"
echo "whole range in $(($(date +%s) - start)) s"
grep -qx "distinct variants:  17777215" <<<"$report" || { echo "FAIL: distinct variants changed" >&2; exit 1; }
grep -qx "listing SHA-256: $expected" <<<"$report" || { echo "FAIL: the whole-range digest changed" >&2; exit 1; }
