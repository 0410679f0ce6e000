#!/usr/bin/env bash
# The teacher's part of the page in a real browser (Debian's chromium, driven
# by puppeteer-core) against quest-cli: the downloaded ZIP of a batch holds
# the files quest-cli batch writes into a folder, byte for byte, a first issue
# and a reissue by a previous register; verify's reports are quest-cli
# verify's; bad input is refused on the page with nothing downloaded; the
# group's print is quest-cli print's pages; both pages work with the keyboard
# alone (keyboard.mjs).
# Usage: tests/web/teacher.sh QUEST_CLI [BUILD_DIR]
source "$(dirname "$0")/prologue.sh"
data=$(realpath data)
# quest-cli in English, as the page speaks when the browser prefers English;
# in Russian, as the page speaks by default. The register is the same bytes
# in both.
cli_in() {
  local language=$1
  shift
  if [ "$language" = ru ]; then
    LC_ALL=ru_RU.UTF-8 LANGUAGE=ru "$cli" "$@"
  else
    LC_ALL=C.UTF-8 LANGUAGE=C "$cli" "$@"
  fi
}
batch() { cli_in en batch --data "$data" "$@" >/dev/null; }

# Rosters: a spreadsheet's UTF-8 export whose first row names the surname's
# column, a plain list in Windows-1251 with CR LF, a TSV export without a
# header whose column is chosen; and the first one with a student added, for
# the reissue.
r=$work/rosters
mkdir "$r"
printf '\xef\xbb\xbf№;Фамилия;Группа\r\n1;Иванов;41\r\n2;Петрова-Водкина;41\r\n3;Ёлкин;42\r\n' >"$r/group.csv"
printf 'Сидоров\r\nКузнецова\r\n\r\nО'"'"'Коннор\r\n' | iconv -f UTF-8 -t WINDOWS-1251 >"$r/list.txt"
printf '41\tSmith\tA\n42\tИванов\tB\n' >"$r/export.tsv"
{ cat "$r/group.csv"; printf '4;Новикова;42\r\n'; } >"$r/group-more.csv"
# The first two students' lines swapped, which a reissue by line refuses.
printf '\xef\xbb\xbf№;Фамилия;Группа\r\n1;Петрова-Водкина;41\r\n2;Иванов;41\r\n3;Ёлкин;42\r\n' >"$r/group-moved.csv"
# A roster whose name is dots and an extension: its folder cannot be "."
printf 'Орлов\r\n' | iconv -f UTF-8 -t WINDOWS-1251 >"$r/..txt"
# Bad input: a binary file, a roster of 50 MB, one of more students than the
# page issues at a time, a ZIP that is not one.
head -c 3000 "$cli" >"$r/binary.csv"
head -n 3001 < <(yes 'Иванов') >"$r/many.txt"
head -c 50M < <(yes 'Иванов') >"$r/huge.txt"
printf 'not a zip' >"$r/broken.zip"

