#!/usr/bin/env bash
# Two packages made from one commit are the same to the bit: `./dev package` in two build folders of
# different names, then the program's package and its debug symbols compared byte by byte. What
# could differ is kept out by the build and ./dev package: the folders' paths (-ffile-prefix-map),
# the file dates (SOURCE_DATE_EPOCH, the last commit's), the compressed pages (gzip -n).
#   tools/check-reproducible.sh [DIR_A DIR_B]   (default: build and build-reproduced)
# A folder's package is made again only where it is out of date. ACP_JOBS limits the jobs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
a=${1:-build}
b=${2:-build-reproduced}
cd "$src"
for dir in "$a" "$b"; do
    echo "== $(date -u +%T) ./dev package $dir"
    ./dev package "$dir" >"$dir.package.log" 2>&1 || { tail -30 "$dir.package.log"; exit 1; }
    rm -f "$dir.package.log"
done
version=$(cat "$a/version.txt")
[ "$version" = "$(cat "$b/version.txt")" ] || { echo "check-reproducible: the two builds name other versions" >&2; exit 1; }
status=0
for name in "acp_${version}_" "acp-dbgsym_${version}_"; do
    first=$(ls "$a/$name"*.*deb)
    second=$b/$(basename "$first")
    if cmp -s "$first" "$second"; then
        echo "the same: $(basename "$first") ($(stat -c %s "$first") bytes)"
    else
        echo "check-reproducible: $first and $second differ" >&2
        diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
        diff <(dpkg-deb -I "$first" md5sums) <(dpkg-deb -I "$second" md5sums) >&2 || true
        status=1
    fi
done
exit $status
