#!/usr/bin/env bash
# The core on Windows: cross-builds it and its tests with MinGW-w64
# (cmake/x86_64-w64-mingw32.cmake), runs the tests under Wine in a prefix
# made for this run alone, and compares the sheets that the window's run
# draws there, through the Windows file seam, with what this machine's
# quest-cli issues, byte for byte; a missing reference file ends that run
# with exit code 217. Then the portable ZIP and the installer of
# ./package.sh windows, installed and removed silently, and quest.exe driven
# with xdotool on an Xvfb of the run's own: typed sheets byte for byte
# quest-cli's, the warning, Tab and Enter, closing the window, the end of the
# session, 120 and 144 dpi, the open sheet refused to another writer, and
# the fatal report with exit code 217.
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
# Quiet unless it fails, and then with the compiler's words.
if ! built=$(cmake --build "$build" -j"$(nproc)" 2>&1); then
  echo "$built" | grep -E -A5 'error|FAILED' | head -n 60 >&2
  echo "FAIL: the Windows build failed" >&2
  exit 1
fi

# A prefix of this run's own: nothing of another run, or of the user's
# ~/.wine, is shared, and its wineserver is stopped with it.
work=$(mktemp -d)
# Wine links the prefix's Documents, Desktop and the like to folders of
# $HOME: a home of the run's own keeps the user's untouched.
mkdir "$work/home"
export HOME="$work/home"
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

# quest-cli.exe against this machine's quest-cli: sheets issued byte for
# byte, under Cyrillic names; a batch of Cyrillic surnames into the same
# files and register; verify's verdicts on those sheets; Russian messages
# under a Russian locale; print refused with the way to a printed sheet.
cli_exe=$(realpath "$build/cli/quest-cli.exe")
# Wine reads the arguments in the locale's character set, so the locale is
# a UTF-8 one: English unless cli_lang names another.
wine_cli() {
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="${cli_lang:-C.UTF-8}" timeout 120 "$wine" "$cli_exe" "$@" </dev/null
}
rm -rf "$work/cli" && mkdir -p "$work/cli/win" "$work/cli/host"
for side in win host; do
  cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt "$work/cli/$side/"
  printf 'Фамилия\r\nСоколова\r\nПетрова-Водкина\r\nЁлкин\r\nSmith\r\n' >"$work/cli/$side/Группа.csv"
  mkdir "$work/cli/$side/Справка"
  cp data/massiv1.txt data/massiv2.txt data/massiv3.txt data/gorod.txt "$work/cli/$side/Справка/"
done
for code in 1 43290 -14999 16777215; do
  (cd "$work/cli/win" && wine_cli issue --surname "Ёлкина" --code="$code" --out "Лист $code.txt" >/dev/null 2>&1) || {
    echo "FAIL: quest-cli.exe issue --code=$code" >&2
    exit 1
  }
  (cd "$work/cli/host" && "$host_cli" issue --surname "Ёлкина" --code="$code" --out "Лист $code.txt" >/dev/null)
  cmp -s "$work/cli/win/Лист $code.txt" "$work/cli/host/Лист $code.txt" ||
    { echo "FAIL: quest-cli.exe's sheet for code $code differs from this machine's" >&2; exit 1; }
done
(cd "$work/cli/win" && wine_cli batch Группа.csv --data Справка --first-code 500 >/dev/null 2>&1) ||
  { echo "FAIL: quest-cli.exe batch" >&2; exit 1; }
(cd "$work/cli/host" && "$host_cli" batch Группа.csv --data Справка --first-code 500 >/dev/null)
diff -r "$work/cli/win/Группа" "$work/cli/host/Группа" >&2 ||
  { echo "FAIL: quest-cli.exe's batch differs from this machine's (names or bytes)" >&2; exit 1; }
[ "$(ls "$work/cli/win/Группа" | grep -c '^0[1-4]-.*\.txt$')" -eq 4 ] ||
  { echo "FAIL: quest-cli.exe's batch did not write four sheets" >&2; exit 1; }
# One sheet spoilt, so that a verdict of each kind is compared.
printf 'x' >>"$work/cli/host/Группа/02-Петрова-Водкина.txt"
cp "$work/cli/host/Группа/02-Петрова-Водкина.txt" "$work/cli/win/Группа/"
status=0
(cd "$work/cli/win" && wine_cli verify --register Группа/register.csv Группа) >"$work/cli/win.verdicts" 2>/dev/null ||
  status=$?
