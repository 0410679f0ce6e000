#!/usr/bin/env bash
# Time and peak memory of quest-cli on CSV of hostile shapes: rows as wide
# as a roster line may be, a spreadsheet's full width of columns, and
# registers of one row up to the 64 MiB a register may have. Reading is
# meant to be linear in the input, so each figure should grow with the
# size, not with its square. Not a test: it prints figures.
# Usage: bench/cli_wide_csv.sh QUEST_CLI [REGISTER_BYTES...]
set -euo pipefail
CLI=$(realpath "$1")
shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(102400 409600 67108864)
DATA=$(realpath "$(dirname "$0")/../data")
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"

# N copies of a text, without a line end.
repeat() { head -c "$(($1 * ${#2}))" < <(yes "$2" | tr -d '\n'); }

# Runs a command under GNU time; prints its label, seconds and peak memory.
measure() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o time "$@" >/dev/null 2>stderr || {
    cat stderr >&2
    exit 1
  }
  read -r seconds kib <time
  awk -v l="$label" -v s="$seconds" -v k="$kib" 'BEGIN { printf "%-52s %7.2f s %8.1f MiB\n", l, s, k / 1024 }'
}

"$CLI" issue --surname Иванов --code 23 --data "$DATA" --out 01-Иванов.txt >/dev/null

# A register of one row, its bytes mostly the row's extra columns.
for bytes in "${SIZES[@]}"; do
  columns=$(((bytes - 64) / 4))
  { printf 'line;surname;code;file'; repeat "$columns" ';c'; printf '\r\n1;Иванов;23;01-Иванов.txt'
    repeat "$columns" ';x'; printf '\r\n'; } >register.csv
  measure "verify --register, one row, $bytes bytes" "$CLI" verify --data "$DATA" --register register.csv 01-Иванов.txt
done

# Rosters: students x separators a row, the surname in the first column.
for shape in ${SHAPES:-8x65000 300x16384 1000x65000}; do
  students=${shape%x*}
  separators=${shape#*x}
  row="Иванов$(repeat "$separators" ';')"
  for ((i = 0; i < students; i++)); do printf '%s\r\n' "$row"; done >roster.csv
  rm -rf out
  measure "batch, $students rows x $separators separators ($(stat -c %s roster.csv) bytes)" \
    "$CLI" batch roster.csv --column 1 --data "$DATA" --out out --first-code 1
done
