#!/usr/bin/env bash
# quest-cli as a hostile user runs it: full and closed standard streams,
# files that are not files, two batches at once, signals in the middle of a
# batch or of a PDF, and rosters that are almost UTF-8. Each case checks the
# exit code, the message and what is left on disk.
# Usage: hostile.sh QUEST_CLI SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
CLI=$1
SOURCE_DIR=$2
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"
export LC_ALL=C.UTF-8
DATA="$SOURCE_DIR/data"
GOLDEN="$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt"

# The names in a folder, hidden ones included, one a line.
listing() { ls -A "$1"; }

# A full standard output is a failure, not a silent success; the sheet is
# written all the same.
set +e
"$CLI" issue --surname Иванов --code 23 --data "$DATA" --out full.txt >/dev/full 2>.err
STATUS=$?
set -e
expect_status 1 "issue >/dev/full"
grep -qx "quest-cli: write error: No space left on device" .err || fail "no word on the full output"
cmp full.txt "$GOLDEN" || fail "sheet beside a full output"
set +e
"$CLI" verify full.txt --data "$DATA" >/dev/full 2>.err
STATUS=$?
set -e
expect_status 1 "verify >/dev/full"

# Closed standard streams: the sheet never gets descriptor 1 or 2, so nothing
# printed can land in it.
set +e
"$CLI" issue --surname Иванов --code 23 --data "$DATA" --out closed.txt >&- 2>&- <&-
STATUS=$?
set -e
expect_status 0 "issue with closed standard streams"
cmp closed.txt "$GOLDEN" || fail "closed streams: not the golden sheet"

# Files that are not files: each is refused at once, named, and left as it was.
mkfifo fifo.txt
ln -s /dev/zero zero.txt
mkdir folder.txt
printf 'Иванов\r\n' >group.txt
check_refused() {
  local expected=$1
  shift
  set +e
  timeout 20 "$CLI" "$@" >.out 2>.err
  STATUS=$?
  set -e
  [ "$STATUS" -ne 124 ] || fail "hangs: quest-cli $*"
  [ "$STATUS" -ne 0 ] || fail "accepted: quest-cli $*"
  grep -qF -- "$expected" .err || grep -qF -- "$expected" .out || fail "no '$expected' for: quest-cli $*"
}
check_refused "fifo.txt: not a regular file (--force replaces regular files only)" \
  issue --surname Иванов --code 23 --data "$DATA" --out fifo.txt --force
check_refused "zero.txt: not a regular file (--force replaces regular files only)" \
  issue --surname Иванов --code 23 --data "$DATA" --out zero.txt --force
check_refused "fifo.txt: already exists" issue --surname Иванов --code 23 --data "$DATA" --out fifo.txt
check_refused "fifo.txt: cannot open the folder: Not a directory" batch group.txt --data "$DATA" --out fifo.txt --force
check_refused "fifo.txt: is a FIFO, not a regular file" batch fifo.txt --data "$DATA" --out fromfifo
check_refused "zero.txt: cannot open for reading" batch zero.txt --data "$DATA" --out fromzero
check_refused "fifo.txt: is a FIFO, not a regular file" verify fifo.txt --data "$DATA"
check_refused "folder.txt: is a folder" verify folder.txt --data "$DATA"
check_refused "fifo.txt: is a FIFO, not a regular file" print fifo.txt --out fromfifo.pdf
check_refused "fifo.txt: not a regular file (--force replaces regular files only)" \
  print full.txt --out fifo.txt --force
mkdir fifodata
cp "$DATA"/massiv1.txt "$DATA"/massiv2.txt "$DATA"/massiv3.txt fifodata/
mkfifo fifodata/gorod.txt
# issue looks at the reference files before it starts, as batch does.
check_refused "fifodata/gorod.txt: is a FIFO, not a regular file" \
  issue --surname Иванов --code 23 --data fifodata --out fromfifodata.txt
check_refused "fifodata/gorod.txt: is a FIFO, not a regular file" batch group.txt --data fifodata --out fromfifodata
[ -p fifo.txt ] && [ -p fifodata/gorod.txt ] && [ -L zero.txt ] || fail "a file that is not a file was replaced"
for left in fromfifo fromzero fromfifodata fromfifodata.txt fromfifo.pdf; do
  [ ! -e "$left" ] || fail "left behind: $left"
done

