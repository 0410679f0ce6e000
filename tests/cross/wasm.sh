#!/usr/bin/env bash
# The core, the teacher's operations and the survey for WebAssembly: built
# with Debian's emscripten in a tree of its own (QUEST_CORE_ONLY: no Qt, no
# command line, no OpenSSL), which must pick the software generator alone.
# With QUEST_CLI, slices of the survey's listing spread over the code space,
# drawn by the WebAssembly core under node, must be quest-cli's, byte for byte.
# Usage: tests/cross/wasm.sh [BUILD_DIR [QUEST_CLI]]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-wasm}
mkdir -p "$build"
emcmake cmake -S . -B "$build" -DQUEST_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
grep -q "x87 unit OFF" "$build/configure.log" || { echo "FAIL: the WebAssembly build believes in an x87 unit" >&2; exit 1; }
rm -f "$build/configure.log"
cmake --build "$build" -j"$(nproc)" >/dev/null
for library in generator/libquestgenerator.a group/libquestgroup.a survey/libquestsurvey.a; do
  [ -f "$build/$library" ] || { echo "FAIL: no $library for WebAssembly" >&2; exit 1; }
done
[ -n "${2:-}" ] || { echo "wasm32: the core, group/ and survey/ build with emscripten"; exit 0; }

cli=$(realpath "$2")
build=$(realpath "$build")
# emscripten's JavaScript optimizer needs Debian's acorn (see web/build.sh).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
em++ -std=c++20 -O2 -I. tests/cross/ListingSlice.cpp "$build/survey/libquestsurvey.a" \
  "$build/group/libquestgroup.a" "$build/generator/libquestgenerator.a" \
  -sALLOW_MEMORY_GROWTH -sSINGLE_FILE=1 -sENVIRONMENT=node -o "$build/listing_slice.js"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first and the last seeds a code can give, around zero, and two inside.
slices="-999999 -997000
-1500 1500
4194000 4197000
11111111 11114000
16774216 16777215"
while read -r from to; do
  "$cli" survey --from="$from" --to="$to" --jobs=1 --force --list="$work/native.csv" >/dev/null
  node "$build/listing_slice.js" "$from" "$to" >"$work/wasm.csv"
  cmp -s "$work/native.csv" "$work/wasm.csv" ||
    { echo "FAIL: seeds $from to $to: the WebAssembly core's listing is not quest-cli survey's" >&2; exit 1; }
done <<<"$slices"
echo "wasm32: the core, group/ and survey/ build with emscripten; under node, $(wc -l <<<"$slices") slices of the listing are quest-cli survey's"
