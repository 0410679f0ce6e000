#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack in a scratch folder
# and checks its fields and files. Then it installs the package with dpkg into
# a throwaway root in that folder, checks the installed files, the menu entry
# and the launcher, removes it and checks that nothing of it is left.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR VERSION WITH_CLI(0|1) MANUAL_LANGUAGES(en,ru) WEB_PAGE
# WEB_PAGE: the student's page's folder the package holds once the page is
# built (./package.sh builds it), or "none".
set -euo pipefail
build=$1 source=$2 version=$3 with_cli=$4 languages=$5 web=${6:-none}
if [ "$web" != none ] && [ ! -e "$web/index.html" ]; then
  echo "the page is not built in $web (the target quest-web-page): the package must hold none"
  web=none
fi
reference_files=(massiv1.txt massiv2.txt massiv3.txt gorod.txt)
web_files=(index.html manifest.webmanifest quest.svg service-worker.js teacher.html teacher.webmanifest teacher-worker.js)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  exit 1
fi
deb=$(find "$scratch" -maxdepth 1 -name 'quest_*.deb')
[ -f "$deb" ] || { echo "FAIL: cpack made no quest_*.deb" >&2; exit 1; }

# Fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quest ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  [[ ", $depends," =~ ,\ ${library}[\ ,] ]] || fail "Depends lacks $library: $depends"
done

# Files: exactly these, directories aside.
expected=(
  ./usr/bin/quest
  ./usr/bin/quest-launcher
  ./usr/share/applications/quest.desktop
  ./usr/share/icons/hicolor/32x32/apps/quest.png
  ./usr/share/quest/data/README.md
  ./usr/share/quest/data/README.ru.md
)
for name in "${reference_files[@]}"; do expected+=("./usr/share/quest/data/$name"); done
# The documentation folder, and a manual page per program and language.
# The teacher's guides (docs/ in the source) lie beside the README.
doc_guides=(teacher.md teacher.ru.md)
expected+=(./usr/share/doc/quest/README.md ./usr/share/doc/quest/copyright ./usr/share/doc/quest/changelog.gz)
for name in "${doc_guides[@]}"; do expected+=("./usr/share/doc/quest/$name"); done
manuals=()
for language in ${languages//,/ }; do
  folder=./usr/share/man/man1
  [ "$language" = en ] || folder=./usr/share/man/$language/man1
  manuals+=("$folder/quest.1.gz")
  [ "$with_cli" = 1 ] && manuals+=("$folder/quest-cli.1.gz")
done
expected+=("${manuals[@]}")
[ "$with_cli" = 1 ] && expected+=(./usr/bin/quest-cli ./usr/share/locale/ru/LC_MESSAGES/quest-cli.mo)
if [ "$web" != none ]; then
  for name in "${web_files[@]}"; do expected+=("./usr/share/quest/web/$name"); done
fi
dpkg-deb -c "$deb" >"$scratch/contents"
diff <(printf '%s\n' "${expected[@]}" | sort) <(awk '$1 !~ /^d/ {print $6}' "$scratch/contents" | sort) >&2 ||
  fail "the package's files differ from the expected ones (< expected, > packaged)"
executables=(./usr/bin/quest ./usr/bin/quest-launcher)
[ "$with_cli" = 1 ] && executables+=(./usr/bin/quest-cli)
for path in "${executables[@]}"; do
  grep -qE "^-rwxr-xr-x root/root .* ${path//./\\.}\$" "$scratch/contents" || fail "$path is not an executable owned by root"
done

# Installed with dpkg into a throwaway root: the machine's own packages, its
# dpkg database and its log stay as they are, whoever runs the test. That
# root's dpkg knows only the packages quest depends on, as this machine has
# them, so it checks the Depends as an installation here would.
root="$scratch/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$root/var/log"
: >"$admin/status"
for name in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | sort -u); do
  # Every architecture's instance, as the machine has them.
  for known in $(dpkg-query -W -f='${binary:Package}\n' "$name" 2>/dev/null); do
    dpkg-query -s "$known" >>"$admin/status"
    echo >>"$admin/status"
    : >"$admin/info/$known.list"
  done
done
in_root=(--root="$root" --log="$root/var/log/dpkg.log" --force-not-root)
status() { dpkg-query --root="$root" -W -f='${Status}' quest 2>/dev/null; }

if ! dpkg "${in_root[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1; then
  cat "$scratch/dpkg.log" >&2
  echo "FAIL: dpkg -i failed" >&2
  exit 1
fi
status | grep -q ' installed$' || fail "quest is not installed after dpkg -i"
for path in "${expected[@]}"; do
  [ -f "$root${path#.}" ] || fail "${path#.} was not installed"
  dpkg-query --root="$root" -L quest | grep -qx "${path#.}" || fail "dpkg -L quest does not list ${path#.}"
done
desktop-file-validate "$root/usr/share/applications/quest.desktop" >&2 || fail "the menu entry is not valid"
for line in Exec=quest-launcher Icon=quest Terminal=false Type=Application; do
  grep -qx "$line" "$root/usr/share/applications/quest.desktop" || fail "the menu entry lacks $line"
done
grep -qE '^Categories=(.*;)?Education;' "$root/usr/share/applications/quest.desktop" ||
  fail "the menu entry is not in the category Education"
file -b "$root/usr/share/icons/hicolor/32x32/apps/quest.png" | grep -q '^PNG image data, 32 x 32,' ||
  fail "the icon is not a 32x32 PNG"