host_status=0
(cd "$work/cli/host" && "$host_cli" verify --register Группа/register.csv Группа) >"$work/cli/host.verdicts" 2>/dev/null ||
  host_status=$?
if [ "$status" -ne "$host_status" ] || ! diff <(tr '\\' '/' <"$work/cli/win.verdicts") "$work/cli/host.verdicts" >&2; then
  echo "FAIL: quest-cli.exe verify ($status) differs from this machine's ($host_status)" >&2
  exit 1
fi
# A survey of a small range: its listing and pictures under Cyrillic names.
(cd "$work/cli/win" && wine_cli survey --from 1 --to 3000 --jobs 2 --list Список.csv --plots Рисунки >/dev/null 2>&1) ||
  { echo "FAIL: quest-cli.exe survey" >&2; exit 1; }
(cd "$work/cli/host" && "$host_cli" survey --from 1 --to 3000 --jobs 2 --list Список.csv --plots Рисунки >/dev/null 2>&1)
cmp -s "$work/cli/win/Список.csv" "$work/cli/host/Список.csv" && diff -r "$work/cli/win/Рисунки" "$work/cli/host/Рисунки" >&2 ||
  { echo "FAIL: quest-cli.exe's survey differs from this machine's" >&2; exit 1; }
# On standard output the same bytes, LF line ends and all.
cmp -s <(cd "$work/cli/win" && wine_cli survey --from 1 --to 3000 --jobs 2 --list - 2>/dev/null) "$work/cli/host/Список.csv" ||
  { echo "FAIL: quest-cli.exe survey --list - differs from the listing's file" >&2; exit 1; }
russian=$(cd "$work/cli/win" && cli_lang=ru_RU.UTF-8 wine_cli issue --surname "Ёлкина" --code=7 --out ru.txt 2>&1)
[ "$russian" = "Ёлкина: задание в ru.txt, шифр 7" ] ||
  { echo "FAIL: quest-cli.exe under a Russian locale said: $russian" >&2; exit 1; }
english=$(cd "$work/cli/win" && wine_cli issue --surname "Ёлкина" --code=7 --out en.txt 2>&1)
[ "$english" = "Ёлкина: sheet in en.txt, code 7" ] ||
  { echo "FAIL: quest-cli.exe under an English locale said: $english" >&2; exit 1; }
status=0
refused=$(cd "$work/cli/win" && wine_cli print "Лист 1.txt" --out Лист.pdf 2>&1) || status=$?
if [ "$status" -ne 1 ] || [[ "$refused" != *'cannot write a PDF; the page prints a sheet instead'* ]] ||
   [ -e "$work/cli/win/Лист.pdf" ]; then
  echo "FAIL: quest-cli.exe print ended with $status: $refused" >&2
  exit 1
fi

# The portable ZIP and the installer, as ./package.sh windows makes them:
# installed silently, the samples kept in Program Files (the launcher, below,
# copies them for each user), removed at the end.
packages=$(packaging/windows/package.sh "$build" 2>/dev/null) || {
  echo "FAIL: packaging/windows/package.sh" >&2
  exit 1
}
zip=$(grep '\.zip$' <<<"$packages")
setup=$(grep 'setup\.exe$' <<<"$packages")
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip" |
          sed 's|^[^/]*/||' | grep . | tr '\n' ' ')
[ "$listing" = "README.txt gorod.txt massiv1.txt massiv2.txt massiv3.txt quest-cli.exe quest.exe " ] ||
  { echo "FAIL: the ZIP holds $listing" >&2; exit 1; }
documents="$work/home/quest"
program_files="$WINEPREFIX/drive_c/Program Files/quest"
mkdir -p "$documents"
printf 'an issued sheet' >"$documents/Лист.txt"
timeout 120 "$wine" "$setup" /S </dev/null >/dev/null 2>&1 || { echo "FAIL: the silent install" >&2; exit 1; }
for file in quest.exe quest-cli.exe quest-launcher.exe README.txt uninstall.exe samples/massiv1.txt samples/massiv2.txt \
            samples/massiv3.txt samples/gorod.txt; do
  [ -f "$program_files/$file" ] || { echo "FAIL: the installer left out $file" >&2; exit 1; }
