#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit and
# widget tests (Qt's offscreen platform), the fuzzer for a bounded time, and
# the real program under an X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh test
scripts/configure.sh
cmake --build build -j"$(nproc)"
if [ -x tests/fuzz/run.sh ]; then
  tests/fuzz/run.sh
fi
cd build
ctest --output-on-failure -j"$(nproc)"
