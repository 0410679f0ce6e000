#!/usr/bin/env bash
# quest-cli as a teacher runs it, with no display: a group's roster, the
# check of handed-in sheets, the prompt, and the mistakes a user makes.
# Usage: process.sh QUEST_CLI SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
CLI=$1
BUILT=$1
SOURCE_DIR=$2
W=$(mktemp -d)
trap 'chmod -R u+w "$W"; rm -rf "$W"' EXIT
cd "$W"
export LC_ALL=C.UTF-8
# Copies of the reference files and the program: the source and build trees
# may lie in folders that the ordinary user of one test cannot enter.
mkdir data
cp "$SOURCE_DIR"/data/massiv1.txt "$SOURCE_DIR"/data/massiv2.txt "$SOURCE_DIR"/data/massiv3.txt \
  "$SOURCE_DIR"/data/gorod.txt data/
chmod 755 data
chmod 644 data/*
DATA="$W/data"
# In a bin/ of its own: beside it, no catalogues and no samples.
mkdir bin
cp "$CLI" bin/quest-cli
chmod 755 bin bin/quest-cli
CLI="$W/bin/quest-cli"

# Every command explains itself.
for command in issue ask batch verify check; do
  run "$command" --help
  expect_status 0 "$command --help"
  grep -q -- "--data" .out || fail "$command --help lacks --data"
done
run issue --code 23
expect_status 2 "issue without --surname"
grep -q -- "--surname" .err || fail "no word on the missing --surname"

# A group of 30 in a UTF-8 roster with a BOM, CR LF, blank lines and namesakes.
surnames=(Иванов Петров Сидорова Иванов Кузнецов Смирнова Попов Васильев Петров Соколова
          Михайлов Новиков Фёдоров Морозова Волков Алексеев Лебедев Семёнова Егоров Павлов
          Козлов Степанова Николаев Орлова Андреев Макаров Никитин Захарова Зайцев Иванов)
{
  printf '\xEF\xBB\xBF'
  for i in "${!surnames[@]}"; do
    printf '%s\r\n' "${surnames[$i]}"
    if [ $((i % 8)) -eq 3 ]; then printf '\r\n'; fi
  done
} >group.txt
run batch group.txt --data "$DATA" --out sheets
expect_status 0 "batch"
# Namesakes are named with their lines and their sheets when first issued.
grep -qx "quest-cli: warning: namesakes: Иванов on lines 1, 4, 34 of the roster, sheets 01-Иванов.txt, 04-Иванов.txt and 30-Иванов.txt; each gets a sheet and a code of their own, but only their order tells them apart: a column of their first names (\"Имя\") keeps their codes apart should the roster be sorted anew" .err ||
  fail "no word on the namesakes"
[ "$(find sheets -name '*.txt' | wc -l)" -eq 30 ] || fail "not 30 sheets: $(ls sheets)"
[ -f sheets/register.csv ] || fail "no register"
# The register: a BOM, a header and 30 rows, in roster order, with 30 different codes.
rows=$(tail -n +2 sheets/register.csv | tr -d '\r')
[ "$(echo "$rows" | wc -l)" -eq 30 ] || fail "register rows: $(echo "$rows" | wc -l)"
[ "$(echo "$rows" | cut -d, -f4 | sort -u | wc -l)" -eq 30 ] || fail "codes are not all different"
echo "$rows" | cut -d, -f4 | grep -qvE '^[0-9]{1,7}$' && fail "a code that is not 1 to 7 digits"
[ "$(echo "$rows" | cut -d, -f3 | tr '\n' ' ')" = "${surnames[*]} " ] || fail "register out of roster order"
[ "$(echo "$rows" | cut -d, -f5)" = "$(cd sheets && ls -1 -- *.txt | LC_ALL=C sort)" ] ||
  fail "file names do not sort in roster order"
[ "$(echo "$rows" | head -n 5 | cut -d, -f2 | tr '\n' ' ')" = "1 2 3 4 6 " ] || fail "roster line numbers"
# The column № is the sheet file's number, the student's place: the blank
# lines take none.
[ "$(echo "$rows" | cut -d, -f1)" = "$(seq 1 30)" ] || fail "the students' places"
echo "$rows" | while IFS=, read -r place line surname code file; do
  [ "$file" = "$(printf '%02d' "$place")-$surname.txt" ] || fail "register row $place names the file $file"
done
[ "$(head -n 1 sheets/register.csv)" = $'\xEF\xBB\xBF№,line,surname,code,file\r' ] || fail "register header"
# The reference files' checksums once, beside the register, as sha256sum writes
# and checks them; the fingerprint is their SHA-256.
fingerprint=$(cd "$DATA" && sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt | sha256sum | cut -d' ' -f1)
(cd "$DATA" && sha256sum --quiet --strict -c "$W/sheets/reference-files.sha256") || fail "the checksums do not check"
[ "$(sha256sum <sheets/reference-files.sha256 | cut -d' ' -f1)" = "$fingerprint" ] || fail "register fingerprint"
# Each sheet carries its student's surname and code, in Windows-1251.
line6=$(iconv -f WINDOWS-1251 -t UTF-8 sheets/13-Фёдоров.txt | sed -n 6p | tr -d '\r')
[ "$line6" = "выдано студенту 4 курса  Фёдоров" ] || fail "sheet 13 line 6: $line6"

run verify sheets/*.txt --data "$DATA"
expect_status 0 "verify of untouched sheets"
[ "$(grep -c ': matches (' .out)" -eq 30 ] || fail "not 30 matches"
[ "$(tail -n 1 .out)" = "30 of 30 match" ] || fail "no closing count after 30 sheets"
grep -qx "reference files in $DATA: SHA-256 $fingerprint" .out || fail "verify does not print the fingerprint"

# Against the register: a copied sheet with its surname changed matches its
# code's variant, but not the register; a sheet from elsewhere is not in it.
run verify sheets/*.txt --data "$DATA" --register sheets/register.csv
expect_status 0 "verify of untouched sheets with the register"
grep -q "no sheet among these" .out && fail "verify with the register misses a sheet"
petrov_code=$(sed -n 3p sheets/register.csv | cut -d, -f4)
iconv -f WINDOWS-1251 -t UTF-8 sheets/02-Петров.txt | sed '6s/Петров/Сидоров/' | iconv -f UTF-8 -t WINDOWS-1251 >copied.txt
run issue --surname Иванов --code 23 --data "$DATA" --out elsewhere.txt
run verify copied.txt elsewhere.txt --data "$DATA"
expect_status 0 "verify of the copied sheet without the register"
[ "$(grep -c ': matches (.*); the surname is not checked: no --register given and no register.csv in the current folder$' .out)" -eq 2 ] ||
  fail "verify without a register does not say on each verdict that the surname went unchecked"
# What lies among the handed-in sheets is the students': a register beside
# them is never used, even a true copy, and is told of once, with how to
# name it if it is the teacher's.
mkdir handed
cp sheets/register.csv sheets/reference-files.sha256 copied.txt handed/
cp copied.txt handed/copied2.txt
run verify handed/copied.txt handed/copied2.txt --data "$DATA"
expect_status 0 "verify of copied sheets beside a register nobody named"
[ "$(grep -c "^quest-cli: warning: handed/register.csv lies among the handed-in sheets and is not used: a student may have put it there; if it is your register, name it: --register handed/register.csv$" .err)" -eq 1 ] ||
  fail "the register beside the sheets is not told of once"
grep -q "register handed/register.csv" .out && fail "the register beside the sheets is used"
[ "$(grep -c ': matches (Сидоров, .*); the surname is not checked: ' .out)" -eq 2 ] ||
  fail "the copies beside a register nobody named are not called unchecked"
# The register of the current folder is the teacher's: it is used, and said to be.
(cd handed && "$CLI" verify ../copied.txt --data "$DATA" >../.out 2>../.err) && STATUS=0 || STATUS=$?
expect_status 1 "verify of the copied sheet from the register's folder"
grep -qx "register register.csv, in the current folder: the surnames and codes are checked against it (--register names another)" .out ||
  fail "the register of the current folder is not named"
grep -qx "  the register gives the code $petrov_code to the surname Петров (line 2), not Сидоров" .out ||
  fail "the register of the current folder is not used"
grep -q "surname is not checked" .out && fail "a surname checked against a register is called unchecked"
# A student's forged register beside the sheets never beats the teacher's:
# standing in the batch folder, the forged one is not even looked at.
mkdir forged
iconv -f WINDOWS-1251 -t UTF-8 sheets/01-Иванов.txt | sed '6s/Иванов/Петров/' | iconv -f UTF-8 -t WINDOWS-1251 >forged/Petrov.txt
ivanov_code=$(sed -n 2p sheets/register.csv | cut -d, -f4)
printf '\xEF\xBB\xBF№,line,surname,code,file\r\n1,1,Петров,%s,01-Петров.txt\r\n' "$ivanov_code" >forged/register.csv
(cd sheets && "$CLI" verify ../forged/Petrov.txt --data "$DATA" >../.out 2>../.err) && STATUS=0 || STATUS=$?
expect_status 1 "verify of a forged sheet beside a forged register"
grep -qx "../forged/Petrov.txt: DIFFERS (Петров, code $ivanov_code)" .out || fail "the forged sheet passes"
grep -qx "  the register gives the code $ivanov_code to the surname Иванов (line 1), not Петров" .out ||
  fail "the teacher's register is not the one used"
# A register named or in the current folder that cannot be read is an error,
# never a check quietly left out; one beside the sheets is not read at all.
printf 'junk\r\n' >handed/register.csv
run verify handed/copied.txt --data "$DATA"
expect_status 0 "verify beside an unreadable register nobody named"
grep -q "handed/register.csv lies among the handed-in sheets and is not used" .err || fail "the junk register is not told of"
mkdir junk
printf 'junk\r\n' >junk/register.csv
(cd junk && "$CLI" verify ../copied.txt --data "$DATA" >../.out 2>../.err) && STATUS=0 || STATUS=$?
expect_status 2 "verify in a folder whose register cannot be read"
grep -qx "quest-cli: register.csv: not a register of quest-cli: its first row does not name the four columns line, surname, code and file (a register.csv in the current folder is taken for the teacher's register; --register names another)" .err ||
  fail "the unreadable register of the current folder is not an error"
grep -q "matches" .out && fail "a sheet matched without the register of the current folder"
run verify copied.txt --data "$DATA" --register junk/register.csv
expect_status 2 "verify with an unreadable --register"
grep -qx "quest-cli: junk/register.csv: not a register of quest-cli: its first row does not name the four columns line, surname, code and file" .err ||
  fail "the unreadable --register is not named"
mkdir junk/register.csv.d && run verify copied.txt --data "$DATA" --register junk/register.csv.d
expect_status 2 "verify with a folder for --register"
grep -qx "quest-cli: junk/register.csv.d: is a folder, not a register" .err || fail "a folder given as --register"
run verify copied.txt elsewhere.txt sheets/01-Иванов.txt --data "$DATA" --register sheets/register.csv
expect_status 1 "verify of the copied sheet with the register"
grep -qx "copied.txt: DIFFERS (Сидоров, code $petrov_code)" .out || fail "the copied sheet is not named"
grep -qx "  the register gives the code $petrov_code to the surname Петров (line 2), not Сидоров" .out ||
  fail "the register's student is not named"
grep -qx "  not in the register: no row holds the code 23" .out || fail "the sheet from elsewhere is not named"
grep -qx "29 students of the register sheets/register.csv have no sheet among these:" .out ||
  fail "the students without a sheet are not counted"
# One a line, in register order, after their count.
[ "$(sed -n '/have no sheet among these:$/,$p' .out | sed -n '2,30p' | grep -cE '^  [^ ].*, line [0-9]+$')" -eq 29 ] ||
  fail "the students without a sheet are not one a line"
sed -n '/have no sheet among these:$/{n;p}' .out | grep -qx "  Петров, line 2" || fail "the first student without a sheet"
[ "$(tail -n 1 .out)" = "1 of 3 matches, 2 differ" ] || fail "no closing count after 3 sheets"
# A sheet an editor re-saved as UTF-8 with LF line ends is compared by its text.
iconv -f WINDOWS-1251 -t UTF-8 sheets/01-Иванов.txt | tr -d '\r' >resaved-sheet.txt
run verify resaved-sheet.txt --data "$DATA" --register sheets/register.csv
expect_status 0 "verify of a re-saved sheet"
grep -qx "resaved-sheet.txt: matches (Иванов, code [0-9]*); re-saved as UTF-8, with LF line ends; the text is the same" .out ||
  fail "verify does not say how the sheet was re-saved"

# One digit of one sheet changed: the house count on line 34.
sheet="sheets/17-Лебедев.txt"
before=$(sed -n 34p "$sheet" | tr -d '\r' | grep -oE '[0-9]+$')
after=$(( before == 99 ? 98 : before + 1 ))
sed -i "34s/$before\r\$/$after\r/" "$sheet"
run verify sheets/*.txt --data "$DATA"
expect_status 1 "verify after an edit"
grep -qx "$sheet: DIFFERS (Лебедев, code [0-9]*)" .out || fail "the edited sheet is not named"
grep -qx "  line 34 expected: \".*:  $before\"" .out || fail "line 34 expected value not shown"
grep -qx "  line 34 found:    \".*:  $after\"" .out || fail "line 34 found value not shown"
[ "$(grep -c ': matches (' .out)" -eq 29 ] || fail "the other 29 do not match"
[ "$(tail -n 1 .out)" = "29 of 30 match, 1 differs" ] || fail "no closing count after an edit"
# A line deleted: the surname and the code are found all the same, and the
# missing line is named, not every line after it.
sed '9d' sheets/01-Иванов.txt >deleted-line.txt
run verify deleted-line.txt --data "$DATA"
expect_status 1 "verify of a sheet with a line deleted"
grep -qx "  50 lines instead of 51: line 9 is missing" .out || fail "the deleted line is not named"
[ "$(grep -c '^  line [0-9]* ' .out)" -eq 1 ] || fail "lines after the deleted one are called changed"
run verify sheets/register.csv sheets/01-Иванов.txt nowhere.txt --data "$DATA"
expect_status 2 "verify of the register"
grep -q "sheets/register.csv: not a task sheet" .out || fail "register not called a non-sheet"
[ "$(tail -n 1 .out)" = "1 of 3 matches, 1 is not a task sheet, 1 could not be read" ] ||
  fail "no closing count of the sheets not checked"
# A folder stands for its sheets: its *.txt files in the order of their
# names, not those in folders within it; the students without a sheet are
# counted over all of them, whatever their number.
mkdir -p folder/inner folder/dir.txt
cp sheets/0[1-5]-*.txt folder/
cp sheets/06-*.txt folder/inner/
cp sheets/07-*.txt folder/.hidden.txt
cp sheets/08-*.txt "folder/LAST.TXT"
run verify folder --data "$DATA" --register sheets/register.csv
expect_status 0 "verify of a folder"
grep -qx "folder: a folder, its 6 files named \*.txt are checked in the order of their names (not those in folders within it)" .out ||
  fail "verify does not say what of the folder it checks"
[ "$(grep ': matches (' .out | sed 's/: matches (.*//' | tr '\n' ' ')" = "$(printf '%s ' folder/0[1-5]-*.txt folder/LAST.TXT)" ] ||
  fail "the sheets of the folder are not checked in the order of their names: $(grep -c ': matches (' .out)"
