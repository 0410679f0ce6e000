#!/usr/bin/env bash
# The real program on X servers of the test's own: a server that goes away
# under the running program (as at many a logout) still gets the variant
# written, and a server with no other client stays up while the program
# starts, instead of resetting under it.
# Usage: display_lost.sh QUEST SOURCE_DIR
source "$(dirname "$0")/lib.sh" "$1" "$2" own-servers
BLANK="$SOURCE_DIR/tests/fixtures/blank-sheet.txt"

# Ends the server of the current test and waits for quest to end.
kill_x_then_wait() {
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  wait_exit "$PID"
}

# After a Save: the end of the run happens when Qt ends the process, with the
# sheet of the saved variant and exit code 0.
start_own_x -noreset
bind_cyrillic
save_variant "Иванов" "23"
wait_saved "$PID"
kill_x_then_wait
[ "$STATUS" -eq 0 ] || fail "exit code $STATUS after the X server went away"
same_bytes "$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt" "$WORK/$SHEET"

# Before any Save: the blank sheet.
start_own_x -noreset
new_work_dir
start_quest
wait_window "^$MAIN_CAPTION\$" >/dev/null
kill_x_then_wait
[ "$STATUS" -eq 0 ] || fail "exit code $STATUS after the X server went away before a Save"
same_bytes "$BLANK" "$WORK/$SHEET"

# Under the fatal report of a failed start-up: the report goes to stderr.
start_own_x -noreset
new_work_dir
rm "$WORK/massiv2.txt"
start_quest
wait_window "^Error$" >/dev/null
kill_x_then_wait
[ "$STATUS" -eq 217 ] || fail "exit code $STATUS after the X server went away under the fatal report"
grep -qE "^Runtime error 217 at [0-9A-F]{8}$" "$WORK/.stderr" || fail "no fatal report on stderr"
same_bytes "$BLANK" "$WORK/$SHEET"

# Alone on a server that ends at its first reset, which comes when its last
# client leaves: the program's check for a display must not be that client.
# The start-up opens gorod.txt only once Qt is connected; from then on a
# second client is harmless.
for attempt in 1 2 3; do
  start_own_x -terminate
  new_work_dir
  start_quest
  tries=0
  until [ -n "$(fd_of "$PID" gorod.txt)" ]; do
    kill -0 "$PID" 2>/dev/null || { wait_exit "$PID"; fail "start $attempt ended with $STATUS: $(cat "$WORK/.stderr")"; }
    tries=$((tries + 1))
    [ $tries -gt 1200 ] && fail "start $attempt never opened its files"
    sleep 0.05
  done
  kill -0 "$XVFB_PID" 2>/dev/null || fail "start $attempt: the X server reset under the program"
  WINDOW=$(wait_window "^$MAIN_CAPTION\$")
  finish
  same_bytes "$BLANK" "$WORK/$SHEET"
  wait "$XVFB_PID" 2>/dev/null || true
done
echo "display lost: ok"
