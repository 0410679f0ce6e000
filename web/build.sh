#!/usr/bin/env bash
# Builds the student's page with Debian's emscripten into a tree of its own,
# build/web-page/ by default, the one the Debian package takes it from:
# BUILD_DIR/page holds the page's files alone, index.html with the core
# inside, which opens from file:// or from any static server, and what makes
# it work offline when served.
# Usage: web/build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/web-page}
# emscripten's JavaScript optimizer needs Debian's acorn, which a node from
# elsewhere (NodeSource's, say) does not look for in /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$build"
emcmake cmake -S . -B "$build" -DQUEST_CORE_ONLY=ON -DQUEST_WEB=ON -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
rm -f "$build/configure.log"
cmake --build "$build" -j"$(nproc)" --target quest-page >/dev/null
echo "the page: $build/page/index.html"
