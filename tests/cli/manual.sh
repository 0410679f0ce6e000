#!/usr/bin/env bash
# quest-cli's manual pages as the build made them: every command in each,
# the headings in the page's language, and nothing man warns about.
# Usage: manual.sh MAN_FOLDER LANGUAGES(en,ru)
set -euo pipefail
folder=$1
languages=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each row: language | heading of the name | heading of a command | a line of the description.
rows=(
  "en|NAME|Command|Issues task sheets, one or a whole group's, and checks sheets against their"
  "ru|ИМЯ|Команда|Выдаёт задания, одно или на всю группу, и проверяет задания по их шифрам."
)
for row in "${rows[@]}"; do
  IFS='|' read -r language name command description <<<"$row"
  [[ ",$languages," == *",$language,"* ]] || continue
  page=$folder/man1/quest-cli.1.gz
  [ "$language" = en ] || page=$folder/$language/man1/quest-cli.1.gz
  [ -f "$page" ] || { fail "no page $page"; continue; }
  text=$(gzip -dc "$page")
  grep -qx ".SH $name" <<<"$text" || fail "$page: no .SH $name"
  grep -qxF "$description" <<<"$text" || fail "$page: no description from --help-all"
  for each in issue ask batch verify print check survey; do
    grep -qx ".SS \"$command $each:\"" <<<"$text" || fail "$page: no section for the command $each"
  done
  for option in renumber separator column register allow\\-odd\\-data entries; do
    grep -qF -- "\\-\\-$option" <<<"$text" || fail "$page: no option --$option"
  done
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
[ "$failures" = 0 ] && echo "quest-cli manual pages: ok"
[ "$failures" = 0 ]