# batch cases: name|roster|column|first code|previous folder (its register
# and checksums; "zip:" and the folder zipped; "file:" and a file)|expected folder, or "!" and what the page's
# message must hold|the page's language (English when empty)
b=$work/batch
cat >"$work/batches" <<CASES
utf8-found|$r/group.csv||100||$b/utf8-found
binary|$r/binary.csv||1||!binary.csv
cp1251-plain|$r/list.txt||9999998||$b/cp1251-plain
huge|$r/huge.txt||1||!huge.txt
tsv-chosen|$r/export.tsv|2|4200||$b/tsv-chosen
many|$r/many.txt||1||!3001
reissue-register|$r/group-more.csv||500|$b/utf8-found|$b/reissue
broken-previous|$r/group.csv||1|file:$r/broken.zip|!broken.zip
reissue-zip|$r/group-more.csv||500|zip:$b/utf8-found|$b/reissue
russian|$r/group.csv||100||$b/russian|ru
dots|$r/..txt||300||$b/dots
reissue-cp866|$r/group-more.csv||500|cp866:$b/utf8-found|$b/reissue
reissue-hostile|$r/group-more.csv||500|hostile:$b/utf8-found|$b/reissue-hostile
previous-twice|$r/group.csv||1|twice:$b/utf8-found|!a/register.csv
moved|$r/group-moved.csv||500|$b/utf8-found|!«match the register by surname, not by line»
moved-ru|$r/group-moved.csv||500|$b/utf8-found|!«сопоставлять с реестром по фамилии, а не по строке»|ru
intel-reissue|$r/group-more.csv||500|$b/intel|$b/intel-reissue
recovered|$r/group-more.csv||500|zip:$b/lost|$b/recovered
recovered-ru|$r/group-more.csv||500|zip:$b/lost|$b/recovered-ru|ru
CASES
cli_in ru batch --data "$data" "$r/group.csv" --out "$b/russian" --first-code 100 >/dev/null
batch "$r/group.csv" --out "$b/utf8-found" --first-code 100
# (set -e: a difference ends the test here)
cmp "$b/russian/register.csv" "$b/utf8-found/register.csv"
batch "$r/list.txt" --out "$b/cp1251-plain" --first-code 9999998
batch "$r/export.tsv" --column 2 --out "$b/tsv-chosen" --first-code 4200
cp -r "$b/utf8-found" "$b/reissue"
batch "$r/group-more.csv" --out "$b/reissue" --first-code 500
batch "$r/..txt" --out "$b/dots" --first-code 300
# A group issued the Intel way (the register's column FSIN/FCOS), from 43290,
# a code the two families draw differently; its reissue keeps the rounding,
# for the new student too.
batch "$r/group.csv" --out "$b/intel" --first-code 43290 --rounding intel
batch "$r/group.csv" --out "$b/amd-43290" --first-code 43290
grep -q 'FSIN/FCOS' "$b/intel/register.csv"
! cmp -s "$b/intel/01-Иванов.txt" "$b/amd-43290/01-Иванов.txt"
cp -r "$b/intel" "$b/intel-reissue"
batch "$r/group-more.csv" --out "$b/intel-reissue" --first-code 500
grep -q 'intel' <(tail -n 1 "$b/intel-reissue/register.csv")
# A reissue from an earlier folder whose register is lost: the sheets there
# keep the codes they print (tests/web/teacher.mjs checks the page names them).
cp -r "$b/utf8-found" "$b/lost"
rm "$b/lost/register.csv" "$b/lost/reference-files.sha256"
cp -r "$b/lost" "$b/recovered"
batch "$r/group-more.csv" --out "$b/recovered" --first-code 500 2>/dev/null
cp -r "$b/lost" "$b/recovered-ru"
cli_in ru batch --data "$data" "$r/group-more.csv" --out "$b/recovered-ru" --first-code 500 >/dev/null 2>&1
# A reissue from a ZIP that also holds what no folder can ("..", a bomb, left
# out) and a file named __proto__, which is kept like any other.
cp -r "$b/utf8-found" "$b/reissue-hostile"
printf 'kept\n' | tee "$b/reissue-hostile/__proto__" >"$b/reissue-hostile/hasOwnProperty"
batch "$r/group-more.csv" --out "$b/reissue-hostile" --first-code 500

# verify cases (a name led by "absent": some of the register hand nothing
# in): name|folder|register (chosen in its own field with the
# checksums beside it) or "-"|sheets ... ("zip": the whole folder as one
# ZIP, its register inside too, a file like any other)|quest-cli's report|the page's
# language; quest-cli's report of the
# same files in the same order is what the page's table must hold. One
# sheet has a line doctored; another its surname respelled (Ёлкин as Елкин),
# which only the register tells; the roster is no sheet at all.
v=$work/verify
mkdir -p "$v/with" "$v/without"
for folder in with without; do
  cp "$b/utf8-found/"*.txt "$v/$folder/"
  LC_ALL=C sed '6s/\xa8/\xc5/' "$b/utf8-found/03-Ёлкин.txt" >"$v/$folder/respelled.txt"
  LC_ALL=C sed '13s/:/;/' "$b/utf8-found/02-Петрова-Водкина.txt" >"$v/$folder/doctored.txt"
  cp "$r/list.txt" "$v/$folder/list.txt"
