#!/usr/bin/env bash
# A variant's time compiled to WebAssembly and run by node, beside the
# native build's, in one run: bench/VariantClock.cpp built with emscripten
# against the core of a WebAssembly tree (tests/cross/wasm.sh makes one).
# The hashes must agree: the same seeds give the same variants. Not a test:
# it prints figures.
# With Debian's chromium and puppeteer-core (web/node_modules) at hand, the
# same in a headless browser too.
# Usage: bench/wasm_variant.sh BUILD_DIR [WASM_BUILD_DIR [FROM COUNT]]
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath "$1")
wasm=$(realpath "${2:-build-wasm}")
from=${3:-0}
count=${4:-20000}
# emscripten's JavaScript optimizer needs Debian's acorn (see web/build.sh).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
[ -f "$wasm/generator/libquestgenerator.a" ] || tests/cross/wasm.sh "$wasm" >/dev/null
em++ -std=c++20 -O2 -I. bench/VariantClock.cpp "$wasm/generator/libquestgenerator.a" \
  -sALLOW_MEMORY_GROWTH -sSINGLE_FILE=1 -sENVIRONMENT=node -o "$wasm/variant_clock.js"
echo "native:"
"$native/bench/variant_clock" "$from" "$count"
echo "WebAssembly under node $(node --version):"
node "$wasm/variant_clock.js" "$from" "$count"
if [ -x /usr/bin/chromium ] && [ -d web/node_modules/puppeteer-core ]; then
  em++ -std=c++20 -O2 -I. bench/VariantClock.cpp "$wasm/generator/libquestgenerator.a" \
    -sALLOW_MEMORY_GROWTH -sSINGLE_FILE=1 -sENVIRONMENT=web -o "$wasm/variant_clock_web.js"
  node bench/wasm_variant_browser.mjs "$wasm/variant_clock_web.js" "$from" "$count"
fi
