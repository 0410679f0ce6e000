#!/usr/bin/env bash
# Time of quest-cli print for a group: N sheets (30 by default) issued with
# `batch`, then printed into one PDF, timed by GNU time over several runs.
# Not a test: it prints figures. The goal is a group of 30 in under 2 s.
# Usage: bench/cli_print.sh QUEST_CLI [N] [RUNS]
set -euo pipefail
CLI=$(realpath "$1")
N=${2:-30}
RUNS=${3:-5}
DATA=$(realpath "$(dirname "$0")/../data")
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

surnames=(Иванов Петров Сидорова Кузнецов Смирнова Попов Васильев Соколова Михайлов Новикова)
for ((i = 0; i < N; i++)); do echo "${surnames[i % 10]}"; done >"$W/roster.txt"
"$CLI" batch "$W/roster.txt" --data "$DATA" --out "$W/out" --first-code 1 >/dev/null

for ((run = 1; run <= RUNS; run++)); do
  /usr/bin/time -f '%e %M' -o "$W/time" "$CLI" print "$W"/out/*.txt --out "$W/group.pdf" --force >/dev/null
  read -r seconds kib <"$W/time"
  bytes=$(stat -c %s "$W/group.pdf")
  awk -v n="$N" -v s="$seconds" -v k="$kib" -v b="$bytes" -v r="$run" \
    'BEGIN { printf "print, run %d: %d sheets in %.2f s, peak %.1f MiB, PDF %.0f KiB\n", r, n, s, k / 1024, b / 1024 }'
done
