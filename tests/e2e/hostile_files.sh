#!/usr/bin/env bash
# The real program in a working folder made hostile: closed standard
# descriptors, reference files that are not files, a sheet that is a
# reference file, a sheet removed while the window is up, and too few
# descriptors. Nothing hangs, no reference file changes, and the sheet is
# either as the run left it or untouched.
source "$(dirname "$0")/lib.sh" "$1" "$2"
BLANK="$SOURCE_DIR/tests/fixtures/blank-sheet.txt"
IVANOV_23="$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt"

# Waits for the fatal report of a failed start-up, checks that the main
# window never came, closes the report and expects exit code 217.
expect_fatal_start() {
  local what=$1 box
  box=$(wait_window "^Error$")
  no_window "$MAIN_CAPTION" || fail "main window shown with $what"
  close_box "$box"
  wait_exit "$PID"
  [ "$STATUS" -eq 217 ] || fail "exit code $STATUS with $what"
}

same_reference_files() {
  local file
  for file in "${DATA_FILES[@]}"; do
    [ -f "$WORK/$file" ] && [ ! -L "$WORK/$file" ] || continue
    cmp -s "$SOURCE_DIR/data/$file" "$WORK/$file" || fail "$file changed"
  done
}

# Closed standard descriptors never become the sheet. Without a display the
# line about it goes nowhere, not into the sheet.
new_work_dir
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$QUEST" <&- >&- 2>&-) && STATUS=0 || STATUS=$?
[ "$STATUS" -eq 1 ] || fail "exit code $STATUS without a display and with stderr closed"
same_bytes "$BLANK" "$WORK/$SHEET"
# With a display, the fatal report still comes and the run still ends.
new_work_dir
rm "$WORK/massiv2.txt"
(cd "$WORK" && exec "$QUEST" <&- >&- 2>&-) &
PID=$!
QUEST_PIDS+=("$PID")
expect_fatal_start "the standard descriptors closed"
same_bytes "$BLANK" "$WORK/$SHEET"

# Names that lead to no regular file: refused at the start-up as "File
# access denied", never waited on.
while IFS='|' read -r name make; do
  new_work_dir
  rm -f "$WORK/$name"
  (cd "$WORK" && eval "$make")
  start_quest
  expect_fatal_start "$name made by '$make'"
  grep -qE "^quest: (OpenForReading|CreateForWriting) \"$name\": File access denied$" "$WORK/.stderr" ||
    fail "stderr lacks the refusal of $name: $(cat "$WORK/.stderr")"
  same_reference_files
done <<CASES
gorod.txt|mkfifo gorod.txt
massiv1.txt|mkdir massiv1.txt
massiv3.txt|ln -s /dev/zero massiv3.txt
$SHEET|mkfifo "$SHEET"
$SHEET|ln -s /dev/null "$SHEET"
CASES

# The sheet is a reference file under another name: refused before anything
# is emptied.
for target in massiv1.txt gorod.txt; do
  new_work_dir
  ln -s "$target" "$WORK/$SHEET"
  start_quest
  expect_fatal_start "the sheet a link to $target"
  grep -qx "quest: CreateForWriting \"$SHEET\": I/O error 32" "$WORK/.stderr" ||
    fail "stderr lacks the refusal of the sheet: $(cat "$WORK/.stderr")"
  same_reference_files
done

# The sheet removed while the window is up: written anew under its name.
save_variant "Иванов" "23"
wait_saved "$PID"
rm "$WORK/$SHEET"
finish
same_bytes "$IVANOV_23" "$WORK/$SHEET"
# Its whole folder removed: nowhere to write it, so the fatal report.
save_variant "Иванов" "23"
wait_saved "$PID"
rm -r "$WORK"
click_at "$WINDOW" "${BUTTON2[@]}"
close_box "$(wait_window "^Error$")"
wait_exit "$PID"
[ "$STATUS" -eq 217 ] || fail "exit code $STATUS with the working folder removed"

# Too few descriptors, from none to spare up to enough: Qt may give up before
# the start-up (the sheet is then untouched), the start-up may fail (the
# fatal report, the blank sheet), or the window comes and ends as usual. The
# sheet is never emptied by a run that then dies.
for limit in $(seq 4 24); do
  new_work_dir
  printf 'old' >"$WORK/$SHEET"
  (cd "$WORK" && ulimit -n "$limit" && exec "$QUEST" >"$WORK/.stdout" 2>"$WORK/.stderr") &
  PID=$!
  QUEST_PIDS+=("$PID")
  tries=0
  while kill -0 "$PID" 2>/dev/null; do
    if box=$(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null | head -n 1) && [ -n "$box" ]; then
      close_box "$box"
      break
    fi
    if main=$(xdotool search --onlyvisible --name "^$MAIN_CAPTION\$" 2>/dev/null | head -n 1) && [ -n "$main" ]; then
      WINDOW=$main
      wait_focus "$WINDOW"
      click_at "$WINDOW" "${BUTTON2[@]}"
      break
    fi
    tries=$((tries + 1))
    [ $tries -gt 1200 ] && fail "limit $limit: neither a window nor an end"
    sleep 0.05
  done
  wait_exit "$PID"
  case "$STATUS" in
    0) same_bytes "$BLANK" "$WORK/$SHEET" ;;
    217)
      if [ "$(cat "$WORK/$SHEET")" != old ]; then
        size=$(stat -c %s "$WORK/$SHEET")
        [ $((size % 128)) -eq 0 ] || [ "$size" -eq "$(stat -c %s "$BLANK")" ] ||
          fail "limit $limit: a sheet of $size bytes"
        cmp -s -n "$size" "$BLANK" "$WORK/$SHEET" || fail "limit $limit: the sheet is not the blank sheet's start"
      fi
      ;;
    *) [ "$(cat "$WORK/$SHEET")" = old ] || fail "limit $limit: exit $STATUS after the sheet was emptied" ;;
  esac
  same_reference_files
done
echo "hostile files: ok"
