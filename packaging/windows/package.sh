#!/usr/bin/env bash
# The Windows packages, in build-windows/: the portable ZIP and the NSIS
# installer, both from one cross build of quest.exe and quest-cli.exe; the
# installer holds quest-launcher.exe as well, which the ZIP has no use for:
# there the samples lie beside quest.exe, already in its folder.
# Prints their paths.
# Usage: packaging/windows/package.sh [BUILD_DIR]   (build-windows by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-dependencies.sh windows
build=${1:-build-windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUEST_CORE_ONLY=ON >/dev/null
cmake --build "$build" --target quest quest-cli quest-launcher -j"$(nproc)" >&2
version=$(sed -n 's/^project(quest VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="quest-$version-windows"

# What both hold: the programs without their symbols, the samples, the README
# with CR LF line ends, as Notepad and every Windows editor expect.
stage="$build/package"
rm -rf "$stage" && mkdir -p "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/quest.exe" "$build/shell/win32/quest.exe"
x86_64-w64-mingw32-strip -o "$stage/$name/quest-cli.exe" "$build/cli/quest-cli.exe"
x86_64-w64-mingw32-strip -o "$stage/quest-launcher.exe" "$build/shell/win32/quest-launcher.exe"
cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt "$stage/$name/"
sed 's/$/\r/' packaging/windows/README.txt >"$stage/$name/README.txt"

rm -f "$build/$name.zip"
(cd "$stage" && cmake -E tar cf "../$name.zip" --format=zip "$name")

rm -f "$build/$name-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage/$name")" -DLAUNCHER="$(realpath "$stage/quest-launcher.exe")" \
  -DOUTFILE="$(realpath "$build")/$name-setup.exe" packaging/windows/quest.nsi >&2
ls "$PWD/$build/$name.zip" "$PWD/$build/$name-setup.exe"
