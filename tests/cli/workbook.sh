#!/usr/bin/env bash
# quest-cli given rosters and registers as workbooks: Calc's .xlsx and .ods of
# a group's list issue the same sheets and register as its CSV, byte for
# byte; a register saved back as a workbook is checked against as the
# register it was; files it cannot read are refused with what to do, in
# both languages, with exit code 2.
# Usage: workbook.sh QUEST_CLI SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
CLI=$1
SOURCE_DIR=$2
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"
export LC_ALL=C.UTF-8
DATA="$SOURCE_DIR/data"
BOOKS="$SOURCE_DIR/tests/fixtures/workbooks"

run batch "$BOOKS/group-expected.csv" --data "$DATA" --first-code 500 --out csv
expect_status 0 "batch of the CSV"
# The fixtures' table, which the teacher's page's test reads too: each
# roster workbook issues the files its CSV does; each register workbook
# checks the sheets as its CSV does.
n=0
while IFS='|' read -r kind book sheet csv; do
  case "$kind" in roster | register) ;; *) continue ;; esac
  n=$((n + 1))
  if [ "$kind" = register ]; then
    run verify csv/*.txt --data "$DATA" --register "$BOOKS/$csv"
    expect_status 0 "verify against $csv"
    sed "s|$BOOKS/$csv|REGISTER|g" .out >by-csv
    run verify csv/*.txt --data "$DATA" --register "$BOOKS/$book"
    expect_status 0 "verify against $book"
    [ "$(sed "s|$BOOKS/$book|REGISTER|g" .out)" = "$(cat by-csv)" ] || fail "verify says otherwise with $book"
    continue
  fi
  run batch "$BOOKS/$csv" --data "$DATA" --first-code 500 --out "from-csv-$n"
  expect_status 0 "batch of $csv"
  run batch "$BOOKS/$book" ${sheet:+--sheet "$sheet"} --data "$DATA" --first-code 500 --out "from-book-$n"
  expect_status 0 "batch of $book $sheet"
  diff -r "from-csv-$n" "from-book-$n" >/dev/null || fail "$book $sheet gives other files than $csv"
done <"$BOOKS/cases.txt"
[ "$n" -ge 10 ] || fail "only $n cases in cases.txt"
[ "$(sed -n 2p csv/register.csv | tr -d '\r')" = "1,4,Иванов,500,01-Иванов.txt,Иван,00123" ] || fail "the register's first row"
# Dates and times with month and day names, and a workbook counting its
# days from 1904: the files of Calc's CSV of them, under any locale.
for book in formats dates1904; do
  run batch "$BOOKS/$book-shown.csv" --data "$DATA" --first-code 70 --out "$book-csv"
  expect_status 0 "batch of $book-shown.csv"
  for locale in C.UTF-8 ru_RU.UTF-8; do
    LC_ALL=$locale run batch "$BOOKS/$book.xlsx" --data "$DATA" --first-code 70 --out "$book-$locale"
    expect_status 0 "batch of $book.xlsx under $locale"
    diff -r "$book-csv" "$book-$locale" >/dev/null || fail "$book.xlsx under $locale gives other files than its CSV"
  done
done

# A sheet chosen that a text roster does not have.
run batch "$BOOKS/group-expected.csv" --data "$DATA" --sheet 2 --out none
expect_status 2 "--sheet with a CSV"
[ ! -e none ] || fail "a folder made for a refused roster"

# The register saved as a workbook checks the sheets as the CSV does.
python3 - csv/register.csv register.xlsx <<'PY'
import sys, zipfile, csv
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig")))
def cell(ref, text):
    text = text.replace("&", "&amp;").replace("<", "&lt;")
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'
sheet = "".join(
    f'<row r="{r + 1}">' + "".join(cell(chr(65 + c) + str(r + 1), t) for c, t in enumerate(row)) + "</row>"
    for r, row in enumerate(rows))
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="register" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels",
               '<Relationships><Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", f"<worksheet><sheetData>{sheet}</sheetData></worksheet>")
PY
run verify csv/*.txt --data "$DATA" --register csv/register.csv
expect_status 0 "verify against the CSV register"
cp .out by-csv
run verify csv/*.txt --data "$DATA" --register register.xlsx
expect_status 0 "verify against the register saved as .xlsx"
[ "$(sed 's/register\.xlsx/register.csv/; s|csv/register\.csv|register.csv|' .out)" = \
  "$(sed 's|csv/register\.csv|register.csv|' by-csv)" ] || fail "verify says otherwise with the .xlsx register"

# A batch into a folder whose register was saved as a workbook in its place
# reissues by it and writes the same register.csv again.
cp -r csv saved
rm saved/register.csv
cp register.xlsx saved/
run batch "$BOOKS/group-expected.csv" --data "$DATA" --out saved
expect_status 0 "reissue by register.xlsx"
grep -qF "the register read from saved/register.xlsx, written again as saved/register.csv" .out ||
  fail "the reissue does not say where the register came from"
cmp csv/register.csv saved/register.csv || fail "the register written again differs"
grep -q "^  4 were there as their codes give them" .out || fail "the reissue did not keep the sheets"

# Files that are spreadsheets of other kinds, each named for what it is.
printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' >old.xls
head -c 600 /dev/zero >>old.xls
python3 -c '
import zipfile
with zipfile.ZipFile("book.numbers", "w") as z:
    z.writestr("Index/Document.iwa", "x")
with zipfile.ZipFile("other.zip", "w") as z:
    z.writestr("readme.txt", "x")
' 
while IFS='|' read -r file english russian; do
  run batch "$file" --data "$DATA" --out refused
  expect_status 2 "batch $file"
  grep -qF "$english" .err || fail "$file: no \"$english\""
  grep -qF "open it in Calc or Excel and save it as .xlsx or CSV (UTF-8)" .err ||
    [ "$file" = book.numbers ] || fail "$file: no way forward"
  set +e
  LANGUAGE= LC_ALL=ru_RU.UTF-8 "$CLI" batch "$file" --data "$DATA" --out refused >.out 2>.err
  STATUS=$?
  set -e
  expect_status 2 "batch $file in Russian"
  grep -qF "$russian" .err || fail "$file: no \"$russian\" in Russian"
  [ ! -e refused ] || fail "$file: a folder made"
done <<'CASES'
old.xls|an old binary Excel workbook (.xls)|старая двоичная книга Excel (.xls), такие не читаются; откройте в Calc или Excel и сохраните как .xlsx или CSV (UTF-8)
other.zip|a ZIP archive, not a workbook (.xlsx or .ods)|ZIP-архив, а не книга (.xlsx или .ods); откройте в Calc или Excel и сохраните как .xlsx или CSV (UTF-8)
book.numbers|a Numbers spreadsheet|таблица Numbers
CASES
echo "workbooks: all checks passed"
