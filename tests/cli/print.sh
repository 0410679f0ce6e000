#!/usr/bin/env bash
# quest-cli print and batch --pdf as a teacher runs them, with no display:
# exit codes, what the messages name, and what is left on disk.
# Usage: print.sh QUEST_CLI SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
CLI=$1
SOURCE_DIR=$2
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"
export LC_ALL=C.UTF-8
cp "$SOURCE_DIR"/data/massiv1.txt "$SOURCE_DIR"/data/massiv2.txt "$SOURCE_DIR"/data/massiv3.txt \
  "$SOURCE_DIR"/data/gorod.txt .
cp "$SOURCE_DIR"/tests/fixtures/sheet-23-ivanov.txt golden.txt

pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

run print --help
expect_status 0 "print --help"
for option in --out --force --strict; do grep -q -- "$option" .out || fail "print --help lacks $option"; done
run print golden.txt
expect_status 2 "print without --out"
grep -q -- "--out" .err || fail "no word on the missing --out"

# A sheet, something else, and the sheet again: two pages, exit 2, the other named.
printf 'line,surname,code\r\n1,Иванов,23\r\n' >list.csv
run print golden.txt list.csv golden.txt --out two.pdf
expect_status 2 "print with a file that is not a sheet"
[ "$(pages two.pdf)" = 2 ] || fail "two.pdf has $(pages two.pdf) pages"
grep -qx "quest-cli: list.csv: not a task sheet: no surname on line 6 and code on line 47" .err ||
  fail "the refused file is not named"
grep -qx "two.pdf: 2 pages" .out || fail "no word on the pages written"

# --strict: nothing written.
run print golden.txt list.csv --out strict.pdf --strict
expect_status 2 "print --strict"
[ ! -e strict.pdf ] || fail "--strict wrote a PDF"
grep -q "strict.pdf: not written" .err || fail "no word that nothing was written"

# No overwriting without --force; nothing left behind either way.
run print golden.txt --out two.pdf
expect_status 1 "print over an existing PDF"
grep -q "two.pdf: already exists (--force replaces it)" .err || fail "no word on the existing PDF"
[ "$(pages two.pdf)" = 2 ] || fail "two.pdf was touched"
run print golden.txt --out two.pdf --force
expect_status 0 "print --force"
[ "$(pages two.pdf)" = 1 ] || fail "--force did not replace two.pdf"

# A sheet re-saved as UTF-16 (Notepad's "Unicode") prints as the sheet it is.
{ printf '\xFF\xFE'; iconv -f WINDOWS-1251 -t UTF-16LE golden.txt; } >unicode.txt
run print unicode.txt --out unicode.pdf
expect_status 0 "print a sheet re-saved as UTF-16"
pdftotext -layout unicode.pdf - | grep -q "выдано студенту 4 курса  Иванов" || fail "the UTF-16 sheet is not printed as its text"

# Coordinates that are not numbers: the page without the plan, and a warning.
iconv -f WINDOWS-1251 -t UTF-8 golden.txt | sed '14s/ 500 / 5O0 /' >bad.txt
run print bad.txt --out bad.pdf
expect_status 0 "print a sheet with a bad cell"
grep -qx 'quest-cli: warning: bad.txt: line 14: cell 3, "5O0", is not a number; its page has no plan' .err ||
  fail "no warning naming the sheet and line"
[ "$(pages bad.pdf)" = 1 ] || fail "bad.pdf has $(pages bad.pdf) pages"

# Cells edited to do harm: a coordinate whose scale would overflow (print
# once ran on for ever at 100 % CPU), and control bytes that would clear the
# screen and set the title, or a NUL that would cut the message short. The
# page goes without its plan, print ends, and the warning holds the cell as
# verify shows such bytes, with no control byte of its own.
huge=17$(printf '%0307d' 0)
cells=("$huge" '\x1b[2J\x1b]0;owned\x07' '5\x0000')
shown=("\"$huge\", is more than 1000000 away from 0, too far to draw"
  '"\x1B[2J\x1B]0;owned\x07", is not a number'
  '"5\x0000", is not a number')
