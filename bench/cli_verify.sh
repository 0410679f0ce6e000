#!/usr/bin/env bash
# How verify grows with a group's size: for each N given (10,000 and 100,000
# by default) a roster of N students is issued with `batch`, then the whole
# folder is checked against its register with `verify --register
# register.csv .` from inside it, timed by GNU time. The folder form needs no
# argument list, which the shell's *.txt overflows at 100,000 files. Linear
# growth gives ten times the time for ten times the sheets. Not a test: it
# prints figures.
# Usage: bench/cli_verify.sh QUEST_CLI [N]...
set -euo pipefail
CLI=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
DATA=$(realpath "$(dirname "$0")/../data")
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

surnames=(Иванов Петров Сидорова Кузнецов Смирнова Попов Васильев Соколова Михайлов Новикова)

# Runs a command under GNU time; prints seconds and peak resident KiB.
measure() {
  /usr/bin/time -f '%e %M' -o "$W/time" "$@" >"$W/stdout" 2>"$W/stderr" || {
    cat "$W/stderr" >&2
    exit 1
  }
  cat "$W/time"
}

for n in "${sizes[@]}"; do
  rm -rf "$W/out"
  for ((i = 0; i < n; i++)); do echo "${surnames[i % 10]}"; done >"$W/roster.txt"
  # The roster's namesakes are warned of; only a failure is worth showing.
  "$CLI" batch "$W/roster.txt" --data "$DATA" --out "$W/out" --first-code 1 >/dev/null 2>"$W/batch.err" || {
    cat "$W/batch.err" >&2
    exit 1
  }
  read -r seconds kib < <(cd "$W/out" && measure "$CLI" verify --data "$DATA" --register register.csv .)
  [ "$(tail -n 1 "$W/stdout")" = "$n of $n match" ] || {
    echo "verify of $n sheets: $(tail -n 1 "$W/stdout")" >&2
    exit 1
  }
  awk -v n="$n" -v s="$seconds" -v k="$kib" \
    'BEGIN { printf "verify --register: %d sheets in %.2f s, %.0f sheets/s, peak %.1f MiB\n", n, s, n / s, k / 1024 }'
done
