#!/usr/bin/env bash
# The Save action driven as a person would: surname and code typed into the
# real window, "Сохранить", "Выход", then the sheet's bytes.
source "$(dirname "$0")/lib.sh" "$1" "$2"

sheet_line() {
  iconv -f WINDOWS-1251 -t UTF-8 "$1" | sed -n "${2}p" | tr -d '\r'
}

# Code 23 with the sample files: the whole sheet, checked by hand once.
save_variant "Иванов" "23"
sleep 0.3
click_at "$WINDOW" "${BUTTON1[@]}"  # disabled now: a second Save does nothing
click_at "$WINDOW" "${EDIT1[@]}"
xdotool type --delay 20 "Петров"     # typed after the Save: never reaches the sheet
click_at "$WINDOW" "${EDIT2[@]}"
xdotool type --delay 20 "99"
finish
same_bytes "$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt" "$WORK/$SHEET"
[ "$(sheet_line "$WORK/$SHEET" 13)" = "Н.В. сеть < X > :407   444   422   87   387   333   26   243   " ] ||
  fail "first coordinates of code 23"

# The same code on a Russian desktop, whose locale writes decimal commas:
# the sheet is the same to the byte, its coordinates "2.5", never "2,5".
locale -a | grep -qx 'ru_RU.utf8' ||
  fail "the locale ru_RU.UTF-8 is not generated (scripts/install-dependencies.sh test generates it)"
QUEST_ENV="LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8"
save_variant "Иванов" "23"
sleep 0.3
finish
QUEST_ENV=""
same_bytes "$SOURCE_DIR/tests/fixtures/sheet-23-ivanov.txt" "$WORK/$SHEET"

# A malformed code warns, draws the variant of its digits and is printed as typed.
save_variant "Сидоров" "12a"
box=$(wait_window "^Warning$")
close_box "$box"
sleep 0.3
finish
cp "$WORK/$SHEET" "$WORK/../malformed.$$"
malformed="$WORK/../malformed.$$"
WORK_DIRS+=("$malformed")
save_variant "Сидоров" "12"
sleep 0.3
no_window "^Warning$" || fail "a warning for a well-formed code"
finish
[ "$(sheet_line "$malformed" 47)" = "Шифр задания :  12a" ] || fail "code line of 12a"
[ "$(sheet_line "$WORK/$SHEET" 47)" = "Шифр задания :  12" ] || fail "code line of 12"
diff <(sed '47d' "$malformed") <(sed '47d' "$WORK/$SHEET") >/dev/null || fail "12a and 12 give different variants"

# An empty code comes from the clock (here frozen at 2024-12-14 10:25:37.000,
# so 25 x 37 x 45640.434456... gives 42217401, cut to seven digits), and typed
# again it reissues the same sheet.
if command -v faketime >/dev/null; then
  QUEST_ENV="TZ=UTC LD_PRELOAD=$(dpkg -L libfaketime | grep -m1 'libfaketime.so.1$') FAKETIME=2024-12-14_10:25:37 FAKETIME_FMT=%Y-%m-%d_%T"
  save_variant "Кузнецов" ""
  sleep 0.3
  finish
  QUEST_ENV=""
  [ "$(sheet_line "$WORK/$SHEET" 47)" = "Шифр задания :  4221740" ] ||
    fail "clock code: $(sheet_line "$WORK/$SHEET" 47)"
  cp "$WORK/$SHEET" "$WORK/../clock.$$"
  clock="$WORK/../clock.$$"
  WORK_DIRS+=("$clock")
  save_variant "Кузнецов" "4221740"
  sleep 0.3
  finish
  same_bytes "$clock" "$WORK/$SHEET"
else
  fail "faketime is missing"
fi
echo "save flow: ok"
