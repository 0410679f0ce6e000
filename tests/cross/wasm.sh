#!/usr/bin/env bash
# The core, the teacher's operations and the survey for WebAssembly: built
# with Debian's emscripten in a tree of its own (QUEST_CORE_ONLY: no Qt, no
# command line, no OpenSSL), which must pick the software generator alone.
# Usage: tests/cross/wasm.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-wasm}
emcmake cmake -S . -B "$build" -DQUEST_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
grep -q "x87 unit OFF" "$build.configure.log" || { echo "FAIL: the WebAssembly build believes in an x87 unit" >&2; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" -j"$(nproc)" >/dev/null
for library in generator/libquestgenerator.a group/libquestgroup.a survey/libquestsurvey.a; do
  [ -f "$build/$library" ] || { echo "FAIL: no $library for WebAssembly" >&2; exit 1; }
done
echo "wasm32: the core, group/ and survey/ build with emscripten"
