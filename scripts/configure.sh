#!/usr/bin/env bash
# Configures build/, the one build tree that ./run.sh, ./test.sh and
# ./package.sh share: always with the same options, so that none of them
# rebuilds what another has built already. Each then builds what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUEST_BUILD_SHELL=ON -DQUEST_BUILD_TESTS=ON -DQUEST_BUILD_BENCHMARKS=ON >/dev/null
