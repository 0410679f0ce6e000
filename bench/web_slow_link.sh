#!/usr/bin/env bash
# The student's page on slow links and a slow processor (unthrottled, CPU ×4,
# "Fast 3G", "Slow 3G" + CPU ×4) in the system's headless Chromium, served as
# a static host serves it: bytes transferred, the form usable, the core
# started, the first sheet shown, as a table of medians. Not a test: it
# prints figures (docs/speed.md). puppeteer-core comes with the test
# dependencies (scripts/install-dependencies.sh test).
# Usage: bench/web_slow_link.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/web-page}")
runs=${2:-3}
web/build.sh "$build" >/dev/null
node bench/web_slow_link.mjs "$build/page" "$runs"
