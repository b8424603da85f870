#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own.
# Order: host/runtime < host/db < host/services < module < host/desktop < app.
set -euo pipefail
cd "$(dirname "$0")/.."
layer() {
    case "$1" in
        host/runtime/*) echo 0 ;;
        host/db/*) echo 1 ;;
        host/services/*) echo 2 ;;
        module/*) echo 3 ;;
        host/desktop/*) echo 4 ;;
        app/*) echo 5 ;;
        *) echo -1 ;;
    esac
}
status=0
while IFS= read -r file; do
    own=$(layer "$file")
    while IFS= read -r included; do
        theirs=$(layer "$included")
        if [ "$theirs" -gt "$own" ]; then
            echo "$file includes $included, a layer above its own" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find host module app -name '*.cpp' -o -name '*.h')
exit $status
