# The helpers of the quest-cli process tests. Usage in a test, with CLI set
# to the program: source "$(dirname "$0")/lib.sh"

# Stops the test with its reason and what quest-cli last said.
fail() {
  echo "FAIL: $*" >&2
  for f in .out .err; do [ -s "$f" ] && { echo "--- $f" >&2; head -c 2000 "$f" >&2; }; done
  exit 1
}

# Runs quest-cli (as the user in as_user, if any) with its output in .out
# and .err; sets STATUS.
as_user=()
run() {
  set +e
  "${as_user[@]}" "$CLI" "$@" >.out 2>.err
  STATUS=$?
  set -e
}

expect_status() {
  [ "$STATUS" -eq "$1" ] || fail "exit code $STATUS, expected $1: quest-cli ${*:2}"
}
