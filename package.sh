#!/usr/bin/env bash
# Installs what is missing, builds quest in release mode without tests in
# build-package/ and makes its Debian package there; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUEST_BUILD_SHELL=ON -DQUEST_BUILD_TESTS=OFF -DQUEST_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
cd build-package
rm -f quest_*.deb
cpack -G DEB >&2
ls "$PWD"/quest_*.deb