done
timeout 60 "$wine" "$program_files/quest-cli.exe" --version </dev/null >/dev/null 2>&1 ||
  { echo "FAIL: the installed quest-cli.exe does not start" >&2; exit 1; }
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Задание на курсовой проект.lnk" ] ||
  { echo "FAIL: no Start-menu entry" >&2; exit 1; }
# The link holds its target's path in UTF-16 as well.
tr -d '\0' <"$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Задание на курсовой проект.lnk" |
  grep -qa 'quest-launcher\.exe' ||
  { echo "FAIL: the Start-menu entry does not start quest-launcher.exe" >&2; exit 1; }
[ ! -e "$documents/massiv2.txt" ] || { echo "FAIL: the installer copied samples into its own user's Documents" >&2; exit 1; }

# quest.exe driven as a student would, on an X server of this run's own.
quest_exe=$(realpath "$build/shell/win32/quest.exe")
size=$(stat -c %s "$quest_exe")
if [ "$size" -gt $((3 * 1024 * 1024)) ]; then
  echo "FAIL: quest.exe is $size bytes, more than 3 MB" >&2
  exit 1
fi
if x86_64-w64-mingw32-objdump -p "$quest_exe" | grep 'DLL Name' | grep -viqE 'kernel32|user32|gdi32|msvcrt'; then
  echo "FAIL: quest.exe needs a DLL that Windows does not bring:" >&2
  x86_64-w64-mingw32-objdump -p "$quest_exe" | grep 'DLL Name' >&2
  exit 1
fi
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
cleanup() {
  [ -n "${quest:-}" ] && kill -KILL "$quest" 2>/dev/null
  "$wineserver" -k 2>/dev/null || true
  kill -TERM "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# The prefix's desktop process was started without a display for the tests
# above, and windows shown through it would show nowhere: it starts again.
"$wineserver" -k 2>/dev/null || true
timeout 60 "$wineserver" -w 2>/dev/null || true
# xdotool reads the Cyrillic it types in the locale's encoding.
export LC_ALL=C.UTF-8
# Every Cyrillic letter on a key of its own (keycodes 200 to 232), before
# Wine reads the keymap at its start: otherwise xdotool lends one spare key
# to each letter in turn, and Wine knows none of them.
keycode=200
for lower in $(seq $((0x430)) $((0x44F))) $((0x451)); do
  upper=$((lower == 0x451 ? 0x401 : lower - 0x20))
  printf 'keycode %d = U%04X U%04X\n' "$keycode" "$lower" "$upper"
  keycode=$((keycode + 1))
done | xmodmap -

fail() {
  echo "FAIL: quest.exe: $*" >&2
  [ -s "$work/run/.stderr" ] && cat "$work/run/.stderr" >&2
  exit 1
}
# Starts quest.exe in a fresh $work/run holding the reference files named.
start_quest() {
  rm -rf "$work/run" && mkdir "$work/run"
  local file
  for file in "$@"; do cp "data/$file" "$work/run/"; done
  (cd "$work/run" && exec "$wine" "$quest_exe" </dev/null >"$work/run/.stdout" 2>"$work/run/.stderr") &
  quest=$!
}
# Prints the id of the visible window named exactly $1, waiting up to 30 s.
wait_window() {
  local id tries=0
  until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ]; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "no window named '$1'"
    sleep 0.1
  done
  echo "$id"
}
# Waits up to 20 s for quest.exe to end; sets status to its exit code.
wait_quest() {
  local tries=0
  while kill -0 "$quest" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 200 ] && fail "did not end"
    sleep 0.1
  done
  status=0
  wait "$quest" || status=$?
  quest=
}
# The keyboard to window $1; Wine drops the first key after it takes the
# focus, so a lone Shift goes first.
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
  xdotool key shift
  sleep 0.2
}
# A click at a point of the client area (the X window is the client area).
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.2
}
caption="Ветлугину Е.Л. от благодарных студенов"
# Types a surname over the selected underscores and a code, then "Сохранить".
type_and_save() {
  local window=$1 surname=$2 code=$3
  focus "$window"
  xdotool type --delay 40 "$surname"
  click_at "$window" 281 98
  xdotool type --delay 40 "$code"
  click_at "$window" 86 229
}
same_as_host() {
  local surname=$1 code=$2
  "$host_cli" issue --data data --surname "$surname" --code="$code" --out "$work/host.txt" --force >/dev/null 2>&1
  cmp -s "$work/host.txt" "$work/run/Курсовая.txt" || fail "$surname, $code: the sheet differs from quest-cli's"
}
references=(massiv1.txt massiv2.txt massiv3.txt gorod.txt)
windows=0

