#!/usr/bin/env bash
# Start-up of the window program against a bare Qt window with the same nine
# controls (bench/BareWindow.cpp), alternated in one run on an X server of its
# own, where each program is the only client while it starts (xvfb-run,
# without -noreset). The time is from the start of the process to its window
# being mapped. Not a test: it prints figures.
# Usage: bench/window_startup.sh BUILD_DIR [RUNS]
set -euo pipefail
BUILD=$(realpath "$1")
RUNS=${2:-20}
DATA=$(realpath "$(dirname "$0")/../data")
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cp "$DATA"/*.txt "$W/"

cd "$W"
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$BUILD/bench/window_startup_clock" "$RUNS" "$BUILD/shell/window/quest" "$BUILD/bench/bare_window" |
  tee "$W/times"

# Median of each program, the ratio of the medians, and the median of the
# ratios of the two runs of each round (the load of the machine changes less
# within a round than across the whole run).
summary() {
  awk -v name="$1" '$1 == name && $2 >= 0 { print $2 }' "$W/times" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
           printf "%.1f %.1f %.1f %d\n", m, v[1], v[NR], NR }'
}
read -r quest qmin qmax qn < <(summary quest)
read -r bare bmin bmax bn < <(summary bare_window)
failed=$(awk '$2 < 0' "$W/times" | wc -l)
printf 'quest:       median %6.1f ms (%.1f to %.1f, %d runs)\n' "$quest" "$qmin" "$qmax" "$qn"
printf 'bare window: median %6.1f ms (%.1f to %.1f, %d runs)\n' "$bare" "$bmin" "$bmax" "$bn"
awk -v q="$quest" -v b="$bare" 'BEGIN { printf "ratio of the medians: %.2f\n", q / b }'
awk '$1 == "quest" { q = $2 } $1 == "bare_window" && q > 0 && $2 > 0 { print q / $2; q = 0 }' "$W/times" | sort -n |
  awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
        printf "median of the ratios of %d rounds: %.2f (%.2f to %.2f)\n", NR, m, v[1], v[NR] }'
[ "$failed" -eq 0 ] || echo "runs without a window: $failed"
