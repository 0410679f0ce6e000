#!/usr/bin/env bash
# Installs what is missing, builds quest in release mode and starts it in the
# working folder run/, which holds copies of the sample reference files.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUEST_BUILD_TESTS=OFF -DQUEST_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
if [ ! -d run ]; then
  mkdir run
  cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt run/
fi
cd run
exec ../build-release/shell/quest
