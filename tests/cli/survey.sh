#!/usr/bin/env bash
# quest-cli survey as a process: the listing on standard output and in a
# file, with the digest the report names; the pictures opened by a real SVG
# renderer; the requests it refuses, with exit code 2 and nothing written.
# Usage: survey.sh QUEST_CLI
set -euo pipefail
source "$(dirname "$0")/lib.sh"
CLI=$1
W=$(mktemp -d)
trap 'chmod -R u+w "$W"; rm -rf "$W"' EXIT
cd "$W"
export LC_ALL=C.UTF-8
# A copy of the program where the ordinary user of one test can reach it.
cp "$CLI" .quest-cli
chmod 755 . .quest-cli
CLI="$W/.quest-cli"

run survey --help
expect_status 0 "survey --help"
for option in --from --to --jobs --list --plots --data --force; do
  grep -q -- "$option" .out || fail "survey --help lacks $option"
done

# The listing on standard output and the report on standard error: the
# digest is what sha256sum says of those bytes.
"$CLI" survey --from -30 --to 30 --list - >listing.csv 2>report.txt || fail "survey --list -"
digest=$(sed -n 's/^listing SHA-256: //p' report.txt)
[ "$(sha256sum <listing.csv | cut -d' ' -f1)" = "$digest" ] || fail "the digest is not the listing's: $digest"
[ "$(wc -l <listing.csv)" -eq 62 ] || fail "not a header and 61 lines"
head -n 1 listing.csv | grep -q '^seed,lv_x1,lv_x2,' || fail "header"
grep -q '^23,407,444,422,87,387,' listing.csv || fail "seed 23's line"
grep -q '^-30,' listing.csv && tail -n 1 listing.csv | grep -q '^30,' || fail "range ends"
grep -q $'\r' listing.csv && fail "a CR in the listing"
grep -q '^seeds surveyed:     61 (-30 to 30)$' report.txt || fail "report on standard error"

# The same range into a file, with other jobs: the same bytes; the report on standard output.
run survey --from -30 --to 30 --jobs 3 --list out.csv
expect_status 0 "survey --list out.csv"
cmp out.csv listing.csv || fail "file listing differs from standard output's"
grep -qx "listing SHA-256: $digest" .out || fail "digest on standard output"
[ "$(ls -A)" = "$(printf '%s\n' .err .out .quest-cli listing.csv out.csv report.txt)" ] || fail "left behind: $(ls -A)"
# Without --list the digest is printed all the same.
run survey --from -30 --to 30 --jobs 1
grep -qx "listing SHA-256: $digest" .out || fail "digest without a listing"

# A full disk on standard output is a failure, not a silent success.
set +e
"$CLI" survey --from 1 --to 2 --list - >/dev/full 2>.err
STATUS=$?
set -e
expect_status 1 "survey --list - >/dev/full"
grep -q "^quest-cli: standard output: cannot write: No space left on device$" .err || fail "no word on the full disk"
set +e
"$CLI" survey --from 1 --to 2 >/dev/full 2>.err
STATUS=$?
set -e
expect_status 1 "survey >/dev/full"
grep -q "^quest-cli: standard output: cannot write the report: No space left on device$" .err ||
  fail "no word on the report's full disk"

# The pictures, opened by librsvg's renderer.
run survey --from 0 --to 2000 --plots plots
expect_status 0 "survey --plots"
[ "$(ls plots/*.svg | wc -l)" -eq 16 ] || fail "not 16 pictures: $(ls plots)"
for svg in plots/*.svg; do
  rsvg-convert --format=png --output="${svg%.svg}.png" "$svg" 2>.err || fail "rsvg-convert cannot render $svg"
done
file plots/house_count.png | grep -q 'PNG image data, 760 x 400' || fail "house_count: $(file plots/house_count.png)"
file plots/lv_points.png | grep -q 'PNG image data, 640 x 640' || fail "lv_points: $(file plots/lv_points.png)"

# Requests it refuses: exit code 2, one line naming the cause, nothing written.
before=$(ls -AR | sha256sum)
refused() {
  local message=$1
  shift
  run survey "$@"
  expect_status 2 "$*"
  grep -qF -- "$message" .err || fail "quest-cli survey $*: no word on '$message': $(cat .err)"
  [ "$(ls -AR | sha256sum)" = "$before" ] || fail "quest-cli survey $*: wrote $(ls -AR)"
  cmp -s out.csv listing.csv || fail "quest-cli survey $*: touched out.csv"
}
refused "--from 5 is above --to 4" --from 5 --to 4
refused "--jobs 0: must be 1 to 256" --jobs 0 --from 1 --to 2
refused "--from 2147483648 is outside the 32-bit seeds" --from 2147483648
refused "--to -2147483649 is outside the 32-bit seeds" --to -2147483649
refused "out.csv: already exists (--force replaces it)" --from 1 --to 2 --list out.csv
refused "plots/lv_coords.svg: already exists (--force replaces the pictures)" --from 1 --to 2 --plots plots
refused "--from" --from twelve

# Folders it cannot write in; root writes through any mode bits, so an ordinary user tries.
mkdir locked
chmod 555 locked
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
before=$(ls -AR | sha256sum)
refused "locked: cannot write in this folder: Permission denied" --from 1 --to 2 --list locked/out.csv
refused "locked/plots: cannot create the folder: Permission denied" --from 1 --to 2 --plots locked/plots
as_user=()

# A signal in the middle: the survey stops, removes its temporary listing and
# ends by the signal, as a shell expects. (SIGTERM: a background job of a
# script starts with SIGINT ignored, and quest-cli leaves it so.)
"$CLI" survey --list big.csv --jobs 1 >.out 2>.err &
pid=$!
# Its temporary listing shows that it catches the signal; a loaded machine
# may take long to start it.
for tries in $(seq 601); do ls -A | grep -q '^\.big\.csv\.' && break; sleep 0.1; done
[ "$tries" -le 600 ] || fail "survey --list big.csv never began its listing"
sleep 0.5
kill -TERM "$pid"
set +e
wait "$pid"
STATUS=$?
set -e
expect_status 143 "survey interrupted"
grep -qx "quest-cli: interrupted; no listing and no picture were written" .err || fail "no word on the interruption"
ls -A | grep -q 'big\.csv' && fail "an interrupted survey left $(ls -A | grep big)"

# A disk that fills up while the pictures are written (a file size limit
# stands in for it, with SIGXFSZ ignored so that writes fail with EFBIG):
# no picture at all, no hidden file, and the report all the same, exit 1.
set +e
(trap '' XFSZ; ulimit -f 20; exec "$CLI" survey --from 0 --to 2000 --plots full >.out 2>.err)
STATUS=$?
set -e
expect_status 1 "survey --plots on a full disk"
grep -q "no picture was written" .err || fail "no word on the pictures not written"
grep -q '^listing SHA-256: ' .out || fail "no report when the pictures failed"
[ -z "$(ls -A full)" ] || fail "a full disk left $(ls -A full)"

# --force replaces the listing and the pictures.
run survey --from 0 --to 3 --list out.csv --plots plots --force
expect_status 0 "survey --force"
[ "$(wc -l <out.csv)" -eq 5 ] || fail "--force did not replace the listing"
grep -q '(4 seeds)' plots/house_count.svg || fail "--force did not replace the pictures"
echo "quest-cli survey process: ok"
