#!/usr/bin/env bash
# quest-cli speaks the user's language: the same commands under ru_RU.UTF-8
# and C.UTF-8 give the Russian and the English texts, while the sheets stay
# byte for byte the same. The program runs from the build tree and from a
# copy laid out as an install prefix, so that both ways of finding the
# message catalogues are used.
# Usage: language.sh QUEST_CLI SOURCE_DIR LOCALE_FROM_BIN
set -euo pipefail
BUILT=$1
SOURCE_DIR=$2
LOCALE_FROM_BIN=$3
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"

fail() {
  echo "FAIL: $*" >&2
  for f in .out .err; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}
locale -a | grep -qx 'ru_RU.utf8' ||
  fail "the locale ru_RU.UTF-8 is not generated (scripts/install-dependencies.sh test generates it)"

mkdir data
cp "$SOURCE_DIR"/data/massiv1.txt "$SOURCE_DIR"/data/massiv2.txt "$SOURCE_DIR"/data/massiv3.txt \
  "$SOURCE_DIR"/data/gorod.txt data/
DATA="$W/data"
GOLDEN="$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt"

# An install prefix: bin/quest-cli, and the catalogues and the samples where
# it looks for them.
mkdir -p prefix/bin
cp "$BUILT" prefix/bin/quest-cli
catalogues=$(cd "$(dirname "$BUILT")/$LOCALE_FROM_BIN" && pwd)
mkdir -p "prefix/bin/$LOCALE_FROM_BIN" prefix/share/quest
cp -r "$catalogues"/. "prefix/bin/$LOCALE_FROM_BIN/"
cp -r data prefix/share/quest/data
INSTALLED="$W/prefix/bin/quest-cli"
# Where each finds the samples.
declare -A samples=(
  ["$BUILT"]=$(cd "$(dirname "$BUILT")/$LOCALE_FROM_BIN/../quest/data" && pwd)
  ["$INSTALLED"]="$W/prefix/share/quest/data"
)

# Runs quest-cli under a locale with its output in .out and .err; sets STATUS.
run() {
  local program=$1 locale=$2
  shift 2
  set +e
  env -u LANGUAGE -u LC_MESSAGES LANG=C LC_ALL="$locale" "$program" "$@" >.out 2>.err </dev/null
  STATUS=$?
  set -e
}

printf 'Иванов\r\nПетров\r\nСидорова\r\n' >three.txt
printf 'Иванов\r\n' >one.txt
# 21 takes the Russian singular, and its codes are still many.
for i in $(seq 1 21); do printf 'Студент%d\r\n' "$i"; done >twentyone.txt
: >nothing.txt
# A dean's office's list: its header in row 4, below its title rows.
cp "$SOURCE_DIR/tests/fixtures/workbooks/dean.xlsx" .
printf '\xEF\xBB\xBFФамилия;Группа\r\nИванов;41\r\nПетров;42\r\n' >export.csv
mkdir partial && cp data/massiv1.txt data/massiv2.txt data/massiv3.txt partial/