grep -qx "24 students of the register sheets/register.csv have no sheet among these:" .out ||
  fail "the students without a sheet are not counted over the folder"
[ "$(tail -n 1 .out)" = "6 of 6 match" ] || fail "no closing count over the folder"
run verify folder/inner folder/01-Иванов.txt --data "$DATA" --register sheets/register.csv
expect_status 0 "verify of a folder and a sheet"
[ "$(tail -n 1 .out)" = "2 of 2 match" ] || fail "a folder and a sheet are not checked together"
mkdir empty-folder
run verify empty-folder --data "$DATA"
expect_status 2 "verify of a folder without sheets"
grep -qx "empty-folder: a folder, its 0 files named \*.txt are checked in the order of their names (not those in folders within it)" .out ||
  fail "the empty folder is not told of"
# Notepad's "Unicode" re-save is a re-saved sheet like a UTF-8 one.
{ printf '\xFF\xFE'; iconv -f WINDOWS-1251 -t UTF-16LE sheets/01-Иванов.txt; } >unicode.txt
run verify unicode.txt --data "$DATA" --register sheets/register.csv
expect_status 0 "verify of a sheet re-saved as UTF-16"
grep -qx "unicode.txt: matches (Иванов, code [0-9]*); re-saved as UTF-16 (little-endian, Notepad's \"Unicode\"); the text is the same" .out ||
  fail "the UTF-16 sheet is not recognised"
