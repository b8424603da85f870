#!/usr/bin/env bash
# Fails when the README's layout and the tree disagree: every top folder and every folder under
# host/ and module/ is named in the layout (a parent by its children), and every folder the layout
# names exists. ROOT, the tree to check, defaults to this one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
named=$(sed -n '/^## Layout/,/^## /p' README.md | grep -oE '(^|[[:space:]])[a-z_]+(/[a-z_]+)*/' | tr -d ' \t' | sort -u)
# The tree's folders: git's files where this is a checkout (so build folders do not count), else
# every folder.
folders() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files | awk -F/ 'NF > 1 && $1 !~ /^\./ { print $1 "/" } NF > 2 && ($1 == "host" || $1 == "module") { print $1 "/" $2 "/" }'
    else
        find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' | sed 's|^\./||; s|$|/|'
        find host module -mindepth 1 -maxdepth 1 -type d | sed 's|$|/|'
    fi | sort -u
}
status=0
while IFS= read -r folder; do
    grep -q "^$folder" <<<"$named" && continue
    echo "README.md: the layout does not name $folder" >&2
    status=1
done < <(folders)
for folder in $named; do
    [ -d "$folder" ] && continue
    echo "README.md: the layout names $folder, which is not in the tree" >&2
    status=1
done
exit $status
