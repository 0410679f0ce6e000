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

# The worker's cache is named after the pages' bytes: the same page, the same
# name; a page changed by one byte, another, so that browsers take it up.
cache_name() { sed -n 's/^const cacheName = "\(.*\)";$/\1/p' "$1/service-worker.js"; }
for copy in same changed; do
  mkdir "$work/$copy"
  cp "$build/web/index.html" "$work/$copy/"
  cmake -DSOURCE=web -DFOLDER="$work/$copy" -DPAGES=index.html -P web/Offline.cmake
done
printf ' ' >>"$work/changed/index.html"
cmake -DSOURCE=web -DFOLDER="$work/changed" -DPAGES=index.html -P web/Offline.cmake
[ -n "$(cache_name "$work/same")" ] && [ "$(cache_name "$work/same")" = "$(cache_name "$build/web")" ] ||
  { echo "FAIL: the same page gave the worker's cache another name" >&2; exit 1; }
[ "$(cache_name "$work/changed")" != "$(cache_name "$build/web")" ] ||
  { echo "FAIL: a changed page kept the worker's cache name" >&2; exit 1; }
