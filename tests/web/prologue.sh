# The start the page's tests share, sourced by each of them as it is run
# with QUEST_CLI [BUILD_DIR]: from the project's root, the page built into
# BUILD_DIR (build/web-page by default), cli and build as absolute paths, and a
# work folder that goes when the test ends.
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=$(realpath "$1")
build=$(realpath -m "${2:-build/web-page}")
web/build.sh "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
