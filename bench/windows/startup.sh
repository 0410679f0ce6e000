#!/usr/bin/env bash
# Start-up of quest.exe against a bare Win32 window with the same nine
# controls (bench/windows/BareWindow.cpp), alternated under Wine on an X
# server of the run's own, in a prefix of its own. The time is from the
# start of the process to its window being shown, polled every 10 ms; the
# first start of each, which warms Wine up, is not counted. Not a test: it
# prints figures.
# Usage: bench/windows/startup.sh BUILD_DIR [RUNS]   (a build made with
# cmake/x86_64-w64-mingw32.cmake, as tests/cross/windows.sh makes it)
set -euo pipefail
build=$(realpath "$1")
runs=${2:-10}
data=$(realpath "$(dirname "$0")/../../data")
wine=$(dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(dpkg -L wine64 | grep -m1 '/wineserver64$')
work=$(mktemp -d)
mkdir "$work/home" "$work/run"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cp "$data"/massiv1.txt "$data"/massiv2.txt "$data"/massiv3.txt "$data"/gorod.txt "$work/run/"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
xvfb=$!
trap '"$wineserver" -k 2>/dev/null || true; kill -TERM "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
timeout 300 "$wine" wineboot -i </dev/null >/dev/null 2>&1

# Milliseconds from the start of program $1 to a visible window named $2.
start_time() {
  local program=$1 caption=$2 start pid now tries=0
  start=$(date +%s%N)
  (cd "$work/run" && exec "$wine" "$program" </dev/null >/dev/null 2>&1) &
  pid=$!
  until xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 3000 ]; then echo -1; kill -KILL "$pid" 2>/dev/null; return; fi
    sleep 0.01
  done
  now=$(date +%s%N)
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(((now - start) / 1000000))
}
quest_caption="Ветлугину Е.Л. от благодарных студенов"
export LC_ALL=C.UTF-8
start_time "$build/shell/win32/quest.exe" "$quest_caption" >/dev/null
start_time "$build/bench/windows/bare-window.exe" "Bare window" >/dev/null
: >"$work/times"
for _ in $(seq "$runs"); do
  echo "quest $(start_time "$build/shell/win32/quest.exe" "$quest_caption")" >>"$work/times"
  echo "bare $(start_time "$build/bench/windows/bare-window.exe" "Bare window")" >>"$work/times"
done
median() {
  awk -v name="$1" '$1 == name && $2 >= 0 { print $2 }' "$work/times" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print -1; exit } m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
           printf "%.0f\n", m }'
}
quest=$(median quest)
bare=$(median bare)
printf 'quest.exe:   median %5d ms over %d starts under Wine\n' "$quest" "$runs"
printf 'bare window: median %5d ms\n' "$bare"
awk -v q="$quest" -v b="$bare" 'BEGIN { printf "ratio of the medians: %.2f\n", q / b }'
