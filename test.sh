#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit and
# widget tests (Qt's offscreen platform), the fuzzer for a bounded time, and
# the real program under an X server (Xvfb), and on x86 the generator
# cross-built for 64-bit ARM and run under qemu-user against this machine's.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh test
scripts/configure.sh
# The page too, which a build makes only when asked (it needs the page's npm
# modules): the package test checks that the package holds it.
cmake --build build -j"$(nproc)" --target all quest-web-page
# The fuzzer (Clang, a build tree of its own) runs beside the tests, which
# mostly wait on the program and its X server; its report follows theirs.
fuzz=""
if [ -x tests/fuzz/run.sh ]; then
  tests/fuzz/run.sh >build/fuzz-report.txt 2>&1 &
  fuzz=$!
fi
cd build
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
if [ -n "$fuzz" ]; then
  wait "$fuzz" || status=1
  cat fuzz-report.txt
fi
cd ..
case "$(uname -m)" in
  x86_64 | i?86) tests/cross/aarch64.sh build/cli/quest-cli build-aarch64 || status=1 ;;
esac
# The core on Windows, under Wine in a prefix of its own.
tests/cross/windows.sh build/cli/quest-cli build-windows || status=1
tests/cross/wasm.sh build-wasm build/cli/quest-cli || status=1
# The student's page: its core under node against quest-cli's sheets.
tests/web/node.sh build/cli/quest-cli build/web-page || status=1
tests/web/browser.sh build/cli/quest-cli build/web-page || status=1
tests/web/teacher.sh build/cli/quest-cli build/web-page || status=1
# The README's commands for a newcomer, in a fresh clone of HEAD that has
# none of what the lines above installed in this one's web/ and built.
tests/build/fresh_clone.sh || status=1
exit "$status"
