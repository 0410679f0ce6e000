#!/usr/bin/env bash
# The student's page in the system's headless Chromium, served on 127.0.0.1:
# how long it takes to be ready, how long one sheet takes from "Сохранить" to
# the download, and how much a server sends with gzip. Not a test: it prints
# figures. puppeteer-core comes with the test dependencies
# (scripts/install-dependencies.sh test).
# Usage: bench/web_page.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/web-page}")
runs=${2:-10}
web/build.sh "$build" >/dev/null
node bench/web_page.mjs "$build/web" "$runs"