# Typed, saved, "Выход".
start_quest "${references[@]}"
window=$(wait_window "$caption")
# The program's icon, not Wine's: the second row of its picture is the
# frame's top edge, 28 black pixels.
xprop -id "$window" _NET_WM_ICON | sed -n 3p | grep -q $'^\t  \(█\)\{28\}  $' || fail "the window has not the program's icon"
type_and_save "$window" "Соколова" 43290
sleep 0.5
# After the Save action "Сохранить" is greyed: a new surname and code and
# another click change nothing on the sheet.
click_at "$window" 281 42
xdotool type --delay 40 "Другой"
click_at "$window" 281 98
xdotool type --delay 40 7
click_at "$window" 86 229
sleep 0.5
click_at "$window" 334 229
wait_quest
[ "$status" -eq 0 ] || fail "ended with $status after Выход"
same_as_host "Соколова" 43290
windows=$((windows + 1))

# A code that does not convert: the warning, then the sheet of the code as
# typed; the window closed with Alt+F4 instead of "Выход".
start_quest "${references[@]}"
window=$(wait_window "$caption")
type_and_save "$window" "Ёлкина-Сидорова" 12a
box=$(wait_window Warning)
focus "$box"
xdotool key Return
sleep 0.5
focus "$window"
xdotool key alt+F4
wait_quest
[ "$status" -eq 0 ] || fail "ended with $status after closing the window"
same_as_host "Ёлкина-Сидорова" 12a
windows=$((windows + 1))

# While the window is up the sheet is open: another program may not write
# it (the run without a window, which creates the sheet, ends in 217).
start_quest "${references[@]}"
window=$(wait_window "$caption")
other=0
(cd "$work/run" && timeout 60 "$wine" "$sheet_tool" "Иванов" 1 </dev/null >/dev/null 2>"$work/other.log") || other=$?
[ "$other" -eq 217 ] || fail "another program wrote the open sheet (exit code $other)"
grep -q 'CreateForWriting "Курсовая.txt": I/O error 32' "$work/other.log" ||
  fail "another program was not refused with a sharing violation: $(cat "$work/other.log")"
focus "$window"
type_and_save "$window" "Lee" '$1F'
sleep 0.5
click_at "$window" 334 229
wait_quest
[ "$status" -eq 0 ] || fail "ended with $status after Выход"
same_as_host "Lee" '$1F'
windows=$((windows + 1))

# Tab from the surname box: "Сохранить", "Выход", then the code box (the
# disabled "Курсовая" never); the surname stays the 19 underscores.
start_quest "${references[@]}"
window=$(wait_window "$caption")
focus "$window"
xdotool key --delay 100 Tab Tab Tab
xdotool type --delay 40 23
click_at "$window" 86 229
sleep 0.5
click_at "$window" 334 229
wait_quest
[ "$status" -eq 0 ] || fail "ended with $status after Выход"
same_as_host "___________________" 23
windows=$((windows + 1))

# Enter in an edit box presses no button; the end of the session ends the
# run as "Выход" does, with the blank sheet, since nothing was saved.
start_quest "${references[@]}"
window=$(wait_window "$caption")
focus "$window"
xdotool type --delay 40 "Петров"
xdotool key Return
click_at "$window" 281 98
xdotool key Return
sleep 0.5
timeout 60 "$wine" wineboot --end-session </dev/null >/dev/null 2>&1 || true
wait_quest
[ "$status" -eq 0 ] || fail "ended with $status at the end of the session"
cmp -s tests/fixtures/blank-sheet.txt "$work/run/Курсовая.txt" ||
  fail "Enter saved, or the end of the session did not write the blank sheet"