# Invisible tag characters inside the surname are never dropped on the way
# to Windows-1251: the sheet differs, and they are shown.
iconv -f WINDOWS-1251 -t UTF-8 sheets/01-Иванов.txt | sed $'6s/Иванов/Ив\U000E0041\U000E0042анов/' >tagged.txt
run verify tagged.txt --data "$DATA" --register sheets/register.csv
expect_status 1 "verify of a sheet with tag characters"
grep -qx "tagged.txt: DIFFERS (Ив<U+E0041><U+E0042>анов, code [0-9]*)" .out || fail "the tag characters pass unseen"
grep -qx "  re-saved as UTF-8, with characters that Windows-1251 lacks and no sheet holds: <U+E0041>, <U+E0042>" .out ||
  fail "the characters Windows-1251 lacks are not named"

# A sheet is a text file: issue refuses to write one under a PDF's name and
# says what makes the PDF. A folder of that name is still a folder.
for out in lost.pdf LOST.Pdf; do
  run issue --surname Иванов --code 23 --data "$DATA" --out "$out"
  expect_status 2 "issue --out $out"
  grep -qxF "quest-cli: --out $out: a task sheet is a text file, not a PDF; write the sheet to a .txt file, then make its PDF with: quest-cli print SHEET --out $out" .err ||
    fail "no word on the PDF name $out"
  [ ! -e "$out" ] || fail "a text sheet written as $out"
