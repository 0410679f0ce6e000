#!/usr/bin/env bash
# The core on Windows: cross-builds it and its tests with MinGW-w64
# (cmake/x86_64-w64-mingw32.cmake), runs the tests under Wine in a prefix
# made for this run alone, and compares the sheets that the window's run
# draws there, through the Windows file seam, with what this machine's
# quest-cli issues, byte for byte; a missing reference file ends that run
# with exit code 217.
# Usage: tests/cross/windows.sh HOST_QUEST_CLI [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
host_cli=$(realpath "$1")
build=${2:-build-windows}

# Debian installs the 64-bit loader outside PATH.
wine=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
wineserver=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wineserver64$' || true)
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
  echo "FAIL: no Wine loader (scripts/install-dependencies.sh test installs wine64)" >&2
  exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUEST_CORE_ONLY=ON -DQUEST_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# A prefix of this run's own: nothing of another run, or of the user's
# ~/.wine, is shared, and its wineserver is stopped with it.
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
timeout 300 "$wine" wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || {
  echo "FAIL: wineboot could not make a prefix" >&2
  cat "$work/wineboot.log" >&2
  exit 1
}

# What POSIX has and Windows has not, left out with the reason:
# - symbolic links (Wine, like Windows without privileges, cannot make them);
# - renaming or removing a sheet while the run holds it, which Windows
#   refuses to anyone, since the sheet is shared for reading only;
# - death tests, which Windows runs again in a new process, with a
#   temporary folder of its own, so the parent finds no sheet.
declare -A excluded=(
  [shell_state_tests]="ProgramState.ASheetThatIsADataFileIsRefusedBeforeAnythingIsEmptied:SheetGoneTest.AReplacedSheetIsEmptiedAndWritten:SheetGoneTest.ADataFileMovedToTheSheetsNameIsNeverEmptied:SheetGoneTest.ASheetWhoseFolderIsGoneCannotBeCreated"
  [shell_run_tests]="ProcessExit.*"
)
programs=0
while IFS= read -r program; do
  name=$(basename "$program" .exe)
  filter=()
  [ -n "${excluded[$name]:-}" ] && filter=("--gtest_filter=-${excluded[$name]}")
  if ! timeout 600 "$wine" "$program" "${filter[@]}" </dev/null >"$work/$name.log" 2>&1; then
    echo "FAIL: $name under Wine" >&2
    grep -E '^\[  FAILED|Failure|error' "$work/$name.log" | head -20 >&2 || tail -20 "$work/$name.log" >&2
    exit 1
  fi
  programs=$((programs + 1))
done < <(find "$build/tests" -name '*_tests.exe' | sort)
if [ "$programs" -eq 0 ]; then
  echo "FAIL: no test program was built for Windows" >&2
  exit 1
fi

# Whole sheets through the Windows seam, for codes of every shape the window
# takes (an empty one excepted, which reads the clock), and a surname that
# the console's code page could not carry.
sheet_tool=$(realpath "$build/tests/windows-sheet.exe")
sheets=0
for code in 1 43290 -14999 999999 10021375 16777215 '$1F' 12a; do
  rm -rf "$work/run" && mkdir "$work/run"
  cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt "$work/run/"
  (cd "$work/run" && timeout 60 "$wine" "$sheet_tool" "Соколова" "$code" </dev/null >/dev/null 2>&1) || {
    echo "FAIL: code $code: the run under Wine did not end with exit code 0" >&2
    exit 1
  }
  "$host_cli" issue --data data --surname "Соколова" --code="$code" --out "$work/host.txt" --force >/dev/null 2>&1
  if ! cmp -s "$work/host.txt" "$work/run/Курсовая.txt"; then
    echo "FAIL: code $code: the sheet drawn under Wine differs from this machine's" >&2
    exit 1
  fi
  sheets=$((sheets + 1))
done

# A missing reference file: the fatal report and exit code 217.
rm -rf "$work/run" && mkdir "$work/run"
cp data/massiv1.txt data/massiv3.txt data/gorod.txt "$work/run/"
status=0
(cd "$work/run" && timeout 60 "$wine" "$sheet_tool" "Соколова" 1 </dev/null >/dev/null 2>"$work/fatal.log") || status=$?
if [ "$status" -ne 217 ] || ! grep -q '^fatal: Runtime error 217 at [0-9A-F]\{8\}' "$work/fatal.log"; then
  echo "FAIL: without massiv2.txt the run ended with $status, not 217 after the fatal report" >&2
  cat "$work/fatal.log" >&2
  exit 1
fi
echo "windows: $programs test programs pass under Wine; $sheets sheets read as on this machine; a missing file gives 217"