for name in "${reference_files[@]}" README.md README.ru.md; do
  cmp -s "$source/data/$name" "$root/usr/share/quest/data/$name" || fail "the installed $name is not data/$name"
done
if [ "$web" != none ]; then
  for name in "${web_files[@]}"; do
    cmp -s "$web/$name" "$root/usr/share/quest/web/$name" || fail "the installed page's $name is not the built one"
  done
  # Served from there, the page works offline only if every file its worker
  # keeps lies beside it.
  for worker in service-worker.js teacher-worker.js; do
    kept=$(sed -n 's/^const files = \[\(.*\)\];$/\1/p' "$root/usr/share/quest/web/$worker" | tr ',' '\n' | tr -d '" ')
    [ -n "$kept" ] || fail "the installed $worker names no files to keep"
    for name in $kept; do
      [ -f "$root/usr/share/quest/web/$name" ] || fail "the installed $worker keeps $name, which the package lacks"
    done
  done
fi
doc="$root/usr/share/doc/quest"
cmp -s "$source/README.md" "$doc/README.md" || fail "the installed README.md is not the project's"
for name in "${doc_guides[@]}"; do
  cmp -s "$source/docs/$name" "$doc/$name" || fail "the installed $name is not docs/$name"
done
cmp -s "$source/packaging/copyright" "$doc/copyright" || fail "the installed copyright is not packaging/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not in the machine-readable format"
# The licence as LICENSE holds it: its text from the permission on, as the
# copyright file's stand-alone paragraph gives it (" ." for a blank line).
sed -n '/^License: Expat$/,$p' "$doc/copyright" | sed -n '/^ Permission/,$p' | sed 's/^ //; s/^\.$//' >"$scratch/licence"
tail -n +5 "$source/LICENSE" | cmp -s - "$scratch/licence" || fail "the copyright file's licence is not LICENSE's"
grep -qx 'Copyright (c) 2026 the quest authors' "$source/LICENSE" || fail "LICENSE names another holder"
[ "$(grep -c '^Copyright: 2026 the quest authors$' "$doc/copyright")" = 2 ] || fail "the copyright file names another holder"
! grep -rlI 'example\.org' "$root/usr" >&2 || fail "a placeholder address in the installed files"
gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's version is not $version"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Source)" = quest ] || fail "the changelog is not quest's"
for page in "${manuals[@]}"; do
  path="$root${page#.}"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$path" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  case $page in
    */ru/*) heading=ИМЯ ;;
    *) heading=NAME ;;
  esac
  gzip -dc "$path" | grep -qx ".SH $heading" || fail "$page has no section $heading"
  case $page in
    */ru/*) heading='"АВТОРСКИЕ ПРАВА"' licence='лицензии MIT' ;;
    *) heading=COPYRIGHT licence='License MIT' ;;
  esac
  gzip -dc "$path" | sed -n "/^\.SH $heading\$/,/^\.SH /p" | grep -qF "$licence" ||
    fail "$page has no section $heading naming the licence"
done
if [ "$with_cli" = 1 ]; then
  # quest-cli's page holds every command, from its --help-all.
  for command in issue ask batch verify print check survey; do
    gzip -dc "$root/usr/share/man/man1/quest-cli.1.gz" | grep -qx ".SS \"Command $command:\"" ||
      fail "quest-cli(1) lacks the command $command"
  done
  # The installed quest-cli finds its catalogue and the samples beside it.
  usage=$(cd "$scratch" && env -i PATH=/usr/bin:/bin LC_ALL=ru_RU.UTF-8 "$root/usr/bin/quest-cli" --help | head -n 1)
  [ "$usage" = "Использование: quest-cli КОМАНДА [ПАРАМЕТР]..." ] || fail "the installed quest-cli's help: $usage"
  message=$(cd "$scratch" && env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$root/usr/bin/quest-cli" check --data "$scratch/nowhere" 2>&1 | head -n 1) || true
  [[ "$message" == *"(sample files are in $root/usr/share/quest/data)" ]] || fail "the installed quest-cli's hint: $message"
fi

# The launcher as installed, found on PATH as the menu entry finds it, in a
# scratch home without a documents folder.
home="$scratch/home"
mkdir "$home"
code=0
(cd "$scratch" && env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" quest-launcher >/dev/null 2>&1) || code=$?
[ "$code" = 1 ] || fail "the installed launcher ended with $code, expected 1 (no display)"
for name in "${reference_files[@]}"; do
  cmp -s "$source/data/$name" "$home/.local/share/quest/$name" || fail "the installed launcher did not seed $name"
done
[ -f "$home/.local/share/quest/Курсовая.txt" ] || fail "the installed program wrote no sheet in its folder"

dpkg "${in_root[@]}" -r quest >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r failed"; }
if status | grep -qv ' not-installed$'; then
  fail "quest is still known to dpkg: $(status)"
fi
for path in "${expected[@]}"; do
  [ ! -e "$root${path#.}" ] || fail "${path#.} is left after dpkg -r"
done
[ ! -e "$root/usr/share/quest" ] || fail "/usr/share/quest is left after dpkg -r"
# No other package owns a folder in that root, so nothing but dpkg's own
# records may be left there.
left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path './var/*')
[ -z "$left" ] || fail "left after dpkg -r: $left"

[ "$failures" = 0 ]