done
mkdir box.pdf
run issue --surname Иванов --code 23 --data "$DATA" --out box.pdf
expect_status 0 "issue into a folder named box.pdf"
[ -f box.pdf/Курсовая.txt ] || fail "no sheet in the folder box.pdf"
# A mistyped command or option is named, with the one meant.
run verfy x
expect_status 2 "verfy x"
grep -qx "quest-cli: unknown command verfy; did you mean verify?" .err || fail "the mistyped command is not named"
run verify --bogus
expect_status 2 "verify --bogus without a sheet"
grep -qx "quest-cli: unknown option --bogus" .err || fail "the unknown option is not named before the missing sheet"
# A first line of NUL bytes, as a crash leaves it, is warned of.
mkdir nul-data && cp "$DATA"/*.txt nul-data/
{ head -c 40 /dev/zero; printf '\r\n'; cat "$DATA"/gorod.txt; } >nul-data/gorod.txt
run check --data nul-data
expect_status 1 "check of a file with NUL bytes"
grep -qx "  warning: NUL bytes (0x00) on line 1, which the window skips as blanks: no editor writes them, so the file was probably damaged (by a crash or a broken copy) and may have lost what stood there" .out ||
  fail "check says nothing of the NUL bytes"

# A spreadsheet's export: read as a plain list it is refused with its line;
# with the surname's column named, the other columns go into the register.
printf '\xEF\xBB\xBFФамилия;Имя;Группа\r\nИванов;Иван;ПИ-41\r\n"Петров";"Пётр; мл.";ПИ-41\r\n;;\r\nСидорова;Анна;ПИ-42\r\n' >export.csv
sed '1s/Фамилия/Кто/' export.csv >unnamed.csv
run batch unnamed.csv --data "$DATA" --out from-export
expect_status 1 "an export read as a plain list"
grep -qx "quest-cli: unnamed.csv: line 1, column 1: \"Кто;Имя;Группа\" holds ';' where a surname is expected; for a spreadsheet's export give the surname's column: --column N or --column NAME" .err ||
  fail "no word on the export read as a plain list"
[ ! -e from-export ] || fail "a folder for a refused roster"
# Its first row names the surname's column: taken without --column, and said.
run batch export.csv --data "$DATA" --out from-export
expect_status 0 "batch of an export"
grep -qx 'surnames from column 1 of export.csv, named "Фамилия" in its first row (--column chooses another)' .out ||
  fail "no word on the column found"
[ "$(tail -n +2 from-export/register.csv | tr -d '\r')" = "$(printf '1,2,Иванов,%s,01-Иванов.txt,Иван,ПИ-41\n2,3,Петров,%s,02-Петров.txt,Пётр; мл.,ПИ-41\n3,5,Сидорова,%s,03-Сидорова.txt,Анна,ПИ-42' \
  "$(sed -n 2p from-export/register.csv | cut -d, -f4)" "$(sed -n 3p from-export/register.csv | cut -d, -f4)" \
  "$(sed -n 4p from-export/register.csv | cut -d, -f4)")" ] || fail "the export's columns are not in the register"
[ "$(head -n 1 from-export/register.csv)" = $'\xEF\xBB\xBF№,line,surname,code,file,Имя,Группа\r' ] ||
  fail "the register's header lacks the export's columns"
# A folder an earlier version issued from the export, its sheets numbered by
# the spreadsheet's rows and its register without №: reissued, it keeps its
# numbers; --renumber numbers it by place from then on.
mkdir old-export
codes=($(tail -n +2 from-export/register.csv | cut -d, -f4))
cp from-export/reference-files.sha256 old-export/
cp from-export/01-Иванов.txt old-export/02-Иванов.txt
cp from-export/02-Петров.txt old-export/03-Петров.txt
cp from-export/03-Сидорова.txt old-export/05-Сидорова.txt
printf 'line,surname,code,file,Имя,Группа\r\n2,Иванов,%s,02-Иванов.txt,Иван,ПИ-41\r\n3,Петров,%s,03-Петров.txt,"Пётр; мл.",ПИ-41\r\n5,Сидорова,%s,05-Сидорова.txt,Анна,ПИ-42\r\n' \
  "${codes[@]}" >old-export/register.csv
run batch export.csv --data "$DATA" --out old-export
expect_status 0 "batch into a folder numbered by row"
[ "$(ls -1 old-export | LC_ALL=C sort | tr '\n' ' ')" = "02-Иванов.txt 03-Петров.txt 05-Сидорова.txt reference-files.sha256 register.csv " ] ||
  fail "a folder numbered by row was renumbered unasked: $(ls old-export)"
[ "$(head -n 1 old-export/register.csv)" = $'\xEF\xBB\xBFline,surname,code,file,Имя,Группа\r' ] ||
  fail "a register without № gained it unasked"
run batch export.csv --data "$DATA" --out old-export --renumber
expect_status 0 "batch --renumber into a folder numbered by row"
[ "$(ls -1 old-export | LC_ALL=C sort | tr '\n' ' ')" = "01-Иванов.txt 02-Петров.txt 03-Сидорова.txt reference-files.sha256 register.csv " ] ||
  fail "--renumber did not number the sheets by place: $(ls old-export)"
[ "$(tail -n +2 old-export/register.csv | tr -d '\r' | cut -d, -f1,2,4)" = "$(printf '1,2,%s\n2,3,%s\n3,5,%s' "${codes[@]}")" ] ||
  fail "--renumber changed a code or lost the rows: $(cat old-export/register.csv)"
run verify old-export/*.txt --data "$DATA" --register old-export/register.csv
expect_status 0 "verify after numbering by place"
# For Excel with a Russian locale, --separator ';': ';' between fields, a
# field holding ';' quoted, the columns' names the same in every locale (the
# built program, beside its catalogues).
LC_ALL=ru_RU.UTF-8 "$BUILT" batch export.csv --column Фамилия --data "$DATA" --out export-ru --first-code 7 \
  --separator ';' >.out 2>.err || fail "batch under ru_RU.UTF-8"
[ "$(tr -d '\r' <export-ru/register.csv)" = "$(printf '\xEF\xBB\xBF№;line;surname;code;file;Имя;Группа\n1;2;Иванов;7;01-Иванов.txt;Иван;ПИ-41\n2;3;Петров;8;02-Петров.txt;"Пётр; мл.";ПИ-41\n3;5;Сидорова;9;03-Сидорова.txt;Анна;ПИ-42')" ] ||
  fail "the register under ru_RU.UTF-8: $(cat export-ru/register.csv)"
run batch export.csv --column Фамилия --data "$DATA" --out export-tab --first-code 7 --separator tab
[ "$(sed -n 4p export-tab/register.csv)" = $'3\t5\tСидорова\t9\t03-Сидорова.txt\tАнна\tПИ-42\r' ] || fail "--separator tab"
run batch export.csv --column Фамилия --data "$DATA" --out export-bad --separator '|'
expect_status 2 "--separator |"
grep -qx "quest-cli: --separator: \"|\" is none of ';', ',' and tab" .err || fail "no word on a wrong separator"
# Columns count from 1: a zero is the command line's fault, named as typed,
# before the roster is read.
for zero in 0 000; do
  run batch export.csv --column "$zero" --data "$DATA" --out export-zero
  expect_status 2 "--column $zero"
  grep -qx "quest-cli: --column $zero: columns count from 1, the first column is --column 1" .err ||
    fail "no word on --column $zero"
  [ ! -e export-zero ] || fail "a folder for --column $zero"
done

# A second batch into the same folder reissues, it does not redraw: the
# edited sheet is refused, and --force writes it again with its own code.
sum_before=$(cat sheets/* | sha256sum)
codes_before=$(cut -d, -f1-5 sheets/register.csv)
run batch group.txt --data "$DATA" --out sheets --first-code 5
expect_status 1 "batch over an earlier one with an edited sheet"
grep -qx "quest-cli: $sheet differs from the sheet its code [0-9]* gives now; nothing written (--force writes them again with the same codes)" .err ||
  fail "no word on the edited sheet"
[ "$(cat sheets/* | sha256sum)" = "$sum_before" ] || fail "an earlier batch was touched"
run batch group.txt --data "$DATA" --out sheets --force --first-code 5
expect_status 0 "forced batch"
grep -qx "30 sheets in sheets, reissued by their register" .out || fail "no word on the reissue"
grep -qx "  29 were there as their codes give them" .out || fail "no word on the sheets kept"
grep -qx "  1 differed and is written again with its code" .out || fail "no word on the sheet written again"
[ "$(cut -d, -f1-5 sheets/register.csv)" = "$codes_before" ] || fail "--force changed a code"
# Namesakes issued before, in the same order, are not told of again.
grep -q "namesakes" .err && fail "the namesakes are told of again on a reissue"
run verify sheets/*.txt --data "$DATA"
expect_status 0 "verify after the forced reissue"
# A student added at the end gets a code no one has; the others keep theirs.
cp group.txt group-plus.txt
printf 'Новикова\r\n' >>group-plus.txt
run batch group-plus.txt --data "$DATA" --out sheets
expect_status 0 "batch with a new student"
grep -qx "  1 new student, code [0-9]*" .out || fail "no word on the new student"
[ "$(head -n 31 sheets/register.csv | cut -d, -f1-5)" = "$codes_before" ] || fail "a new student changed a code"
[ "$(tail -n +2 sheets/register.csv | cut -d, -f4 | sort -u | wc -l)" -eq 31 ] || fail "a code given twice"
# A student inserted at the top: a code and a sheet under the next number
# free, and no one else's file renamed or touched.
{ printf '\xEF\xBB\xBFАбрамов\r\n'; tail -c +4 group-plus.txt; } >group-moved.txt
sum_before=$(cat sheets/*.txt | sha256sum)
run batch group-moved.txt --data "$DATA" --out sheets
expect_status 0 "batch of a roster with a student inserted"
grep -qx "  1 new student, code [0-9]*" .out || fail "no word on the inserted student"
grep -q "renamed" .out && fail "a student inserted renamed sheets"
[ -f sheets/32-Абрамов.txt ] || fail "the inserted student's sheet is not the next number free"
[ "$(cat $(ls sheets/*.txt | grep -v '/32-Абрамов.txt$') | sha256sum)" = "$sum_before" ] ||
  fail "a student inserted touched the others' sheets"
# Two lines swapped: refused, every line that moved named, as many as the
# first line counts, and what --renumber would do before it is asked to.
{ printf '\xEF\xBB\xBF'; sed -n 2p group-moved.txt; sed -n 1p group-moved.txt | tail -c +4; tail -n +3 group-moved.txt; } >group-swapped.txt
run batch group-swapped.txt --data "$DATA" --out sheets
expect_status 1 "batch of a roster whose lines moved"
grep -q "^quest-cli: group-swapped.txt: [0-9]* lines of the roster hold other students than the register gives them; nothing written, since a code handed out never passes to another student:$" .err ||
  fail "no word on the moved lines"
moved=$(sed -n 's/^quest-cli: group-swapped.txt: \([0-9]*\) lines of the roster hold .*/\1/p' .err)
[ "$(grep -c '^  line [0-9]* of the roster holds ' .err)" -eq "$moved" ] || fail "not every moved line is listed"
grep -qx "  line 1 of the roster holds Иванов, but in the register that line is Абрамов (code [0-9]*)" .err ||
  fail "the first moved line is not named"
