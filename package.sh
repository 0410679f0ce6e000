#!/usr/bin/env bash
# Installs what is missing, builds what the Debian package holds in the shared
# build tree build/ and makes the package there; prints the package's path.
#
#   ./package.sh windows
#
# builds quest.exe and quest-cli.exe with the MinGW-w64 cross compiler in
# build-windows/ and makes there the portable ZIP (both programs, the four
# samples, the README in Windows line ends) and the installer (NSIS); prints
# both paths.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = windows ]; then
  exec packaging/windows/package.sh
fi
scripts/install-dependencies.sh package
scripts/configure.sh
cmake --build build -j"$(nproc)" --target package-contents
cd build
rm -f quest_*.deb
cpack -G DEB >&2
ls "$PWD"/quest_*.deb