# A handed-in file's name cannot forge a line of the report or steer the
# terminal: it is shown as surnames are, "\n" as \x0A, an escape as \x1B,
# an invisible character as <U+...>, in verify's report as in print's
# complaints and issue's confirmation.
forged=$'x\nFORGED-Сидоров.txt: matches (Сидоров, code 555)\n'
cp "$GOLDEN" "$forged"
cp "$GOLDEN" $'\e[2J\e]0;title\a.txt'
cp "$GOLDEN" $'gpj\u202Etxt.txt'
printf 'not a sheet\r\n' >$'bad\nquest-cli: all sheets printed.txt'
run verify "$forged" $'\e[2J\e]0;title\a.txt' $'gpj\u202Etxt.txt' --data "$DATA"
expect_status 0 "verify of sheets with hostile names"
[ "$(grep -c 'FORGED' .out)" -eq 1 ] || fail "a file name put a line of its own into the report"
grep -qxF 'x\x0AFORGED-Сидоров.txt: matches (Сидоров, code 555)\x0A: matches (Иванов, code 23); the surname is not checked: no --register given and no register.csv in the current folder' .out ||
  fail "the forging file name is not shown escaped"
grep -qF '\x1B[2J\x1B]0;title\x07.txt: matches (Иванов, code 23)' .out || fail "the terminal escapes are not shown"
grep -qF 'gpj<U+202E>txt.txt: matches (Иванов, code 23)' .out || fail "the right-to-left override is not shown"
if grep -q $'[\e\a]' .out; then fail "a terminal escape reached the report"; fi
run print "$forged" $'bad\nquest-cli: all sheets printed.txt' --out hostile.pdf
expect_status 2 "print of a file with a hostile name"
grep -qxF 'quest-cli: bad\x0Aquest-cli: all sheets printed.txt: not a task sheet: no surname on line 6 and code on line 47' .err ||
  fail "print does not show the hostile name escaped"
[ "$(wc -l <.err)" -eq 1 ] || fail "a file name put a line of its own into print's complaints"
run issue --surname Иванов --code 23 --data "$DATA" --out $'new\nsheet.txt'
expect_status 0 "issue to a file name with a line feed"
grep -qxF 'Иванов: sheet in new\x0Asheet.txt, code 23' .out || fail "issue does not show the name escaped"
run verify "$forged" --data $'\e[31mnowhere'
expect_status 2 "verify with a hostile --data"
if grep -q $'\e' .err; then fail "a terminal escape reached an error message"; fi

# The batch's own complaints show a roster's and a sheet's names as verify
# does: a roster named with a line feed cannot add a line to them.
printf '\r\n\r\n' >$'empty\nquest-cli: 30 sheets written.txt'
run batch $'empty\nquest-cli: 30 sheets written.txt' --data "$DATA" --out hostile-batch
expect_status 1 "batch of an empty roster with a hostile name"
grep -qF 'empty\x0Aquest-cli: 30 sheets written.txt: no surnames' .err || fail "batch does not show the roster's name escaped"
[ "$(wc -l <.err)" -eq 1 ] || fail "a roster's name put a line of its own into batch's complaints"

# A roster in UTF-8 but for a few bytes is refused at the first of them, by
# line and column, instead of being read as Windows-1251.
printf 'Иванов\r\nПетров\r\nСидоро\xffва\r\nКузнецов\xfe\r\n' >almost.txt
run batch almost.txt --data "$DATA" --out almost
expect_status 1 "roster with broken bytes"
grep -qx "quest-cli: almost.txt: line 3, column 7: byte 0xFF is not UTF-8" .err || fail "broken byte not named"
[ ! -e almost ] || fail "a folder for a refused roster"

# A big group, so that a batch runs long enough to be interrupted or joined.
seq 1 5000 | sed 's/^/Студент/' >big.txt
set -m  # background jobs get SIGINT like a terminal's foreground job

# Starts a batch of big.txt into folder in the background; sets PID once the
# batch has its folder.
start_batch() {
  "$CLI" batch big.txt --data "$DATA" --out "$1" --first-code 100000 >".$1.out" 2>".$1.err" &
  PID=$!
  local tries=0
  until [ -n "$(ls -A "$1" 2>/dev/null)" ]; do
    tries=$((tries + 1))
    [ $tries -le 600 ] || fail "batch into $1 never started"
    kill -0 "$PID" 2>/dev/null || fail "batch into $1 ended before it could be caught: $(cat ".$1.err")"
    sleep 0.05
  done
}