grep -qx "If lines were added, removed or moved, --renumber matches the students by surname; here it would do this:" .err ||
  fail "no word on what --renumber would do"
grep -qx "  Абрамов, code [0-9]*: 32-Абрамов.txt becomes 02-Абрамов.txt" .err || fail "--renumber's renames not foretold"
grep -q -- "--respell" .err && fail "--respell offered where lines moved"
run batch group-moved.txt --data "$DATA" --out sheets --renumber
expect_status 0 "batch --renumber"
grep -qx "  32 renamed to their new places in the list" .out || fail "no word on the renamed sheets"
[ "$(sed -n 3p sheets/register.csv | tr -d '\r' | cut -d, -f1,2,3,5)" = "2,2,Иванов,02-Иванов.txt" ] || fail "Иванов not on line 2"
[ "$(grep -c ',Иванов,' sheets/register.csv)" -eq 3 ] || fail "the namesakes are not three rows"
run verify sheets/*.txt --data "$DATA"
expect_status 0 "verify after --renumber"
# Another group's roster into the same folder: refused line by line, and
# nothing issued is touched.
sum_before=$(cat sheets/* | sha256sum)
printf 'Шмидт\r\nБраун\r\n' >other-group.txt
run batch other-group.txt --data "$DATA" --out sheets --force
expect_status 1 "another group's roster"
grep -q "^quest-cli: other-group.txt: 2 lines of the roster hold other students than the register gives them; nothing written" .err ||
  fail "no word on another group's roster"
grep -qx "  line 1 of the roster holds Шмидт, but in the register that line is Абрамов (code [0-9]*)" .err ||
  fail "another group's first line not named"
[ "$(cat sheets/* | sha256sum)" = "$sum_before" ] || fail "another group's roster touched the batch"
# A surname's spelling corrected: refused with a word on --respell, forced or
# not; with --respell the student keeps the code under the new name, once.
sed 's/^Михайлов\r$/Михаилов\r/' group-moved.txt >group-respelled.txt
mikhailov=$(grep ',Михайлов,' sheets/register.csv | tr -d '\r')
run batch group-respelled.txt --data "$DATA" --out sheets --force
expect_status 1 "batch of a corrected spelling"
grep -q "^Where only the spelling of a surname was corrected, --respell keeps the student's code" .err ||
  fail "no word on --respell"
[ "$(cat sheets/* | sha256sum)" = "$sum_before" ] || fail "a refused respelling touched the batch"
run batch group-respelled.txt --data "$DATA" --out sheets --respell
expect_status 0 "batch --respell"
grep -qx "  1 written again with the corrected surname, the old file removed" .out || fail "no word on the respelling"
[ "$(grep -c 'Михайлов' sheets/register.csv)" -eq 0 ] || fail "the old spelling is still in the register"
[ "$(grep ',Михаилов,' sheets/register.csv | tr -d '\r' | cut -d, -f1,2,4)" = "$(echo "$mikhailov" | cut -d, -f1,2,4)" ] ||
  fail "the corrected spelling changed the line or the code"
ls sheets | grep -q 'Михайлов' && fail "the old spelling's sheet is still there"
run verify sheets/*.txt --data "$DATA" --register sheets/register.csv
expect_status 0 "verify after --respell"
# The old spelling's sheet already gone: the summary does not claim to remove it.
cp -r sheets respell-gone
sed 's/^Михаилов\r$/Михайлова\r/' group-respelled.txt >group-respelled-again.txt
rm respell-gone/*-Михаилов.txt
run batch group-respelled-again.txt --data "$DATA" --out respell-gone --respell
expect_status 0 "batch --respell without the old sheet"
grep -qx "  1 written again with the corrected surname; there was no old file to remove" .out ||
  fail "no true word on the respelling without the old sheet"
grep -q "old file removed" .out && fail "an old file said removed that was not there"

# A folder without a register that holds a sheet named as a roster entry's
# (a student's own, with a code the student chose): its code is adopted,
# and the file and the code are named, in the warning and in the summary.
mkdir adopt
run issue --surname Иванов --code 4242 --data "$DATA" --out adopt/01-Иванов.txt
expect_status 0 "issue of a sheet to adopt"
printf 'Иванов\r\nПетров\r\nСидоров\r\nКузнецов\r\n' >adopt.txt
run batch adopt.txt --data "$DATA" --out adopt --first-code 700
expect_status 0 "batch adopting a sheet"
grep -qx "4 sheets in adopt, codes 700 to 702 and 4242 read back from 1 sheet already in the folder: 01-Иванов.txt" .out ||
  fail "the summary does not count the adopted sheet"
grep -qx "quest-cli: warning: adopt/register.csv is missing: the code of 1 sheet already in the folder is read back from it: 01-Иванов.txt (code 4242)" .err ||
  fail "the warning does not name the adopted sheet"

# Plain lists headed as people head them: the header gets no sheet.
for header in "Фамилия И.О." "Фамилия Имя" "Фамилия Имя Отчество"; do
  printf '%s\r\nИванов\r\n' "$header" >headed.txt
  rm -rf headed
  run batch headed.txt --data "$DATA" --out headed
  expect_status 0 "batch of a list headed $header"
  [ "$(ls headed | grep -c '\.txt$')" -eq 1 ] || fail "the header $header got a sheet: $(ls headed)"
done

# Codes wrap after 9999999.
run batch group.txt --data "$DATA" --out wrapped --first-code 9999990
expect_status 0 "batch near the last code"
[ "$(sed -n 12p wrapped/register.csv | cut -d, -f4)" = "0" ] || fail "codes do not wrap after 9999999"

# A folder that cannot be written: the error names it and nothing is left in it.
mkdir locked
chmod 555 locked
# root writes through any mode bits: run as an ordinary user instead
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
chmod 755 "$W"
chmod 644 group.txt
run batch group.txt --data "$DATA" --out locked
as_user=()
expect_status 1 "batch into a read-only folder"
grep -q "^quest-cli: locked: cannot write in this folder: Permission denied; 0 of 30 sheets were written, no register$" .err ||
  fail "no word on the read-only folder"
[ -z "$(ls -A locked)" ] || fail "left behind: $(ls -A locked)"

# Empty roster, missing reference file.
printf '\r\n \r\n' >empty.txt
run batch empty.txt --data "$DATA"
expect_status 1 "empty roster"
grep -qx "quest-cli: empty.txt: no surnames (the roster is empty or holds only blank lines)" .err ||
  fail "no word on the empty roster"
mkdir partial && cp "$DATA"/massiv1.txt "$DATA"/massiv2.txt "$DATA"/massiv3.txt partial/
run issue --surname Иванов --code 23 --data partial --out one.txt
expect_status 1 "missing gorod.txt"
grep -qx "quest-cli: partial/gorod.txt: cannot open for reading: No such file or directory; give the folder of the four reference files with --data DIR" .err ||
  fail "no word on the missing reference file"
[ ! -e one.txt ] || fail "a sheet without reference files"

# The reference files as the window reads them: the samples are as it
# expects; a city list re-saved by a Linux editor (UTF-8, LF) is not, and
# nothing is issued from it unless asked for.
run check --data "$DATA"
expect_status 0 "check of the samples"
grep -qx "the reference files are as the window expects" .out || fail "check does not pass the samples"
grep -qx '  note: entries "0" print as "564": lines 22, 60, 108, 109, 116, 123, 135, 208, 233, 263 and 2 more' .out ||
  fail "check does not note the zeros of massiv2.txt"
run check --data partial
expect_status 1 "check without gorod.txt"
grep -q "^quest-cli: partial/gorod.txt: cannot open for reading" .err || fail "check does not name the missing file"
mkdir resaved && cp "$DATA"/massiv*.txt resaved/
iconv -f WINDOWS-1251 -t UTF-8 "$DATA"/gorod.txt | tr -d '\r' >resaved/gorod.txt
run check --data resaved --entries
expect_status 1 "check of a UTF-8 city list"
grep -q "^  warning: UTF-8 text, but the window reads Windows-1251" .out || fail "check does not see UTF-8"
# One cause, one warning: the LF line ends and the entries they run on come
# with the re-save, and one conversion mends them all.
[ "$(grep -c '^  warning: ' .out)" -eq 1 ] || fail "check gives the re-saved city list more than one warning"
grep -qx "  warning: UTF-8 text, but the window reads Windows-1251: every Cyrillic letter prints as two wrong ones: lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 10 more; .*it also has LF line ends, so entries run on across lines 1, 2, 3, [0-9, ]* and [0-9]* more and hold the line feed; convert it to Windows-1251 with CR LF line ends: .*" .out ||
  fail "check does not fold the LF line ends into the UTF-8 warning, with their lines"
grep -qx "1 warning: the window will not read the files as they were probably meant" .out ||
  fail "check does not sum up the warnings"
# The first city: 20 bytes of UTF-8 read as Windows-1251, the line feed among them.
first=$(head -c 20 resaved/gorod.txt | iconv -f CP1251 -t UTF-8 | sed -z 's/\n/\\x0A/g')
grep -qxF "  entry 1, line 1: \"$first\"" .out || fail "check --entries does not show the garbled first city $first"
# A blank line ending in LF alone changes no entry: a note naming it, no warning.
mkdir blank-lf && cp "$DATA"/*.txt blank-lf/
printf '\n' >>blank-lf/massiv3.txt
run check --data blank-lf
expect_status 0 "check of an LF-only blank line"
grep -qx "  note: line 19 ends in LF alone, not CR LF; that changes no entry" .out ||
  fail "check does not note the LF-only blank line by its number"
grep -qx "the reference files are as the window expects" .out || fail "check warns of an LF that changes no entry"
for command in "issue --surname Иванов --code 23 --out resaved.txt" "batch group.txt --out resaved-sheets"; do
  read -r -a words <<<"$command"
  run "${words[@]}" --data resaved
  expect_status 1 "$command from a UTF-8 city list"
  grep -qF "quest-cli: resaved/gorod.txt: UTF-8 text, but reference files are Windows-1251 and the sheets would print its names garbled; convert it to Windows-1251 with CR LF line ends: iconv -f UTF-8 -t CP1251 resaved/gorod.txt | sed 's/\$/\r/' > resaved/gorod.txt.1251; or give --allow-odd-data to use it as it is" .err ||
    fail "$command: no refusal of the UTF-8 city list"
done
[ ! -e resaved.txt ] && [ ! -e resaved-sheets ] || fail "issued from a UTF-8 city list"
run issue --surname Иванов --code 23 --out resaved.txt --data resaved --allow-odd-data
expect_status 0 "issue --allow-odd-data"
# The converted file is the original again.
iconv -f UTF-8 -t CP1251 resaved/gorod.txt | sed 's/$/\r/' >resaved/gorod.txt.1251
cmp -s resaved/gorod.txt.1251 "$DATA"/gorod.txt || fail "the suggested conversion does not give the file back"

# One sheet from the command line, and one asked for on the terminal: the golden sheet.
run issue --surname Иванов --code 23 --data "$DATA"
expect_status 0 "issue"
cmp Курсовая.txt "$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt" || fail "issue: not the golden sheet"
mkdir asked
(cd asked && printf 'Иванов\n23\n' | "$CLI" ask --data "$DATA" >../.out 2>../.err) || fail "ask failed"
cmp asked/Курсовая.txt "$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt" || fail "ask: not the golden sheet"
grep -q "Surname: " .out || fail "ask did not ask for the surname"

# A malformed code warns on stderr and is printed as typed.
run issue --surname Сидоров --code 12a --data "$DATA" --out malformed.txt
expect_status 0 "issue with a malformed code"
grep -qx "quest-cli: warning: Error at position: 3" .err || fail "no warning for 12a"
[ "$(iconv -f WINDOWS-1251 -t UTF-8 malformed.txt | sed -n 47p | tr -d '\r')" = "Шифр задания :  12a" ] ||
  fail "code line of 12a"

# Sheets issued on an Intel computer in the past: code -999530 is one the two
# families draw differently. Its intel sheet is the one an Intel unit wrote;
# verify finds the rounding without being told, and the default differs.
run issue --surname Иванов --code=-999530 --rounding intel --data "$DATA" --out intel.txt
expect_status 0 "issue --rounding intel"
cmp intel.txt "$SOURCE_DIR/tests/fixtures/sheet-999530-ivanov-intel.txt" || fail "not the Intel unit's sheet"
run issue --surname Иванов --code=-999530 --data "$DATA" --out default.txt
cmp -s default.txt intel.txt && fail "the default rounding gives the intel sheet of -999530"
run verify intel.txt --data "$DATA"
expect_status 0 "verify of an intel sheet"
grep -qx "intel.txt: matches (Иванов, code -999530); drawn with the intel rounding; the surname is not checked: .*" .out ||
  fail "verify does not name the intel rounding"
grep -q " of 1 match" .out && fail "a closing count after one sheet"
run verify intel.txt --data "$DATA" --rounding amd
expect_status 1 "verify of an intel sheet with --rounding amd"
run issue --surname Иванов --code 23 --rounding pentium --data "$DATA" --out x.txt
expect_status 2 "issue --rounding pentium"
[ ! -e x.txt ] || fail "a sheet for an unknown rounding"

# Which family this processor is: a known one or none, said either way.
run processor
case $STATUS in
  0) grep -qE "^this x87 unit rounds FSIN and FCOS as the (amd|intel) family" .out || fail "processor: no family named" ;;
  1) grep -qE "no known family|no x87 unit" .out || fail "processor: exit 1 without saying why" ;;
  *) fail "processor: exit $STATUS" ;;
esac
echo "quest-cli process: ok"
