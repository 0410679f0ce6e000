#!/usr/bin/env bash
# The real program when its files are missing, locked or read-only, and when
# it has no display: no window, the fatal report, exit code 217, the line on
# stderr, and a sheet that is never cut off.
source "$(dirname "$0")/lib.sh" "$1" "$2"
BLANK="$SOURCE_DIR/tests/fixtures/blank-sheet.txt"

for missing in "${DATA_FILES[@]}"; do
  new_work_dir
  rm "$WORK/$missing"
  start_quest
  box=$(wait_window "^Error$")
  no_window "$MAIN_CAPTION" || fail "main window shown although $missing is missing"
  close_box "$box"
  wait_exit "$PID"
  [ "$STATUS" -eq 217 ] || fail "exit code $STATUS with $missing missing"
  grep -qx "quest: OpenForReading \"$missing\": File not found" "$WORK/.stderr" ||
    fail "stderr lacks the failure line: $(cat "$WORK/.stderr")"
  same_bytes "$BLANK" "$WORK/$SHEET"
done

# Too few file descriptors: said on stderr before any file is opened, the
# fatal report's exit code, and the sheet there before is untouched (GLib
# used to abort the process inside Qt's start-up).
new_work_dir
printf 'an earlier sheet' >"$WORK/$SHEET"
(cd "$WORK" && ulimit -n 8 && exec "$QUEST" >"$WORK/.stdout" 2>"$WORK/.stderr") &
PID=$!
QUEST_PIDS+=("$PID")
wait_exit "$PID"
[ "$STATUS" -eq 217 ] || fail "exit code $STATUS with ulimit -n 8"
grep -qx "quest: too few file descriptors: at least 12 more must be free (ulimit -n)" "$WORK/.stderr" ||
  fail "stderr lacks the descriptor line: $(cat "$WORK/.stderr")"
[ "$(cat "$WORK/$SHEET")" = "an earlier sheet" ] || fail "the sheet was touched with too few descriptors"

# A second copy in the same folder finds the sheet held by the first one.
new_work_dir
start_quest
first=$PID
wait_window "^$MAIN_CAPTION\$" >/dev/null
start_quest
box=$(wait_window "^Error$")
close_box "$box"
wait_exit "$PID"
[ "$STATUS" -eq 217 ] || fail "second copy exit code $STATUS"
grep -qx "quest: CreateForWriting \"$SHEET\": I/O error 32" "$WORK/.stderr" ||
  fail "stderr lacks the lock line: $(cat "$WORK/.stderr")"
[ "$(xdotool search --onlyvisible --name "^$MAIN_CAPTION\$" | wc -l)" -eq 1 ] || fail "second window shown"
kill -TERM "$first"
wait_exit "$first"
[ "$STATUS" -eq 0 ] || fail "first copy exit code $STATUS after SIGTERM"
same_bytes "$BLANK" "$WORK/$SHEET"

# The end of the user's session (a hang-up here) ends the run as "Выход" does.
new_work_dir
start_quest
wait_window "^$MAIN_CAPTION\$" >/dev/null
kill -HUP "$PID"
wait_exit "$PID"
[ "$STATUS" -eq 0 ] || fail "exit code $STATUS after SIGHUP"
same_bytes "$BLANK" "$WORK/$SHEET"

# Without a display: one clear line, a non-zero exit, the sheet still written whole.
new_work_dir
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$QUEST" >"$WORK/.stdout" 2>"$WORK/.stderr") && STATUS=0 || STATUS=$?
[ "$STATUS" -ne 0 ] || fail "no display but exit code 0"
[ "$STATUS" -ne 217 ] || fail "no display is not an I/O failure"
grep -q "^quest: cannot open a display: " "$WORK/.stderr" || fail "no display line: $(cat "$WORK/.stderr")"
same_bytes "$BLANK" "$WORK/$SHEET"

# A read-only sheet, with no display: the fatal report goes to stderr.
new_work_dir
printf 'keep' >"$WORK/$SHEET"
chmod 444 "$WORK/$SHEET"
chmod 755 "$WORK"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # root writes through any mode bits: run as an ordinary user instead
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The build tree may lie in a folder the ordinary user cannot enter.
cp "$QUEST" "$WORK/.quest"
chmod 755 "$WORK/.quest"
(cd "$WORK" && env -u DISPLAY "${as_user[@]}" "$WORK/.quest" >"$WORK/.stdout" 2>"$WORK/.stderr") && STATUS=0 || STATUS=$?
[ "$STATUS" -eq 217 ] || fail "read-only sheet exit code $STATUS: $(cat "$WORK/.stderr")"
grep -qx "quest: CreateForWriting \"$SHEET\": File access denied" "$WORK/.stderr" ||
  fail "stderr lacks the access line: $(cat "$WORK/.stderr")"
grep -qE "^Runtime error 217 at [0-9A-F]{8}$" "$WORK/.stderr" || fail "no fatal report on stderr"
[ "$(cat "$WORK/$SHEET")" = "keep" ] || fail "read-only sheet changed"
echo "startup failures: ok"
