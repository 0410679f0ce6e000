#!/usr/bin/env bash
# Installs what is missing, builds what the Debian package holds in the shared
# build tree build/ and makes the package there; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh package
scripts/configure.sh
cmake --build build -j"$(nproc)" --target package-contents
cd build
rm -f quest_*.deb
cpack -G DEB >&2
ls "$PWD"/quest_*.deb
