#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit and
# widget tests (Qt's offscreen platform), the fuzzer for a bounded time, and
# the real program under an X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUEST_BUILD_SHELL=ON -DQUEST_BUILD_TESTS=ON -DQUEST_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j"$(nproc)"
if [ -x tests/fuzz/run.sh ]; then
  tests/fuzz/run.sh
fi
cd build
ctest --output-on-failure -j"$(nproc)"