# Each row: status | stream | the line in English | the line in Russian | arguments.
# {L} in the arguments stands for the locale's short name, so that runs do not
# meet each other's files.
cases=(
  "0|out|Usage: quest-cli COMMAND [OPTION]...|Использование: quest-cli КОМАНДА [ПАРАМЕТР]...|--help"
  "0|out|Report bugs to: the quest authors, as the section \"Reporting a problem\" of|Об ошибках сообщайте по адресу: см. раздел «Как сообщить о проблеме» в файле|verify --help"
  "0|out|/usr/share/doc/quest/README.md says|/usr/share/doc/quest/README.md|batch --help"
  "0|out|  -h, --help                  show this help and exit|  -h, --help                  показать эту справку и выйти|batch --help"
  "2|err|quest-cli: --surname is required|quest-cli: не указан обязательный --surname|issue"
  "2|err|Try 'quest-cli issue --help' for more information.|Подробнее: «quest-cli issue --help».|issue"
  "2|err|quest-cli: a command is required|quest-cli: не указана команда|"
  "0|out|Иванов: sheet in {L}.txt, code 23|Иванов: задание в {L}.txt, шифр 23|issue --surname Иванов --code 23 --data $DATA --out {L}.txt"
  "0|err|quest-cli: warning: Error at position: 3|quest-cli: предупреждение: Error at position: 3|issue --surname Сидоров --code 12a --data $DATA --out {L}-12a.txt"
  "1|err|quest-cli: partial/gorod.txt: cannot open for reading: No such file or directory; give the folder of the four reference files with --data DIR (sample files are in {S})|quest-cli: partial/gorod.txt: не удаётся открыть для чтения: Нет такого файла или каталога; укажите папку четырёх справочных файлов: --data ПАПКА (образцы лежат в {S})|issue --surname Иванов --data partial --out {L}-partial.txt"
  "0|out|the reference files are as the window expects|справочные файлы таковы, каких ждёт quest|check --data $DATA"
  "2|err|quest-cli: {L}.pdf: not written, no sheet to print|quest-cli: {L}.pdf: не записан, печатать нечего|print $DATA/gorod.txt --out {L}.pdf"
  "0|out|seeds surveyed:     3 (1 to 3)|затравок:           3 (с 1 по 3)|survey --from 1 --to 3 --jobs 1"
  "0|out|house count                 30..99         31.00     99  9.295%      68  0.300%  100: 0|число домов                  30..99       31,00    99  9,295%    68  0,300%  100: 0|survey --from 0 --to 2000 --jobs 1"
  "0|out|most redraws of a substation letter: 0 for the first (seed 1), 1 for the second (seed 3)|больше всего перевыборов буквы ТП: 0 для первой (затравка 1), 1 для второй (затравка 3)|survey --from 1 --to 3 --jobs 1"
  "2|err|quest-cli: --from 5 is above --to 1|quest-cli: --from 5 больше, чем --to 1|survey --from 5 --to 1"
  "0|out|1 sheet in {L}-one, code 23|1 задание в {L}-one, шифр 23|batch one.txt --data $DATA --out {L}-one --first-code 23"
  "0|out|3 sheets in {L}-three, codes 23 to 25|3 задания в {L}-three, шифры с 23 по 25|batch three.txt --data $DATA --out {L}-three --first-code 23"
  "0|out|21 sheets in {L}-21, codes 23 to 43|21 задание в {L}-21, шифры с 23 по 43|batch twentyone.txt --data $DATA --out {L}-21 --first-code 23"
  "0|out|surnames from column 1 of dean.xlsx, named \"Фамилия\" in row 4 (--column chooses another)|фамилии взяты из столбца 1 списка dean.xlsx, он назван «Фамилия» в строке 4 (другой выбирается в --column)|batch dean.xlsx --sheet Э-31 --data $DATA --out {L}-dean --first-code 9"
  "0|out|surnames from column 1 of export.csv, named \"Фамилия\" in its first row (--column chooses another)|фамилии взяты из столбца 1 списка export.csv, в первой строке он назван «Фамилия» (другой выбирается в --column)|batch export.csv --data $DATA --out {L}-export --first-code 9"
  "1|err|quest-cli: nothing.txt: no surnames (the roster is empty or holds only blank lines)|quest-cli: nothing.txt: нет ни одной фамилии (список пуст или в нём только пустые строки)|batch nothing.txt --data $DATA"
  "0|out|$GOLDEN: matches (Иванов, code 23); the surname is not checked: no --register given and no register.csv in the current folder|$GOLDEN: совпадает (Иванов, шифр 23); фамилия не проверена: --register не указан, и в текущей папке нет register.csv|verify $GOLDEN --data $DATA"
  "2|err|quest-cli: unknown command verfy; did you mean verify?|quest-cli: неизвестная команда verfy; может быть, verify?|verfy x"
  "2|err|quest-cli: unknown option --bogus|quest-cli: неизвестный параметр --bogus|verify --bogus"
  "2|err|quest-cli: --out {L}.pdf: a task sheet is a text file, not a PDF; write the sheet to a .txt file, then make its PDF with: quest-cli print SHEET --out {L}.pdf|quest-cli: --out {L}.pdf: задание — текстовый файл, а не PDF; запишите задание в файл .txt, а PDF из него сделает команда: quest-cli print ЗАДАНИЕ --out {L}.pdf|issue --surname Иванов --code 23 --data $DATA --out {L}.pdf"
  "2|out|$DATA/gorod.txt: not a task sheet: no surname on line 6 and code on line 47|$DATA/gorod.txt: не задание: нет фамилии в строке 6 и шифра в строке 47|verify $DATA/gorod.txt --data $DATA"
  "2|out|1 of 2 matches, 1 is not a task sheet|1 из 2 совпадает, 1 не задание|verify $GOLDEN $DATA/gorod.txt --data $DATA"
)
for program in "$BUILT" "$INSTALLED"; do
  for row in "${cases[@]}"; do
    IFS='|' read -r status stream english russian arguments <<<"$row"
    for locale in C.UTF-8 ru_RU.UTF-8; do
      short=${locale%%_*}
      short=${short%%.*}
      expected=$english
      [ "$locale" = ru_RU.UTF-8 ] && expected=$russian
      expected=${expected//\{L\}/$short}
      expected=${expected//\{S\}/${samples[$program]}}
      read -r -a words <<<"${arguments//\{L\}/$short}"
      rm -rf "$short".txt "$short"-*
      run "$program" "$locale" "${words[@]}"
      [ "$STATUS" -eq "$status" ] || fail "$program under $locale: exit $STATUS, expected $status: ${words[*]}"
      grep -qxF -- "$expected" ".$stream" || fail "$program under $locale: no line '$expected' for: ${words[*]}"
    done
  done
done

# The help a teacher reads first speaks no generator's jargon: seeds and the
# x87 unit's FSIN and FCOS stay under the experts' heading.
run "$BUILT" ru_RU.UTF-8 --help
! grep -q 'затравк' .out || fail "the top-level help speaks of seeds"
for command in issue verify batch; do
  run "$BUILT" ru_RU.UTF-8 "$command" --help
  ! sed '/^Параметры для знатоков:/,$d' .out | grep -q 'FSIN\|FCOS\|x87' ||
    fail "the common help of $command speaks of FSIN, FCOS or x87"
done

# Run from a folder with none of the reference files and no --data, each
# command says once where they may be: the window's folder and the samples.
mkdir -p nowhere/home/.config
printf 'XDG_DOCUMENTS_DIR="$HOME/Документы"\n' >nowhere/home/.config/user-dirs.dirs
printf 'Иванов\r\n' >nowhere/group.txt
home=$PWD/nowhere/home
for command in check "batch group.txt" "issue --surname Иванов --code 23" "verify group.txt" ask; do
  for locale in C.UTF-8 ru_RU.UTF-8; do
    words=("$BUILT" "$locale" $command)
    (cd nowhere && HOME=$home XDG_CONFIG_HOME= run "${words[@]}" && cp .err ../.err && echo "$STATUS" >../.status)
    expected="quest-cli: the current folder holds none of the four reference files (massiv1.txt, massiv2.txt, massiv3.txt, gorod.txt): name their folder with --data DIR; the window started from the menu keeps its files in $home/Документы/quest, and the sample files are in ${samples[$BUILT]}"
    [ "$locale" = ru_RU.UTF-8 ] &&
      expected="quest-cli: в текущей папке нет ни одного из четырёх справочных файлов (massiv1.txt, massiv2.txt, massiv3.txt, gorod.txt): укажите их папку: --data ПАПКА; окно, запущенное из меню, держит свои файлы в $home/Документы/quest, а образцы лежат в ${samples[$BUILT]}"
    [ "$(cat .err)" = "$expected" ] || fail "$command under $locale without reference files says: $(cat .err)"
  done
done
[ "$(ls nowhere)" = "group.txt"$'\n'"home" ] || fail "a run without reference files wrote something"

# A batch into a folder that holds a sheet it adopts names it in its summary.
for locale in C.UTF-8 ru_RU.UTF-8; do
  rm -rf "adopt-$locale" && mkdir "adopt-$locale"
  run "$BUILT" "$locale" issue --surname Иванов --code 4242 --data "$DATA" --out "adopt-$locale/01-Иванов.txt"
  run "$BUILT" "$locale" batch three.txt --data "$DATA" --out "adopt-$locale" --first-code 700
  [ "$STATUS" -eq 0 ] || fail "batch adopting a sheet under $locale"
  expected="3 sheets in adopt-$locale, codes 700 to 701 and 4242 read back from 1 sheet already in the folder: 01-Иванов.txt"
  [ "$locale" = ru_RU.UTF-8 ] &&
    expected="3 задания в adopt-$locale, шифры с 700 по 701 и 4242 — из 1 задания, уже лежащего в папке: 01-Иванов.txt"
  grep -qxF -- "$expected" .out || fail "under $locale no line '$expected'"
done

# Every command's help ends with its exit codes, wrapped into its footer.
for command in issue ask batch verify print check survey processor; do
  for locale in C.UTF-8 ru_RU.UTF-8; do
    phrase="Exit codes: 0"
    [ "$locale" = ru_RU.UTF-8 ] && phrase="Коды завершения: 0"
    run "$BUILT" "$locale" "$command" --help
    grep -qF -- "$phrase" <(tr '\n' ' ' <.out | tr -s ' ') ||
      fail "$command --help under $locale gives no exit codes"
  done
done

# The sheets and the register do not depend on the locale: the same bytes,
# the register's header and separator included, under C, C.UTF-8 and
# ru_RU.UTF-8, for a plain list and for an export with columns of its own.
for locale in C C.UTF-8 ru_RU.UTF-8; do
  rm -rf "sheets-$locale" "export-$locale"
  run "$BUILT" "$locale" issue --surname Иванов --code 23 --data "$DATA" --out "$locale.txt"
  cmp -s "$locale.txt" "$GOLDEN" || fail "the sheet issued under $locale is not the golden sheet"
  run "$BUILT" "$locale" batch three.txt --data "$DATA" --out "sheets-$locale" --first-code 23
  [ "$STATUS" -eq 0 ] || fail "batch under $locale"
  run "$BUILT" "$locale" batch export.csv --data "$DATA" --out "export-$locale" --first-code 23
  [ "$STATUS" -eq 0 ] || fail "batch of export.csv under $locale"
done
for locale in C.UTF-8 ru_RU.UTF-8; do
  diff -r sheets-C "sheets-$locale" >&2 || fail "a batch's sheets or register differ between C and $locale"
  diff -r export-C "export-$locale" >&2 || fail "an export's sheets or register differ between C and $locale"
done
[ "$(head -n 1 sheets-C/register.csv)" = $'\xEF\xBB\xBF№,line,surname,code,file\r' ] ||
  fail "the register's header"
[ "$(head -n 1 export-C/register.csv)" = $'\xEF\xBB\xBF№,line,surname,code,file,Группа\r' ] ||
  fail "the export's register's header"
# A register an earlier version wrote under a Russian locale (Russian names,
# ';') keeps its separator on a reissue under any locale.
printf '\xEF\xBB\xBF№;строка;фамилия;шифр;файл\r\n1;1;Иванов;23;01-Иванов.txt\r\n' >old-register.csv
for locale in C.UTF-8 ru_RU.UTF-8; do
  rm -rf "old-$locale"
  mkdir "old-$locale"
  cp old-register.csv "old-$locale/register.csv"
  cp sheets-C/01-Иванов.txt sheets-C/reference-files.sha256 "old-$locale/"
  run "$BUILT" "$locale" batch three.txt --data "$DATA" --out "old-$locale" --first-code 500
  [ "$STATUS" -eq 0 ] || fail "a reissue by a Russian register under $locale"
done
diff -r old-C.UTF-8 old-ru_RU.UTF-8 >&2 || fail "a reissue by a Russian register differs between the locales"
[ "$(sed -n 3p old-C.UTF-8/register.csv)" = $'2;2;Петров;500;02-Петров.txt\r' ] ||
  fail "a reissue by a Russian register: its separator"

# A sheet issued under the Russian locale reads back under either: verify
# finds it unchanged, and print draws both plans from its coordinates, the
# high-voltage plan from the "2.5"-like cells of lines 20 and 21.
run "$BUILT" ru_RU.UTF-8 issue --surname Иванов --code 23 --data "$DATA" --out issued-ru.txt
[ "$STATUS" -eq 0 ] || fail "issue under ru_RU.UTF-8"
for locale in C.UTF-8 ru_RU.UTF-8; do
  run "$BUILT" "$locale" verify issued-ru.txt --data "$DATA"
  [ "$STATUS" -eq 0 ] || fail "verify under $locale of the sheet issued under ru_RU.UTF-8"
  run "$BUILT" "$locale" print issued-ru.txt --out "issued-ru-$locale.pdf"
  [ "$STATUS" -eq 0 ] && [ ! -s .err ] || fail "print under $locale of the sheet issued under ru_RU.UTF-8"
  pdftotext "issued-ru-$locale.pdf" - | grep -qx "шаг сетки 1" || fail "print under $locale: no high-voltage plan"
done

# The survey's pictures neither: a decimal comma in an SVG coordinate is no number.
for locale in C.UTF-8 ru_RU.UTF-8; do
  run "$BUILT" "$locale" survey --from 0 --to 20 --jobs 1 --plots "plots-$locale"
  [ "$STATUS" -eq 0 ] || fail "survey --plots under $locale"
done
grep -q ' width="[0-9]*\.[0-9][0-9]"' plots-C.UTF-8/house_count.svg || fail "no fractional coordinate to check"
grep -lE '="-?[0-9]+,[0-9]' plots-ru_RU.UTF-8/*.svg >&2 && fail "a decimal comma in the pictures drawn under ru_RU.UTF-8"
# Their words are the reader's, their shapes the same in every language.
grep -qF '>число домов: как часто выпадает каждое значение (21 затравка)</text>' plots-ru_RU.UTF-8/house_count.svg ||
  fail "no Russian title in the pictures drawn under ru_RU.UTF-8"
grep -qF '>сколько раз выпало</text>' plots-ru_RU.UTF-8/house_count.svg || fail "no Russian count axis"
for svg in plots-C.UTF-8/*.svg; do
  diff <(grep -v '<text' "$svg") <(grep -v '<text' "plots-ru_RU.UTF-8/${svg##*/}") >&2 ||
    fail "the shapes of ${svg##*/} differ between the locales"
done
# With the reference files the city chart names the cities.
run "$BUILT" ru_RU.UTF-8 survey --from 0 --to 20 --jobs 1 --plots plots-cities --data "$DATA"
[ "$STATUS" -eq 0 ] || fail "survey --plots --data"
grep -qF '>Ангарск</text>' plots-cities/city.svg ||
  fail "no city by name in city.svg"

# The prompt of ask, answered from stdin.
for locale in C.UTF-8 ru_RU.UTF-8; do
  mkdir "asked-$locale"
  (cd "asked-$locale" && printf 'Иванов\n23\n' |
    env -u LANGUAGE LANG=C LC_ALL="$locale" "$BUILT" ask --data "$DATA" >../.out 2>../.err) || fail "ask under $locale"
  cmp -s "asked-$locale/Курсовая.txt" "$GOLDEN" || fail "ask under $locale: not the golden sheet"
  prompts='Surname: Task code (empty: from the clock): '
  [ "$locale" = ru_RU.UTF-8 ] && prompts='Фамилия: Шифр задания (пусто: по часам): '
  grep -qF "$prompts" .out || fail "ask under $locale does not ask '$prompts'"
done

# --version is the same in every language.
run "$BUILT" C.UTF-8 --version
english=$(cat .out)
run "$BUILT" ru_RU.UTF-8 --version
[ "$(cat .out)" = "$english" ] || fail "--version differs between the locales"
[ "$(head -n 1 .out)" = "quest-cli (quest) 1.0" ] || fail "--version's first line: $(head -n 1 .out)"
echo "quest-cli languages: ok"
