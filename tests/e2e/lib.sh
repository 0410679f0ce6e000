# Shared steps of the end-to-end tests: the real quest program as a process,
# in a working folder of its own, on an X server of the test's own.
# Usage in a test: source lib.sh "$QUEST" "$SOURCE_DIR" [own-servers]
# (own-servers: the test starts and ends its servers itself, start_own_x).
# Each wait below is for an event, with a deadline far above its time on a
# loaded machine: it fails only a test that would wait for ever.
set -euo pipefail

# xdotool reads the Cyrillic it types and searches for in the locale's
# encoding, whatever the caller's locale is.
export LC_ALL=C.UTF-8

QUEST=$1
SOURCE_DIR=$2
DATA_FILES=(massiv1.txt massiv2.txt massiv3.txt gorod.txt)
SHEET="Курсовая.txt"
MAIN_CAPTION="Ветлугину Е.Л. от благодарных студенов"
WORK_DIRS=()
QUEST_PIDS=()
XVFB_PIDS=()

cleanup() {
  for pid in "${QUEST_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${XVFB_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for dir in "${WORK_DIRS[@]}"; do rm -rf "$dir"; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${WORK:-}" ] && [ -s "$WORK/.stderr" ]; then
    echo "quest said on stderr:" >&2
    cat "$WORK/.stderr" >&2
  fi
  exit 1
}

# A fresh working folder holding the sample reference files; sets WORK.
new_work_dir() {
  WORK=$(mktemp -d)
  WORK_DIRS+=("$WORK")
  for file in "${DATA_FILES[@]}"; do cp "$SOURCE_DIR/data/$file" "$WORK/"; done
}

# Starts quest in $WORK in the background; sets PID. Output goes to
# $WORK/.stdout and $WORK/.stderr (names the program never reads).
start_quest() {
  (cd "$WORK" && exec "$QUEST" >"$WORK/.stdout" 2>"$WORK/.stderr") &
  PID=$!
  QUEST_PIDS+=("$PID")
}

# Waits until pid ends and sets STATUS to its exit code.
wait_exit() {
  local pid=$1 tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 1200 ] && fail "process $pid did not end"
    sleep 0.05
  done
  set +e
  wait "$pid"
  STATUS=$?
  set -e
}

# Prints the id of the visible window whose name matches the pattern,
# waiting up to 60 s for it.
wait_window() {
  local pattern=$1 tries=0 id
  while :; do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    tries=$((tries + 1))
    [ $tries -gt 600 ] && fail "no window named '$pattern'"
    sleep 0.1
  done
}

# Gives every Cyrillic letter a key of its own in the server's keymap (on
# keycodes 200 to 232, media keys nobody presses here). Otherwise xdotool
# lends one spare key to each letter it types in turn, and a program slower
# than the typing reads its keys after they have been lent again.
bind_cyrillic() {
  local keycode=200 lower upper
  for lower in $(seq $((0x430)) $((0x44F))) $((0x451)); do
    upper=$((lower == 0x451 ? 0x401 : lower - 0x20))
    printf 'keycode %d = U%04X U%04X\n' "$keycode" "$lower" "$upper"
    keycode=$((keycode + 1))
  done | xmodmap -
}