for i in "${!cells[@]}"; do
  iconv -f WINDOWS-1251 -t UTF-8 golden.txt | sed "14s/ 500 / ${cells[i]} /" >hostile.txt
  rm -f hostile.pdf
  set +e
  timeout 20 "$CLI" print hostile.txt --out hostile.pdf >.out 2>.err
  STATUS=$?
  set -e
  [ "$STATUS" -ne 124 ] || fail "print hangs on the cell ${shown[i]}"
  expect_status 0 "print a sheet with the cell ${shown[i]}"
  grep -qxF "quest-cli: warning: hostile.txt: line 14: cell 3, ${shown[i]}; its page has no plan" .err ||
    fail "no printable warning for the cell ${shown[i]}"
  ! tr -d '\n' <.err | LC_ALL=C grep -aq '[[:cntrl:]]' || fail "a control byte on stderr for ${shown[i]}"
  [ "$(pages hostile.pdf)" = 1 ] || fail "hostile.pdf has $(pages hostile.pdf) pages"
  [ -z "$(ls -A | grep '^\.hostile')" ] || fail "print left $(ls -A | grep '^\.hostile')"
done

# Without the font (fontconfig told of an empty font folder): exit 1, the
# package named, no PDF and no temporary file left.
mkdir nofonts
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/nofonts</dir><cachedir>%s/fc-cache</cachedir></fontconfig>\n' \
  "$W" "$W" >fonts.conf
before=$(ls -A | sort)
set +e
FONTCONFIG_FILE="$W/fonts.conf" "$CLI" print golden.txt --out nofont.pdf >.out 2>.err
STATUS=$?
set -e
expect_status 1 "print without the font"
grep -q "DejaVu Sans Mono is not installed (Debian package fonts-dejavu-core)" .err || fail "no word on the font"
[ "$(ls -A | grep -v '^fc-cache$' | sort)" = "$before" ] || fail "print without the font left files: $(ls -A)"

# batch --pdf: the group's PDF beside the register, in roster order.
printf 'Иванов\nПетров\nСидорова\n' >group.txt
run batch group.txt --first-code 23 --pdf
expect_status 0 "batch --pdf"
[ "$(pages group/sheets.pdf)" = 3 ] || fail "group/sheets.pdf has $(pages group/sheets.pdf) pages"
grep -qx "PDF group/sheets.pdf" .out || fail "batch does not name its PDF"
pdftotext -layout -f 3 -l 3 group/sheets.pdf - | sed -n 6p | grep -qx "выдано студенту 4 курса  Сидорова" ||
  fail "page 3 is not Сидорова's sheet"
# A student added without --pdf: the PDF left is said to be out of date;
# with --pdf it is written again, and --renumber --pdf needs no --force.
printf 'Иванов\nАбрамов\nПетров\nСидорова\n' >group.txt
run batch group.txt
expect_status 0 "batch with a student added"
grep -qx "quest-cli: warning: group/sheets.pdf no longer shows the sheets as they are now (made before they changed); --pdf writes it again" .err ||
  fail "no word on the PDF out of date"
run batch group.txt
grep -q "sheets.pdf" .err && fail "the PDF is said to be out of date when no sheet changed"
run batch group.txt --pdf
expect_status 0 "batch --pdf into its own folder"
[ "$(pages group/sheets.pdf)" = 4 ] || fail "group/sheets.pdf has $(pages group/sheets.pdf) pages, not 4"
run batch group.txt --renumber --pdf
expect_status 0 "batch --renumber --pdf"
pdftotext -layout -f 2 -l 2 group/sheets.pdf - | sed -n 6p | grep -qx "выдано студенту 4 курса  Абрамов" ||
  fail "page 2 is not Абрамов's sheet"
echo "quest-cli print: all checks passed"