done
cp "$b/utf8-found/register.csv" "$b/utf8-found/reference-files.sha256" "$v/with/"
sheets='01-Иванов.txt 02-Петрова-Водкина.txt doctored.txt respelled.txt list.txt'
intel_sheets='01-Иванов.txt 02-Петрова-Водкина.txt 03-Ёлкин.txt'
(cd "$b/intel" && cli_in en verify --data "$data" --register register.csv $intel_sheets >"$v/intel.out")
mkdir "$v/intel-alone"
cp "$b/intel/"*.txt "$v/intel-alone/"
(cd "$v/intel-alone" && cli_in en verify --data "$data" $intel_sheets >"$v/intel-without.out")
cat >"$work/verifies" <<CASES
with|$v/with|register.csv|$sheets|$v/with.out
without|$v/without|-|$sheets|$v/without.out
russian|$v/with|register.csv|$sheets|$v/russian.out|ru
zip|$v/with|register.csv|zip|$v/zip.out
absent|$v/with|register.csv|01-Иванов.txt|$v/absent.out
intel|$b/intel|register.csv|$intel_sheets|$v/intel.out
intel-without|$v/intel-alone|-|$intel_sheets|$v/intel-without.out
CASES
(cd "$v/with" && cli_in en verify --data "$data" --register register.csv 01-Иванов.txt >"$v/absent.out" || true)
(cd "$v/with" && cli_in en verify --data "$data" --register register.csv * >"$v/zip.out" || true)
(cd "$v/with" && cli_in en verify --data "$data" --register register.csv $sheets >"$v/with.out" || true)
(cd "$v/without" && cli_in en verify --data "$data" $sheets >"$v/without.out" || true)
(cd "$v/with" && cli_in ru verify --data "$data" --register register.csv $sheets >"$v/russian.out" || true)

# Hostile handed-in files (tests/web/teacher.mjs builds the ZIPs): the
# group's sheets and register; Иванов's sheet handed in by Петров, the
# surname changed, with a forged register giving Петров Иванов's code; what
# quest-cli verify says of it with the teacher's register and without one.
h=$work/hostile
mkdir -p "$h/forged" "$h/alone"
cp "$b/utf8-found/"* "$v/with/doctored.txt" "$h/"
ivanov=$(printf 'Иванов' | iconv -f UTF-8 -t WINDOWS-1251)
petrov=$(printf 'Петров' | iconv -f UTF-8 -t WINDOWS-1251)
LC_ALL=C sed "6s/$ivanov/$petrov/" "$b/utf8-found/01-Иванов.txt" >"$h/alone/Petrov.txt"
grep -q "$petrov" "$h/alone/Petrov.txt"
{ head -n 1 "$b/utf8-found/register.csv"; printf '1,2,Петров,100,01-Петров.txt,1,41\n'; } >"$h/forged/register.csv"
(cd "$h/alone" && cli_in en verify --data "$data" --register ../register.csv Petrov.txt >"$h/petrov-with.out" || true)
(cd "$h/alone" && cli_in en verify --data "$data" Petrov.txt >"$h/petrov-without.out" || true)
grep -q DIFFERS "$h/petrov-with.out"

# The group's print: a batch of five, one with a surname that makes the
# sheet's longest line, printed by the page and by quest-cli print.
p=$work/print
mkdir "$p"
long=$(printf 'Константинопольская-Водкина%.0s' 1 2 3 4)
printf 'Иванов\r\nПетрова-Водкина\r\n%s\r\nЁлкин\r\nО'"'"'Коннор\r\n' "$long" >"$p/group.txt"
batch "$p/group.txt" --out "$p/expected" --first-code 700
cli_in en print --out "$p/cli.pdf" "$p/expected/"0*.txt >/dev/null

node tests/web/teacher.mjs "$build/page" "$work/batches" "$work/verifies" "$h" "$p"

# Workbooks as rosters and registers: the fixtures' table against quest-cli,
# and hostile workbooks made by the test.
node tests/web/workbook.mjs "$build/page" "$cli" "$data" tests/fixtures/workbooks

# Both pages with the keyboard alone: the student's sheet and the group's
# ZIP held to quest-cli's.
cli_in en issue --data "$data" --surname 'Дьячкова' --code 4711 --out "$work/keyboard.txt" >/dev/null
node tests/web/keyboard.mjs "$build/page" "$work/keyboard.txt" 'Дьячкова' 4711 "$r/group.csv" "$b/utf8-found"
