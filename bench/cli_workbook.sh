#!/usr/bin/env bash
# What reading a workbook adds to quest-cli: a dean's office's roster of N
# students (3,000 by default; title rows above the header, record-book
# numbers and dates by their formats) issued with `batch` from its CSV, its
# .xlsx (openpyxl's) and its .ods, then the sheets checked with `verify
# --register` against the batch's register.csv and against the same register
# saved as .xlsx; each timed by GNU time, three runs, the fastest kept. The
# workbook's cost is its time less the CSV's. Not a test: it prints figures.
# Needs python3-openpyxl (scripts/install-dependencies.sh test).
# Usage: bench/cli_workbook.sh QUEST_CLI [N]
set -euo pipefail
CLI=$(realpath "$1")
N=${2:-3000}
HERE=$(dirname "$(realpath "$0")")
DATA=$(realpath "$HERE/../data")
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
export LC_ALL=C.UTF-8
# Debian's, where python3-openpyxl is.
PYTHON=${PYTHON:-/usr/bin/python3}

"$PYTHON" "$HERE/roster_workbook.py" roster "$N" "$W"
for kind in csv xlsx ods; do printf 'roster.%-4s %8d bytes\n' "$kind" "$(stat -c %s "$W/roster.$kind")"; done

# The fastest of three runs of a command under GNU time: seconds and peak
# resident KiB. setup runs before each (a fresh output folder).
fastest() {
  local setup=$1 best=""
  shift
  for _ in 1 2 3; do
    eval "$setup"
    /usr/bin/time -f '%e %M' -o "$W/time" "$@" >"$W/stdout" 2>"$W/stderr" || {
      cat "$W/stderr" >&2
      exit 1
    }
    read -r seconds kib <"$W/time"
    if [ -z "$best" ] || awk -v a="$seconds" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then best="$seconds $kib"; fi
  done
  echo "$best"
}

declare -A took
for kind in csv xlsx ods; do
  read -r seconds kib < <(fastest "rm -rf '$W/out-$kind'" \
    "$CLI" batch "$W/roster.$kind" --data "$DATA" --out "$W/out-$kind" --first-code 1)
  took[$kind]=$seconds
  printf 'batch of roster.%-4s %5d students in %.2f s, peak %.1f MiB, %s\n' "$kind" "$N" "$seconds" \
    "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v s="$seconds" -v c="${took[csv]}" 'BEGIN { printf "%+.2f s against the CSV", s - c }')"
done
for kind in xlsx ods; do
  diff -r "$W/out-csv" "$W/out-$kind" >/dev/null || echo "roster.$kind gave other files than its CSV" >&2
done

"$PYTHON" "$HERE/roster_workbook.py" register "$W/out-csv/register.csv" "$W/register.xlsx"
cp "$W/out-csv/register.csv" "$W/register.csv"
for kind in csv xlsx; do
  read -r seconds kib < <(cd "$W/out-csv" && fastest : "$CLI" verify --data "$DATA" --register "$W/register.$kind" .)
  took[r$kind]=$seconds
  printf 'verify --register register.%-4s %5d sheets in %.2f s, peak %.1f MiB, %s\n' "$kind" "$N" "$seconds" \
    "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v s="$seconds" -v c="${took[rcsv]}" 'BEGIN { printf "%+.2f s against the CSV", s - c }')"
done