# Every sheet in folder matches its code; prints how many there are.
all_whole() {
  local count
  count=$(find "$1" -name '*.txt' | wc -l)
  if [ "$count" -gt 0 ]; then
    set +e
    "$CLI" verify "$1"/*.txt --data "$DATA" >.verify 2>&1
    local status=$?
    set -e
    [ "$status" -eq 0 ] || fail "a sheet in $1 is not whole: $(grep -v ': matches (' .verify | head -n 3)"
  fi
  echo "$count"
}

# Interrupted in the middle: the sheets in place are whole, no hidden
# temporary file is left, no register, and the process ends by the signal.
for sig in INT TERM; do
  start_batch "sig$sig"
  kill -"$sig" "$PID"
  set +e
  wait "$PID"
  STATUS=$?
  set -e
  expected=$((128 + $(kill -l "$sig")))
  [ "$STATUS" -eq "$expected" ] || fail "SIG$sig: exit status $STATUS, expected $expected: $(cat ".sig$sig.err")"
  hidden=$(ls -A "sig$sig" | grep '^\.' || true)
  [ -z "$hidden" ] || fail "SIG$sig left hidden files: $(echo "$hidden" | head -n 3)"
  [ ! -e "sig$sig/register.csv" ] || fail "SIG$sig: a register after an interruption"
  written=$(all_whole "sig$sig")
  grep -q "^quest-cli: interrupted; $written of 5000 sheets were written, no register$" ".sig$sig.err" ||
    fail "SIG$sig: the message does not say $written sheets: $(cat ".sig$sig.err")"
done

# Interrupted while the PDF is drawn, by print or by batch --pdf: no hidden
# temporary file and no PDF are left, the message names the PDF, and the
# process ends by the signal.
cp "$GOLDEN" g.txt
sheets=()
for _ in $(seq 1 3000); do sheets+=(g.txt); done
for sig in INT TERM; do
  expected=$((128 + $(kill -l "$sig")))
  for command in print batch; do
    folder="pdf$command$sig"
    mkdir "$folder"
    if [ "$command" = print ]; then
      pdf="$folder/group.pdf"
      "$CLI" print "${sheets[@]}" --out "$pdf" >".$folder.out" 2>".$folder.err" &
    else
      pdf="$folder/sheets.pdf"
      "$CLI" batch big.txt --data "$DATA" --out "$folder" --first-code 100000 --pdf >".$folder.out" 2>".$folder.err" &
    fi
    PID=$!
    tries=0
    until [ -n "$(find "$folder" -maxdepth 1 -name ".$(basename "$pdf").*")" ]; do
      tries=$((tries + 1))
      [ $tries -le 1200 ] || fail "$command into $folder never began its PDF"
      kill -0 "$PID" 2>/dev/null || fail "$command into $folder ended before it could be caught: $(cat ".$folder.err")"
      sleep 0.05
    done
    kill -"$sig" "$PID"
    if ! timeout 20 tail --pid="$PID" -f /dev/null; then
      kill -KILL "$PID"
      fail "$command, SIG$sig: still running 20 s after the signal"
    fi
    set +e
    wait "$PID"
    STATUS=$?
    set -e
    [ "$STATUS" -eq "$expected" ] ||
      fail "$command, SIG$sig: exit status $STATUS, expected $expected: $(cat ".$folder.err")"
    hidden=$(ls -A "$folder" | grep '^\.' || true)
    [ -z "$hidden" ] || fail "$command, SIG$sig left hidden files: $(echo "$hidden" | head -n 3)"
    [ ! -e "$pdf" ] || fail "$command, SIG$sig: a PDF after an interruption"
    grep -q "^quest-cli: $pdf: interrupted before it was written" ".$folder.err" ||
      fail "$command, SIG$sig: the message does not name the PDF: $(cat ".$folder.err")"
  done
  [ "$(all_whole "pdfbatch$sig")" -eq 5000 ] && [ -e "pdfbatch$sig/register.csv" ] ||
    fail "batch --pdf, SIG$sig: the sheets and the register are not all there"
done

# Two batches into one folder: the second is refused while the first runs,
# and the first one's register matches its sheets.
start_batch twice
run batch big.txt --data "$DATA" --out twice --force
expect_status 1 "a second batch into a busy folder"
grep -qx "quest-cli: twice: another batch is writing into this folder; run this one when it has ended" .err ||
  fail "no word on the busy folder"
set +e
wait "$PID"
STATUS=$?
set -e
[ "$STATUS" -eq 0 ] || fail "the first batch failed: $(cat .twice.err)"
set +m
[ "$(all_whole twice)" -eq 5000 ] || fail "the first batch is not whole"
[ "$(tail -n +2 twice/register.csv | wc -l)" -eq 5000 ] || fail "register rows"
[ "$(tail -n +2 twice/register.csv | cut -d, -f4 | head -n 1)" = "100000" ] || fail "register of another batch"

echo "quest-cli hostile: ok"
