#!/usr/bin/env bash
# Builds the reference-list fuzzer with Clang in build-fuzz/ and runs it for
# FUZZ_SECONDS (default 30), seeded with the sample files in data/. Exits
# non-zero on any finding; the crashing input is kept in build-fuzz/findings/.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-30}"
findings="$build/findings"

mkdir -p "$build"
CC="${CC:-clang}" CXX="${CXX:-clang++}" cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUEST_FUZZ=ON -DQUEST_BUILD_SHELL=OFF \
  -DQUEST_BUILD_TESTS=OFF -DQUEST_BUILD_BENCHMARKS=OFF >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target reference_lists_fuzz -j1 >"$build/build.log" 2>&1 \
  || { cat "$build/build.log"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$root"/data/*.txt "$work/corpus/"
rm -rf "$findings"
mkdir -p "$findings"

log="$build/fuzz.log"
status=0
# -max_len covers a whole 338-line list with room to spare; the run stops at
# the first finding and leaves the input under findings/.
"$build/tests/fuzz/reference_lists_fuzz" "$work/corpus" \
  -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?

runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "fuzz: reference_lists_fuzz FOUND A FAILURE (exit $status) within ${seconds}s; input in $findings/, log in $log"
  exit 1
fi
echo "fuzz: reference_lists_fuzz ran ${seconds}s, ${runs:-?} inputs from a corpus of data/*.txt, no findings (log: $log)"
