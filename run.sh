#!/usr/bin/env bash
# Installs what is missing, builds quest in the shared build tree build/ and
# starts it in the working folder run/, which holds copies of the sample
# reference files.
# Without a display it asks on the terminal through quest-cli instead.
# ./run.sh web builds the page instead (build/web-page/, web/build.sh) and
# serves its files, and nothing of the build beside them, on 127.0.0.1, port
# QUEST_WEB_PORT (8000), until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = web ]; then
  scripts/install-dependencies.sh web
  web/build.sh build/web-page
  port=${QUEST_WEB_PORT:-8000}
  echo "run.sh: the page is at http://127.0.0.1:$port/ (Ctrl+C stops the server)" >&2
  exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web-page/page "$port"
fi
scripts/install-dependencies.sh run
scripts/configure.sh
cmake --build build -j"$(nproc)" --target quest
if [ ! -d run ]; then
  mkdir run
  cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt run/
fi
cd run
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # quest ends with 1 only when it cannot open a display.
  status=0
  ../build/shell/window/quest || status=$?
  [ "$status" -eq 1 ] || exit "$status"
fi
echo "run.sh: no display; quest-cli asks for the surname and the code instead" >&2
cmake --build ../build -j"$(nproc)" --target quest-cli >/dev/null
# The window empties Курсовая.txt at every start, so its stand-in replaces it too.
../build/cli/quest-cli ask --force
echo "run.sh: quest-cli wrote run/Курсовая.txt" >&2
