#!/usr/bin/env bash
# The documents as a reader follows them: every relative link of the README
# and of docs/ leads to a file that exists and, with a #fragment, to one of
# its headings; and every package the install script installs has a row in
# the table of docs/developing.md that says why it is there.
# Usage: links.sh SOURCE_DIR
set -euo pipefail
# Headings are matched by their anchors, lower case, Cyrillic included.
export LC_ALL=C.UTF-8
source=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A heading's anchor as the Markdown renderers make it: lower case, the
# punctuation dropped, each space a hyphen.
anchors() { # FILE
  sed -n 's/^#\{1,6\} \+//p' "$1" | sed 's/.*/\L&/; s/[^[:alnum:] _-]//g; s/ /-/g'
}

cd "$source"
mapfile -t documents < <(ls README.md data/*.md; find docs -name '*.md' | sort)
[ "${#documents[@]}" -gt 3 ] || fail "no documents under docs/"
links=0
for document in "${documents[@]}"; do
  folder=$(dirname "$document")
  # Code (indented or fenced) holds no links.
  while IFS= read -r target; do
    case "$target" in *://* | mailto:*) continue ;; esac
    links=$((links + 1))
    file=${target%%#*}
    fragment=""
    [[ "$target" == *"#"* ]] && fragment=${target#*#}
    if [ -z "$file" ]; then
      path=$document
    else
      path=$folder/$file
    fi
    if [ ! -e "$path" ]; then
      fail "$document: the link ($target) leads to no file"
      continue
    fi
    if [ -n "$fragment" ]; then
      anchors "$path" | grep -qxF -- "$fragment" || fail "$document: the link ($target) leads to no heading of $path"
    fi
  done < <(awk '/^```/ {fenced = !fenced; next} !fenced && !/^    /' "$document" |
    grep -o '\](\([^)]*\))' | sed 's/^](//; s/)$//')
done
[ "$links" -gt 10 ] || fail "only $links relative links found: the search for them is broken"

# Every package and npm module the install script names, with its reason.
reasons=$(sed -n '/^## Dependencies and why$/,/^## /p' docs/developing.md | awk -F'|' '/^\| / {print $2}' |
  sed 's/([^)]*)//g; s/,/ /g' | tr -s ' ' '\n' | sed '/^$/d')
[ -n "$reasons" ] || fail "docs/developing.md has no table under \"Dependencies and why\""
installed=$(awk '/^[a-z_]+=\($/ {on = 1; next} on && /^\)$/ {on = 0} on {sub(/#.*/, ""); print}
  /^[a-z_]*modules=\(/ {sub(/^[^(]*\(/, ""); sub(/\).*/, ""); print}
  /packages\+=\(npm\)/ {print "npm"}' scripts/install-dependencies.sh | tr -s ' ' '\n' | sed '/^$/d' | sort -u)
[ "$(wc -l <<<"$installed")" -gt 30 ] || fail "only $(wc -l <<<"$installed") packages found in the install script"
for package in $installed; do
  grep -qxF -- "$package" <<<"$reasons" || fail "docs/developing.md does not say why $package is installed"
done

[ "$failures" = 0 ] && echo "documents: $links links and $(wc -l <<<"$installed") packages: ok"
[ "$failures" = 0 ]
