#!/usr/bin/env bash
# What a newcomer types, in a fresh clone of HEAD: no web/node_modules and no
# build folder, so each script has to install and build all it needs itself.
# `./run.sh web` until the page answers, on a free port: the page's files
# are served, nothing of its build tree is. Then `./package.sh`: a package
# that holds the page, and `./package.sh windows`: the portable ZIP and the
# installer. A plain CMake tree with the default options, outside
# the clone, would not build the page (it needs the npm modules). After all
# of it the clone holds nothing new but its build trees and web/node_modules/.
# Usage: tests/build/fresh_clone.sh [SOURCE_DIR]   (its HEAD, not the work tree)
set -euo pipefail
source=$(realpath "${1:-$(dirname "$0")/../..}")
scratch=$(mktemp -d)
server=""
stop_server() {
  [ -n "$server" ] || return 0
  kill -TERM -- "-$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
}
trap 'stop_server; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The last lines of a log, for a failure's report.
tail_of() { tail -n 30 "$1" | sed 's/^/  | /' >&2; }

clone=$scratch/quest
git clone --quiet "$source" "$clone"
[ "$(git -C "$clone" rev-parse HEAD)" = "$(git -C "$source" rev-parse HEAD)" ] || fail "the clone is not at HEAD"
started=$SECONDS

# A port free a moment ago may be taken before the server binds it: then the
# server ends at once, and another port is tried.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
answered=""
for attempt in 1 2 3; do
  port=$(free_port)
  (cd "$clone" && exec setsid env QUEST_WEB_PORT="$port" ./run.sh web) >"$scratch/web.log" 2>&1 &
  server=$!
  # The page is built first, under load slowly: its server's answer is the event.
  deadline=$((SECONDS + 900))
  while kill -0 "$server" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    if curl -sf -o "$scratch/served.html" "http://127.0.0.1:$port/"; then
      answered=yes
      break
    fi
    sleep 0.5
  done
  [ -n "$answered" ] && break
  grep -q "Address already in use" "$scratch/web.log" || break
  stop_server
done
if [ -z "$answered" ]; then
  echo "FAIL: ./run.sh web never served the page; its output:" >&2
  tail_of "$scratch/web.log"
  exit 1
fi
web_seconds=$((SECONDS - started))
page=$clone/build/web-page/page
cmp -s "$scratch/served.html" "$page/index.html" || fail "/ is not the built $page/index.html"
status_of() { curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/$1"; }
for name in index.html manifest.webmanifest quest.svg service-worker.js; do
  [ "$(status_of "$name")" = 200 ] || fail "the page's $name is not served"
done
# Nothing of the build: no Makefile (with this machine's paths in it), no
# cache, no folder listed.
for name in Makefile CMakeCache.txt web/Makefile web/ CMakeFiles/ page/ web/quest-core.js; do
  [ "$(status_of "$name")" = 404 ] || fail "./run.sh web serves /$name ($(status_of "$name"))"
done
stop_server

started=$SECONDS
(cd "$clone" && ./package.sh) >"$scratch/package.out" 2>"$scratch/package.log" ||
  { echo "FAIL: ./package.sh failed:" >&2; tail_of "$scratch/package.log"; exit 1; }
package_seconds=$((SECONDS - started))
deb=$(tail -n 1 "$scratch/package.out")
[[ $deb == "$clone"/build/quest_*.deb ]] && [ -f "$deb" ] || fail "./package.sh named no package in build/: '$deb'"
dpkg-deb -c "$deb" >"$scratch/contents"
grep -q ' \./usr/share/quest/web/index\.html$' "$scratch/contents" || fail "the package holds no page"

started=$SECONDS
(cd "$clone" && ./package.sh windows) >"$scratch/windows.out" 2>"$scratch/windows.log" ||
  { echo "FAIL: ./package.sh windows failed:" >&2; tail_of "$scratch/windows.log"; exit 1; }
windows_seconds=$((SECONDS - started))
for made in "$clone"/build-windows/quest-*-windows.zip "$clone"/build-windows/quest-*-windows-setup.exe; do
  [ -f "$made" ] || fail "./package.sh windows made no $(basename "$made")"
  grep -qxF "$made" "$scratch/windows.out" || fail "./package.sh windows did not name $made"
done

# A plain tree, default options and generator aside: its build would make
# everything but the page.
cmake -S "$clone" -B "$scratch/plain" -G Ninja >"$scratch/plain.log" 2>&1 ||
  { echo "FAIL: a plain configure failed:" >&2; tail_of "$scratch/plain.log"; exit 1; }
ninja -C "$scratch/plain" -t commands all >"$scratch/plain-all.txt"
grep -q -- "-o cli/quest-cli " "$scratch/plain-all.txt" || fail "a plain build would not even link quest-cli"
! grep -q "web/build\.sh" "$scratch/plain-all.txt" || fail "a plain build builds the page: $(grep -m1 'web/build\.sh' "$scratch/plain-all.txt")"
# Asked for, the package's contents build it inside that tree.
ninja -C "$scratch/plain" -t commands package-contents | grep -q "web/build\.sh $scratch/plain/web-page\( \|$\)" ||
  fail "the package's contents do not build the page inside their own tree"

left=$(git -C "$clone" status --porcelain --ignored | grep -vx '!! build/' | grep -vx '!! build-windows/' |
  grep -vx '!! web/node_modules/' || true)
[ -z "$left" ] || fail "the clone holds what is no build of its own: $left"
echo "a fresh clone: ./run.sh web served the page alone after ${web_seconds} s, ./package.sh made a package with it in ${package_seconds} s, ./package.sh windows its ZIP and installer in ${windows_seconds} s"
