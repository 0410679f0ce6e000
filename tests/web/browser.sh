#!/usr/bin/env bash
# The student's page in a real browser: Debian's chromium, driven by
# puppeteer-core (web/package-lock.json, installed by the test dependencies),
# against quest-cli's sheets for the same surnames and codes.
# Usage: tests/web/browser.sh QUEST_CLI [BUILD_DIR]
source "$(dirname "$0")/prologue.sh"
# surname|code|warning the page gives: a plain code, one the two roundings
# part on, a malformed one, a surname with a letter Windows-1251 lacks (the
# sheet prints "?" for it, as the window and quest-cli do).
while IFS='|' read -r surname code warning; do
  out="$work/$surname-$code.txt"
  "$cli" issue --data data --surname "$surname" --code="$code" --out "$out" >/dev/null 2>"$work/stderr"
  echo "$surname|$code|$out|$warning" >>"$work/cases"
done <<'CASES'
Иванов|23|
Петрова|-999530|
Сидоров|12a|Error at position: 3
Sørensen|23|В кодировке Windows-1251 нет знаков «ø»
CASES

# Reference files the page must refuse, each in a copy of the samples, with
# what quest-cli check says of it in Russian and in English:
# name|file|Russian|English. A file of NUL bytes is no text, for the page alone.
check() { # LANGUAGE FOLDER NAME: the line check gives of file NAME in FOLDER
  local locale=C.UTF-8
  [ "$1" = ru ] && locale=ru_RU.UTF-8
  (cd "$2" && LC_ALL=$locale LANGUAGE=$1 "$cli" check --data . 2>&1 || true) |
    sed -n "s|^quest-cli: \./\($3: .*\)|\1|p; t; /^$3:/{n;s/^ *//p}"
}
refuse() { # NAME WHAT: a copy of the samples whose NAME WHAT makes
  local folder="$work/refused-$1-$2"
  mkdir "$folder"
  cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt "$folder"
  case $2 in
    utf8) iconv -f CP1251 -t UTF-8 "data/$1" >"$folder/$1" ;;
    huge) rm "$folder/$1" && truncate -s 50M "$folder/$1" ;;
    nul) head -c 4096 /dev/zero >"$folder/$1" ;;
  esac
  if [ "$2" = nul ]; then
    echo "$1|$folder/$1||" >>"$work/refusals"
  else
    echo "$1|$folder/$1|$(check ru "$folder" "$1")|$(check en "$folder" "$1")" >>"$work/refusals"
  fi
}
refuse gorod.txt utf8
refuse massiv1.txt huge
refuse massiv3.txt nul
# A reference file the page takes, given before its core has arrived: the
# samples with gorod.txt's list turned round, and the sheet quest-cli draws
# from them for the first case: name|file|expected sheet.
turned=$work/turned
mkdir "$turned"
cp data/massiv1.txt data/massiv2.txt data/massiv3.txt "$turned"
tr -d '\r' <data/gorod.txt | tac | sed 's/$/\r/' >"$turned/gorod.txt"
IFS='|' read -r surname code _ <"$work/cases"
"$cli" issue --data "$turned" --surname "$surname" --code="$code" --out "$work/turned.txt" >/dev/null 2>&1
echo "gorod.txt|$turned/gorod.txt|$work/turned.txt" >"$work/held"
# The served page in versions, for a visitor who comes back: a, as built;
# edited, a's page changed in place on the server, its worker as it was; b,
# another build, with its own worker.
versions=$work/versions
for version in a edited b; do
  mkdir -p "$versions/$version"
  cp "$build/page/"{index.html,manifest.webmanifest,quest.svg,service-worker.js} "$versions/$version/"
  [ "$version" = a ] || sed -i "0,/<head>/s//<head><meta name=\"quest-version\" content=\"$version\">/" "$versions/$version/index.html"
done
cmake -DSOURCE=web -DFOLDER="$versions/b" -DPAGES=index.html -P web/Offline.cmake
# The last case's sheet as quest-cli prints it, which the page's print must match.
"$cli" print --out "$work/printed.pdf" "$out" >/dev/null
node tests/web/browser.mjs "$build/page" "$work/cases" "$work/refusals" "$versions" "$work/printed.pdf" "$work/held"
# Both pages on phones' screens and a desktop's, measured; QUEST_SCREENSHOTS
# names a folder to keep the screenshots in, to look at them.
node tests/web/phone.mjs "$build/page" "${QUEST_SCREENSHOTS:-$work/screens}" Дьячкова 12x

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
