#!/usr/bin/env bash
# Sheets per second and peak memory of quest-cli for a large group: a roster
# of N students (10,000 by default) issued with `batch`, then all of it
# checked with `verify`, each timed by GNU time. Not a test: it prints figures.
# Usage: bench/cli_batch.sh QUEST_CLI [N]
set -euo pipefail
CLI=$(realpath "$1")
N=${2:-10000}
DATA=$(realpath "$(dirname "$0")/../data")
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

surnames=(Иванов Петров Сидорова Кузнецов Смирнова Попов Васильев Соколова Михайлов Новикова)
for ((i = 0; i < N; i++)); do echo "${surnames[i % 10]}"; done >"$W/roster.txt"

# Runs a command under GNU time; prints seconds and peak resident KiB.
measure() {
  /usr/bin/time -f '%e %M' -o "$W/time" "$@" >/dev/null 2>"$W/stderr" || {
    cat "$W/stderr" >&2
    exit 1
  }
  cat "$W/time"
}

read -r seconds kib < <(measure "$CLI" batch "$W/roster.txt" --data "$DATA" --out "$W/out" --first-code 1)
awk -v n="$N" -v s="$seconds" -v k="$kib" \
  'BEGIN { printf "batch:  %d sheets in %.2f s, %.0f sheets/s, peak %.1f MiB\n", n, s, n / s, k / 1024 }'
read -r seconds kib < <(cd "$W/out" && measure "$CLI" verify --data "$DATA" -- *.txt)
awk -v n="$N" -v s="$seconds" -v k="$kib" \
  'BEGIN { printf "verify: %d sheets in %.2f s, %.0f sheets/s, peak %.1f MiB\n", n, s, n / s, k / 1024 }'
