#!/usr/bin/env bash
# The page's core under node against quest-cli's native build: the same
# surname, code and reference files must give the same sheet, byte for byte,
# and the same warning of a malformed code.
# Usage: tests/web/node.sh QUEST_CLI [BUILD_DIR]
source "$(dirname "$0")/prologue.sh"
core=$build/web/quest-core.js
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# surname|code|a name for the files; codes plain, negative, past the
# drawn range, malformed, hexadecimal, as the window takes them.
cases='Иванов|23|ivanov-23
Иванов|-999530|ivanov-999530
Петрова-Водкина|4783117|petrova-4783117
Ёлкин|12a|yolkin-12a
Sørensen|$FFFFFF|sorensen-hex
Иванов||clock'

# The replaced reference files: the samples with their lists turned round,
# so that every index draws another entry than the sample's.
mkdir "$work/data"
for name in massiv1.txt massiv2.txt massiv3.txt gorod.txt; do
  tr -d '\r' <"data/$name" | tac | sed 's/$/\r/' >"$work/data/$name"
done

# Issues the table with the core from data folder $1 (empty: built-in) into $2.
issue_wasm() {
  mkdir -p "$2"
  printf '%s\n' "$cases" | node tests/web/issue.cjs "$core" "$2" ${1:+"$1"}
}
# The same with quest-cli; the clock's case takes the code the core printed.
issue_native() {
  local data=$1 out=$2 wasm=$3 surname code name
  mkdir -p "$out"
  while IFS='|' read -r surname code name; do
    [ "$name" = clock ] && code=$(cat "$wasm/clock.code")
    LC_ALL=C.UTF-8 LANGUAGE=C "$cli" issue --surname "$surname" --code "$code" --data "$data" \
      --out "$out/$name.txt" >/dev/null 2>"$out/$name.stderr" || fail "quest-cli for $name: $(cat "$out/$name.stderr")"
    sed -n 's/^quest-cli: warning: //p' "$out/$name.stderr" >"$out/$name.warning"
  done <<<"$cases"
}

compare() {
  local wasm=$1 native=$2 what=$3 surname code name
  while IFS='|' read -r surname code name; do
    [ -s "$wasm/$name.error" ] && fail "$what, $name: the core failed: $(cat "$wasm/$name.error")"
    cmp -s "$wasm/$name.txt" "$native/$name.txt" || fail "$what, $name: the sheet differs from quest-cli's"
    [ "$name" = clock ] && continue
    [ "$(cat "$wasm/$name.warning")" = "$(cat "$native/$name.warning")" ] ||
      fail "$what, $name: warning \"$(cat "$wasm/$name.warning")\", quest-cli's \"$(cat "$native/$name.warning")\""
  done <<<"$cases"
}

issue_wasm "" "$work/wasm-samples"
issue_native data "$work/native-samples" "$work/wasm-samples"
compare "$work/wasm-samples" "$work/native-samples" "samples"
issue_wasm "$work/data" "$work/wasm-turned"
issue_native "$work/data" "$work/native-turned" "$work/wasm-turned"
compare "$work/wasm-turned" "$work/native-turned" "turned lists"

# The hand-checked sheet, and the warning a malformed code must give.
cmp -s "$work/wasm-samples/ivanov-23.txt" tests/fixtures/sheet-23-ivanov.txt ||
  fail "Иванов, 23: not the hand-checked tests/fixtures/sheet-23-ivanov.txt"
[ "$(cat "$work/wasm-samples/yolkin-12a.warning")" = "Error at position: 3" ] ||
  fail "12a: warning \"$(cat "$work/wasm-samples/yolkin-12a.warning")\""
[ -s "$work/wasm-samples/clock.code" ] || fail "an empty code drew no code from the clock"
cmp -s "$work/wasm-samples/ivanov-23.txt" "$work/wasm-turned/ivanov-23.txt" &&
  fail "the turned lists gave the samples' sheet: the page's files were not used"
# A reference file missing is the core's failure, reported by name.
node -e '
  const core = require(require("path").resolve(process.argv[1]));
  core().then((c) => {
    c.FS_unlink("/quest/data/gorod.txt");
    process.exit(c.ccall("quest_issue", "number", ["string", "string"], ["Иванов", "23"]) === 1 &&
                 /gorod\.txt/.test(c.UTF8ToString(c._quest_error())) ? 0 : 1);
  });' "$core" 2>/dev/null || fail "a missing gorod.txt was not reported"

# The student's core holds the default family's correction table alone, the
# teacher's both: each table's processor is named only in its table's code.
tables() { # CORE: the families whose tables the core's WebAssembly holds
  node -e '
    const text = require("fs").readFileSync(process.argv[1], "latin1");
    const wasm = Buffer.concat([...text.matchAll(/base64,([A-Za-z0-9+\/=]{1000,})/g)]
      .map((m) => Buffer.from(m[1], "base64")));
    console.log(["AMD family 26", "Intel family 6, model 167"].filter((name) => wasm.includes(name)).join("|"));
  ' "$1"
}
[ "$(tables "$core")" = "AMD family 26" ] || fail "the student's core holds the tables of \"$(tables "$core")\""
[ "$(tables "$build/web/quest-teacher-core.js")" = "AMD family 26|Intel family 6, model 167" ] ||
  fail "the teacher's core holds the tables of \"$(tables "$build/web/quest-teacher-core.js")\""

[ "$failures" -eq 0 ] || exit 1
echo "web: the page's core issues quest-cli's sheets, byte for byte, under node"
