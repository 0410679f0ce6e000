#!/usr/bin/env bash
# quest-cli survey over the whole code space against its floor, in one run:
# the floor is the x87 work alone (build/bench/survey_floor: 71 dependent
# FSINCOS per seed for every seed, on all cores), then the survey with its
# listing digest; each timed by GNU time (wall clock, processor time, peak
# memory), then their ratios. The processor time is the steadier figure
# when other programs share the cores. With --prove it also surveys with
# this processor's own unit (--rounding x87, FSIN and FCOS as the x87
# generator takes them) and checks that its digest is that of the family
# the processor rounds as. Not a test: it prints figures.
# Usage: bench/survey.sh BUILD_DIR [--prove]
set -euo pipefail
BUILD=$(realpath "$1")
PROVE=${2:-}
CLI="$BUILD/cli/quest-cli"
FLOOR="$BUILD/bench/survey_floor"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

# Wall seconds, processor seconds and peak resident KiB of a command; its
# output in $W/out.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$W/time" "$@" >"$W/out"
  awk '{ print $1, $2 + $3, $4 }' "$W/time"
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before"
read -r floor_wall floor_cpu _ < <(measure "$FLOOR")
printf 'floor:  %7.2f s, %7.2f s of processor time (%s)\n' "$floor_wall" "$floor_cpu" "$(cat "$W/out")"
read -r wall cpu kib < <(measure "$CLI" survey)
digest=$(sed -n 's/^listing SHA-256: //p' "$W/out")
printf 'survey: %7.2f s, %7.2f s of processor time, peak %d MiB, digest %s\n' "$wall" "$cpu" \
  $((kib / 1024)) "$digest"
awk -v w="$wall" -v c="$cpu" -v fw="$floor_wall" -v fc="$floor_cpu" \
  'BEGIN { printf "survey / floor: %.2f by the clock, %.2f by processor time\n", w / fw, c / fc }'
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) after"

if [ "$PROVE" = "--prove" ]; then
  family=$("$CLI" processor --name) || { echo "this processor rounds as no known family" >&2; exit 1; }
  read -r wall cpu _ < <(measure "$CLI" survey --rounding x87)
  unit=$(sed -n 's/^listing SHA-256: //p' "$W/out")
  printf 'x87 unit: %.2f s, digest %s\n' "$wall" "$unit"
  read -r wall cpu _ < <(measure "$CLI" survey --rounding "$family")
  table=$(sed -n 's/^listing SHA-256: //p' "$W/out")
  [ "$unit" = "$table" ] || { echo "this unit and the $family rounding differ" >&2; exit 1; }
  echo "the same digest: this unit draws what the $family rounding draws on the whole range"
fi
