#!/usr/bin/env bash
# The generator on 64-bit ARM: cross-builds quest-cli and the generator's
# tests for aarch64 (cmake/aarch64-linux-gnu.cmake), checks that the compiler
# fused no multiply-add into the core, runs the tests under qemu-user, and
# compares what the aarch64 quest-cli draws with what this machine's build
# draws with the same definition (never the processor's own unit, which
# rounds as its family does): listings of seeds spread over the code space
# and whole sheets, with the default rounding and with the intel one.
# Usage: tests/cross/aarch64.sh HOST_QUEST_CLI [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
host_cli=$(realpath "$1")
build=${2:-build-aarch64}

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
generator_tests=(generator_tests portable_generator_tests without_intel_table_tests reference_lists_tests save_action_tests
                 drawn_variant_tests)
cmake --build "$build" --target quest-cli "${generator_tests[@]}" -j"$(nproc)"

# -ffp-contract=off must reach every object: GCC for aarch64 fuses a * b + c
# into one instruction otherwise, which rounds once where the code rounds twice.
fused=$(find "$build" -name '*.o' -path '*CMakeFiles/quest*' -print0 |
        xargs -0 -n 50 aarch64-linux-gnu-objdump -d |
        grep -cE '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' || true)
if [ "$fused" -ne 0 ]; then
  echo "FAIL: $fused fused multiply-add instructions in the aarch64 build" >&2
  exit 1
fi

(cd "$build" && ctest --output-on-failure -j"$(nproc)")

# The tests ran without a prefix; quest-cli runs with the cross sysroot's, as
# qemu is most often told to run a cross-built program. Statically linked, it
# must run alike both ways.
arm_cli=(qemu-aarch64 -L /usr/aarch64-linux-gnu "$build/cli/quest-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ranges of 1000 seeds: the code space's ends, 64 more evenly over it, and
# the seeds whose first step needs the amd table (-14999, 43290, 188419,
# 10021375). Two workers, so the survey's threads run on ARM too. The first
# range holds -999530 and -999143, which the two families draw differently:
# it is compared with both roundings.
first=-999999 last=16777215
starts=("$first" -15000 43000 188000 10021000 $((last - 999)))
for k in $(seq 1 64); do starts+=($((first + k * (last - first) / 65))); done
seeds=0
compare_listings() {
  local from=$1 to=$2 rounding=$3
  "$host_cli" survey --rounding "$rounding" --from "$from" --to "$to" --jobs 1 --list "$work/host.csv" \
    --force >/dev/null
  "${arm_cli[@]}" survey --rounding "$rounding" --from "$from" --to "$to" --jobs 2 --list "$work/aarch64.csv" \
    --force >/dev/null
  if ! cmp -s "$work/host.csv" "$work/aarch64.csv"; then
    echo "FAIL: seeds $from..$to, rounding $rounding: the aarch64 listing differs from this machine's" >&2
    diff "$work/host.csv" "$work/aarch64.csv" | head -5 >&2
    exit 1
  fi
}
for from in "${starts[@]}"; do
  compare_listings "$from" $((from + 999)) amd
  seeds=$((seeds + 1000))
done
compare_listings "$first" $((first + 999)) intel

# Whole sheets, Windows-1251 and all, for a few codes of every shape the
# window takes: short, long, negative, the largest.
sheets=0
for sheet in "1 amd" "43290 amd" "-14999 amd" "999999 amd" "10021375 amd" "16777215 amd" "-999530 intel"; do
  read -r code rounding <<<"$sheet"
  "$host_cli" issue --rounding "$rounding" --data data --surname "Соколова" --code="$code" \
    --out "$work/host.txt" --force >/dev/null
  "${arm_cli[@]}" issue --rounding "$rounding" --data data --surname "Соколова" --code="$code" \
    --out "$work/aarch64.txt" --force >/dev/null
  if ! cmp -s "$work/host.txt" "$work/aarch64.txt"; then
    echo "FAIL: code $code, rounding $rounding: the aarch64 sheet differs from this machine's" >&2
    exit 1
  fi
  sheets=$((sheets + 1))
done
echo "aarch64: generator tests pass under qemu; $seeds seeds list and $sheets sheets read as on this machine"
