#!/usr/bin/env bash
# quest-cli and the window give the same bytes: surnames and codes typed into
# the real window, the same given to quest-cli, and the sheets compared; a
# code from a batch register, typed into the window, reissues its sheet.
# Usage: cli_window.sh QUEST SOURCE_DIR QUEST_CLI
source "$(dirname "$0")/lib.sh" "$1" "$2"
CLI=$3

# Types surname and code into a fresh window in $WORK, saves and ends the run.
window_sheet() {
  save_variant "$1" "$2"
  if [ "${3:-}" = warns ]; then
    close_box "$(wait_window "^Warning$")"
  fi
  sleep 0.3
  finish
}

while IFS='|' read -r surname code warns; do
  window_sheet "$surname" "$code" "$warns"
  "$CLI" issue --surname "$surname" --code "$code" --data "$WORK" --out "$WORK/cli.txt" \
    >"$WORK/.cli-out" 2>"$WORK/.cli-err" || fail "quest-cli issue $surname $code"
  same_bytes "$WORK/$SHEET" "$WORK/cli.txt"
  if [ "$warns" = warns ]; then
    grep -qx "quest-cli: warning: Error at position: 3" "$WORK/.cli-err" || fail "no warning for $code"
  fi
done <<'CASES'
Иванов|23|
Ёлкина-Сидорова|987654|
Петров|12a|warns
Lee|$1F|
CASES

# The second student of a batch, reissued in the window from the register.
new_work_dir
printf 'Смирнов\nКузнецова\n' >"$WORK/group.txt"
"$CLI" batch "$WORK/group.txt" --data "$WORK" --out "$WORK/group" >"$WORK/.cli-out" 2>"$WORK/.cli-err" ||
  fail "quest-cli batch"
code=$(sed -n 3p "$WORK/group/register.csv" | cut -d, -f4)
issued="$WORK/../issued.$$"
WORK_DIRS+=("$issued")
cp "$WORK/group/02-Кузнецова.txt" "$issued"
window_sheet "Кузнецова" "$code"
same_bytes "$issued" "$WORK/$SHEET"
echo "quest-cli and the window: ok"
