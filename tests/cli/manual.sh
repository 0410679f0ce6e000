#!/usr/bin/env bash
# quest-cli's manual pages as the build made them: every command in each,
# the headings in the page's language, examples, the licence, where to
# report a problem, and nothing man warns about.
# Usage: manual.sh MAN_FOLDER LANGUAGES(en,ru) SOURCE_DIR
set -euo pipefail
folder=$1
languages=$2
source=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The text of the section under the heading .SH $1 of the page text $2.
section() { awk -v heading=".SH $1" '$0 == heading {on = 1; next} /^\.SH / {on = 0} on' <<<"$2"; }

# Each row: language | heading of the name | heading of a command | a line of
# the description | heading of the examples | of the copyright | the licence's
# name | heading of the bug reports | the README's heading they point to.
rows=(
  "en|NAME|Command|Issues task sheets, one or a whole group's, and checks sheets against their|EXAMPLES|COPYRIGHT|License MIT|\"REPORTING BUGS\"|Reporting a problem"
  "ru|ИМЯ|Команда|Выдаёт задания, одно или на всю группу, и проверяет задания по их шифрам.|ПРИМЕРЫ|\"АВТОРСКИЕ ПРАВА\"|лицензии MIT|\"СООБЩЕНИЯ ОБ ОШИБКАХ\"|Как сообщить о проблеме"
)
for row in "${rows[@]}"; do
  IFS='|' read -r language name command description examples copyright licence bugs readme <<<"$row"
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
  # A group from its roster: check, batch, print and verify, in that order.
  commands=$(section "$examples" "$text" | sed -n 's/^\.B quest\\-cli \([a-z]*\) .*/\1/p; s/^\.B quest\\-cli \([a-z]*\)$/\1/p' | uniq | tr '\n' ' ')
  [ "$commands" = "check batch print verify " ] || fail "$page: the examples give the commands '$commands'"
  copyright=$(section "$copyright" "$text")
  grep -qF "2026 the quest authors" <<<"$copyright" || fail "$page: no copyright holder"
  grep -qF "$licence" <<<"$copyright" || fail "$page: the copyright section does not name the licence"
  [ "$language" = en ] || ! grep -q '^\.SH "\?COPYRIGHT' <<<"$text" || fail "$page: a heading in English"
  bugs=$(section "$bugs" "$text" | tr '\n' ' ')
  grep -qF "/usr/share/doc/quest/README.md" <<<"$bugs" || fail "$page: the bug reports do not name the README"
  grep -qF "$readme" <<<"$bugs" || fail "$page: the bug reports do not name the README's section '$readme'"
  grep -qx "### $readme" "$source/README.md" || fail "README.md has no section '$readme'"
  ! grep -q "example\.org" <<<"$text" || fail "$page: a placeholder address"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
[ "$failures" = 0 ] && echo "quest-cli manual pages: ok"
[ "$failures" = 0 ]