# At 120 and 144 dpi the window and its controls scale: the client area is
# 428 by 292 at 96 dpi.
for dpi in 120 144; do
  timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1 || fail "cannot set $dpi dpi"
  "$wineserver" -k 2>/dev/null || true
  timeout 60 "$wineserver" -w 2>/dev/null || true
  start_quest "${references[@]}"
  window=$(wait_window "$caption")
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  expected="$((428 * dpi / 96))x$((292 * dpi / 96))"
  [ "$geometry" = "$expected" ] || fail "at $dpi dpi the window is $geometry, not $expected"
  click_at "$window" $((334 * dpi / 96)) $((229 * dpi / 96))
  wait_quest
  [ "$status" -eq 0 ] || fail "ended with $status at $dpi dpi"
done
timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f \
  </dev/null >/dev/null 2>&1 || true
"$wineserver" -k 2>/dev/null || true
timeout 60 "$wineserver" -w 2>/dev/null || true

# A missing reference file: no window, the fatal report, exit code 217.
start_quest massiv1.txt massiv3.txt gorod.txt
box=$(wait_window Error)
no_main=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null || true)
[ -z "$no_main" ] || fail "the main window was shown though massiv2.txt is missing"
# stderr in text mode, with CR LF line ends.
tr -d '\r' <"$work/run/.stderr" | grep -q '^Runtime error 217 at [0-9A-F]\{8\}$' || fail "no fatal report on stderr"
focus "$box"
xdotool key Return
wait_quest
[ "$status" -eq 217 ] || fail "ended with $status, not 217, without massiv2.txt"

# The installed launcher, as the Start menu starts it: Документы\quest
# seeded with the samples, quest.exe run there, its exit code passed on; a
# sample the user changed is never copied over.
run_launcher() {
  (cd "$WINEPREFIX/drive_c" && exec "$wine" 'C:\Program Files\quest\quest-launcher.exe' </dev/null \
     >"$work/launcher.stdout" 2>"$work/launcher.stderr") &
  quest=$!
}
rm -rf "$work/run" && mkdir "$work/run"
run_launcher
window=$(wait_window "$caption")
click_at "$window" 334 229
wait_quest
[ "$status" -eq 0 ] || fail "the launcher ended with $status after Выход"
for file in "${references[@]}"; do
  cmp -s "data/$file" "$documents/$file" || fail "the launcher did not copy $file to Documents\\quest"
done
cmp -s tests/fixtures/blank-sheet.txt "$documents/Курсовая.txt" || fail "quest.exe did not run in Documents\\quest"
printf 'edited\r\n' >"$documents/massiv1.txt"
run_launcher
window=$(wait_window "$caption")
focus "$window"
xdotool key alt+F4
wait_quest
[ "$status" -eq 0 ] || fail "the launcher ended with $status after closing the window"
[ "$(cat "$documents/massiv1.txt")" = $'edited\r' ] || fail "the launcher overwrote the user's massiv1.txt"
# A sample it cannot find, for an empty working folder: its message, no
# window of quest.exe, exit code 1, and no sample copied without the others.
rm "$program_files/samples/gorod.txt" "$documents/"{massiv1,massiv2,massiv3,gorod}.txt
run_launcher
box=$(wait_window "Задание на курсовой проект")
[ -z "$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null || true)" ] ||
  fail "quest.exe was started though gorod.txt could not be copied"
focus "$box"
xdotool key Return
wait_quest
[ "$status" -eq 1 ] || fail "the launcher ended with $status, not 1, when a sample could not be copied"
[ ! -e "$documents/massiv1.txt" ] || fail "the launcher copied some samples though one was missing"

timeout 120 "$wine" 'C:\Program Files\quest\uninstall.exe' /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall"
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 300); do [ -e "$program_files" ] || break; sleep 0.1; done
[ ! -e "$program_files" ] || fail "the uninstaller left $(ls "$program_files")"
[ -f "$documents/Лист.txt" ] && [ -f "$documents/Курсовая.txt" ] || fail "the uninstaller took the user's working folder"

echo "windows: $programs test programs pass under Wine; $sheets sheets read as on this machine; a missing file gives 217;"
echo "  quest-launcher.exe seeds Documents\\quest without overwriting and runs quest.exe there;"
echo "  quest-cli.exe issues, batches, verifies and surveys as this machine's quest-cli, in Russian and English;"
echo "  the ZIP holds what it must; the installer installs and uninstalls silently, keeping the user's files;"
echo "  quest.exe: $windows sheets typed into its window read as quest-cli's; Tab, Enter, the end of the"
echo "  session, 120 and 144 dpi as the window asks; another program may not write the open sheet; a missing file gives 217"
