#!/usr/bin/env bash
# The C++ sources stay in the house style of .clang-format: a file that
# clang-format would change is named with the first of its changes. A
# generated file or one kept as another program writes it is not the
# project's style to keep (the correction tables are .inc, not checked).
# Usage: format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "FAIL: no clang-format (scripts/install-dependencies.sh test)" >&2; exit 1; }
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: no sources found in $1" >&2; exit 1; }
unformatted=()
for source in "${sources[@]}"; do
  clang-format --style=file --dry-run --Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "FAIL: ${#unformatted[@]} files are not as .clang-format writes them (clang-format -i FILE mends one):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  clang-format --style=file --dry-run "${unformatted[0]}" 2>&1 | head -n 12 >&2
  exit 1
fi
echo "format: ${#sources[@]} C++ files as .clang-format writes them"