# Waits up to 60 s until the window has the keyboard focus: keys typed
# before that go nowhere.
wait_focus() {
  local id=$1 tries=0
  until [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$id" ]; do
    tries=$((tries + 1))
    [ $tries -gt 600 ] && fail "window $id never took the focus"
    sleep 0.1
  done
}

no_window() {
  [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ]
}

# Presses Enter in a message box: its OK button is the default.
close_box() {
  local id=$1
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.2
  xdotool key Return
}

# Clicks at a point of the main window's client area.
click_at() {
  local id=$1 x=$2 y=$3
  # --sync waits for the pointer to move: 15 s when it is there already.
  xdotool mousemove 0 0
  xdotool mousemove --window "$id" --sync "$x" "$y" click 1
}

same_bytes() {
  local expected=$1 actual=$2
  cmp "$expected" "$actual" >&2 || { diff <(iconv -f WINDOWS-1251 -t UTF-8 "$expected") <(iconv -f WINDOWS-1251 -t UTF-8 "$actual") >&2; fail "$actual differs from $expected"; }
}

# Window coordinates of the controls' centres (the window has no frame here).
EDIT1=(281 42)
EDIT2=(281 98)
BUTTON1=(86 229)
BUTTON2=(334 229)

# Types a surname and a code and saves; leaves the window id in WINDOW.
# Extra environment for quest (e.g. a fixed clock) comes in QUEST_ENV.
save_variant() {
  local surname=$1 code=$2
  new_work_dir
  (cd "$WORK" && exec env ${QUEST_ENV:-} "$QUEST" >"$WORK/.stdout" 2>"$WORK/.stderr") &
  PID=$!
  QUEST_PIDS+=("$PID")
  WINDOW=$(wait_window "^$MAIN_CAPTION\$")
  wait_focus "$WINDOW"
  # The surname box has the focus with its underscores selected: typing replaces them.
  [ -n "$surname" ] && xdotool type --delay 20 "$surname"
  click_at "$WINDOW" "${EDIT2[@]}"
  [ -n "$code" ] && xdotool type --delay 20 "$code"
  click_at "$WINDOW" "${BUTTON1[@]}"
}

# The name of the file that descriptor fd of process pid leads to.
fd_target() {
  readlink "/proc/$1/fd/$2" 2>/dev/null || true
}

# Prints the descriptor through which process pid holds a file whose name
# ends in /name, or nothing.
fd_of() {
  local pid=$1 name=$2 fd
  for fd in $(ls "/proc/$pid/fd" 2>/dev/null); do
    case "$(fd_target "$pid" "$fd")" in */"$name") echo "$fd"; return 0 ;; esac
  done
}

# Waits up to 60 s until the Save action of process pid has read gorod.txt,
# the last reference file it loads: the variant is drawn right after.
wait_saved() {
  local pid=$1 tries=0 fd
  fd=$(fd_of "$pid" gorod.txt)
  [ -n "$fd" ] || fail "process $pid does not hold gorod.txt"
  until [ "$(awk '/^pos:/ {print $2}' "/proc/$pid/fdinfo/$fd" 2>/dev/null || echo 0)" != 0 ]; do
    tries=$((tries + 1))
    [ $tries -gt 600 ] && fail "the Save action never read gorod.txt"
    sleep 0.1
  done
}

# Starts an X server of the test's own and sets DISPLAY and XVFB_PID;
# arguments go to Xvfb. Xvfb takes a free display itself (-displayfd) and
# writes its number once it listens, so that tests beside each other, of
# this run or of another, never take the same one.
start_own_x() {
  local ready tries=0
  ready=$(mktemp -d)
  WORK_DIRS+=("$ready")
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp "$@" 9>"$ready/display" 2>"$ready/log" &
  XVFB_PID=$!
  XVFB_PIDS+=("$XVFB_PID")
  until [ -s "$ready/display" ]; do
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$ready/log")"
    tries=$((tries + 1))
    [ $tries -gt 1200 ] && fail "Xvfb did not start: $(cat "$ready/log")"
    sleep 0.05
  done
  export DISPLAY=":$(cat "$ready/display")"
}

finish() {
  click_at "$WINDOW" "${BUTTON2[@]}"
  wait_exit "$PID"
  [ "$STATUS" -eq 0 ] || fail "exit code $STATUS"
}

# A test that keeps one server throughout gets it here. -noreset keeps the
# server from restarting, and refusing connections, whenever its last
# client has gone.
if [ "${3:-}" != own-servers ]; then
  start_own_x -noreset
  bind_cyrillic
fi
