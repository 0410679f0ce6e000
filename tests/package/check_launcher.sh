#!/usr/bin/env bash
# The menu's launcher, installed under a scratch prefix and started in scratch
# homes: the folder it picks, what it seeds there, and that the program works
# in it (without a display the program still writes its blank sheet).
# Usage: check_launcher.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
reference_files=(massiv1.txt massiv2.txt massiv3.txt gorod.txt)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mkdir "$scratch/elsewhere"

failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# launch HOME [NAME=VALUE...]: starts the launcher from another folder in a
# bare environment, without a display; prints its exit code.
launch() {
  local home=$1
  shift
  (cd "$scratch/elsewhere" &&
    env -i HOME="$home" PATH=/usr/bin:/bin "$@" "$scratch/prefix/bin/quest-launcher" \
      >/dev/null 2>"$home.stderr") && echo 0 || echo $?
}

# Each case prepares a home; the launcher must seed and work in FOLDER.
prepare_xdg() {
  mkdir -p "$1/.config"
  printf 'XDG_DOCUMENTS_DIR="$HOME/Документы"\n' >"$1/.config/user-dirs.dirs"
}
prepare_documents() { mkdir -p "$1/Documents"; }
prepare_nothing() { :; }
cases=(
  # name          prepare            folder, relative to HOME        environment
  "xdg_documents  prepare_xdg        Документы/quest"
  "documents      prepare_documents  Documents/quest"
  "data_home      prepare_nothing    data/quest                      XDG_DATA_HOME=@HOME@/data"
  "local_share    prepare_nothing    .local/share/quest"
)
for row in "${cases[@]}"; do
  read -r case_name prepare folder environment <<<"$row"
  home="$scratch/$case_name"
  mkdir "$home"
  "$prepare" "$home"
  code=$(launch "$home" ${environment:+"${environment//@HOME@/$home}"})
  [ "$code" = 1 ] || fail "exit code $code, expected 1 (no display): $(cat "$home.stderr")"
  for name in "${reference_files[@]}"; do
    cmp -s "$source/data/$name" "$home/$folder/$name" || fail "$folder/$name is not the sample"
  done
  [ -f "$home/$folder/Курсовая.txt" ] || fail "no sheet in $folder"
  sheets=$(find "$scratch" -name 'Курсовая.txt' | wc -l)
  [ "$sheets" = 1 ] || fail "$sheets sheets in the scratch folder, expected 1"
  rm -f "$home/$folder/Курсовая.txt"
done

# A folder holding some of the user's own files is neither overwritten nor
# filled up with samples; the program then reports the missing file.
case_name=own_files
home="$scratch/$case_name"
mkdir -p "$home/Documents/quest"
printf '7\r\n' >"$home/Documents/quest/massiv1.txt"
code=$(launch "$home")
[ "$code" = 217 ] || fail "exit code $code, expected 217 (massiv2.txt missing)"
[ "$(cat "$home/Documents/quest/massiv1.txt")" = $'7\r' ] || fail "the user's massiv1.txt was changed"
for name in massiv2.txt massiv3.txt gorod.txt; do
  [ ! -e "$home/Documents/quest/$name" ] || fail "$name was seeded next to the user's own file"
done

[ "$failures" = 0 ]
