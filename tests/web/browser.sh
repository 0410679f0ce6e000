#!/usr/bin/env bash
# The student's page in a real browser: Debian's chromium, driven by
# puppeteer-core (web/package-lock.json, installed by the test dependencies),
# against quest-cli's sheets for the same surnames and codes.
# Usage: tests/web/browser.sh QUEST_CLI [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=$(realpath "$1")
build=$(realpath -m "${2:-build-web}")
web/build.sh "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# surname|code|warning quest-cli gives: a plain code, one the two roundings
# part on, a malformed one.
while IFS='|' read -r surname code warning; do
  out="$work/$surname-$code.txt"
  "$cli" issue --data data --surname "$surname" --code="$code" --out "$out" >/dev/null 2>"$work/stderr"
  echo "$surname|$code|$out|$warning" >>"$work/cases"
done <<'CASES'
Иванов|23|
Петрова|-999530|
Сидоров|12a|Error at position: 3
CASES
node tests/web/browser.mjs "$build/web" "$work/cases"
