#!/usr/bin/env bash
# The plain CMake way: a tree configured with CMake's default generator, Unix
# Makefiles, builds the messages' catalogues (whose folders Make does not make
# by itself) and the core, as the Ninja tree does.
# Usage: make.sh SOURCE_DIR
set -euo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cmake -S "$1" -B "$tree" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DQUEST_BUILD_SHELL=OFF \
  -DQUEST_BUILD_TESTS=OFF -DQUEST_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$tree" --target quest-cli-translations questrun -j"$(nproc)" >/dev/null
find "$tree" -name quest-cli.mo | grep -q . || { echo "FAIL: no catalogue built with Make" >&2; exit 1; }
echo "Unix Makefiles: the catalogues and the core build"
