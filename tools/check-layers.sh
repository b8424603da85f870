#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own.
# Order: host/runtime < host/db < host/services < module < host/desktop < app; inside module:
# frame < dataviews < the inquiries, and an inquiry reaches another only through the drill
# interface it declares (module/NAME/NAME.h). Quoted includes name their file from the tree's root,
# so a relative include cannot hide a layer; Qt stays in the desktop and the app, the backends'
# libraries in host/db. ROOT, the tree to check, defaults to this one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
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
# The folder of a module file, and its rank inside the module.
module_folder() {
    local rest=${1#module/}
    echo "${rest%%/*}"
}
module_rank() {
    case "$1" in
        frame) echo 0 ;;
        dataviews) echo 1 ;;
        *) echo 2 ;;
    esac
}
status=0
refuse() {
    echo "$1" >&2
    status=1
}
while IFS= read -r file; do
    own=$(layer "$file")
    while IFS= read -r included; do
        if [ ! -f "$included" ]; then
            refuse "$file includes \"$included\", which is not a path from the tree's root"
            continue
        fi
        theirs=$(layer "$included")
        if [ "$theirs" -gt "$own" ]; then
            refuse "$file includes $included, a layer above its own"
        elif [ "$own" -eq 3 ] && [ "$theirs" -eq 3 ]; then
            mine=$(module_folder "$file")
            other=$(module_folder "$included")
            [ "$mine" = "$other" ] && continue
            if [ "$(module_rank "$other")" -gt "$(module_rank "$mine")" ]; then
                refuse "$file includes $included: module/$other stands above module/$mine"
            elif [ "$(module_rank "$other")" -eq 2 ] && [ "$included" != "module/$other/$other.h" ]; then
                refuse "$file includes $included: another inquiry is reached only through module/$other/$other.h"
            fi
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    case "$file" in
        host/desktop/* | app/*) ;;
        *) grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" &&
            refuse "$file includes Qt, which only the desktop and the app may" ;;
    esac
    case "$file" in
        host/db/*) ;;
        *) grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sqlite3|sybdb|sybfront)\.h>' "$file" &&
            refuse "$file includes a database library's header, which only host/db may" ;;
    esac
done < <(find host module app -name '*.cpp' -o -name '*.h')
exit $status
