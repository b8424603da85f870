#!/usr/bin/env bash
# The layer and layout checks refuse what they claim to: planted includes and folders in a small
# tree of their own.
set -euo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
put() {
    mkdir -p "$root/$(dirname "$1")"
    printf '%s\n' "${@:2}" >"$root/$1"
}
# expect CHECK WORDS...: the check fails and says each of WORDS
expect_refused() {
    local check=$1 out
    shift
    if out=$("$tools/$check" "$root" 2>&1); then
        echo "FAIL: $check passed a tree that breaks it" >&2
        failures=$((failures + 1))
    fi
    for words in "$@"; do
        grep -qF -- "$words" <<<"$out" || { echo "FAIL: $check did not say: $words" >&2 && failures=$((failures + 1)); }
    done
}
expect_passed() {
    local out
    out=$("$tools/$1" "$root" 2>&1) || { echo "FAIL: $1 refused a sound tree: $out" >&2 && failures=$((failures + 1)); }
}

# A sound tree: each include downwards, an inquiry reaching another through its drill interface.
put host/runtime/value.h '#pragma once' '#include <string>'
put host/db/sqlite.cpp '#include "host/runtime/value.h"' '#include <sqlite3.h>'
put module/frame/frame.h '#include "host/runtime/value.h"'
put module/dataviews/views.cpp '#include "module/frame/frame.h"'
put module/ledger/ledger.h '#include "module/frame/frame.h"'
put module/documents/documents.h '#pragma once'
put module/ledger/w_ledger.cpp '#include "module/documents/documents.h"' '#include "module/dataviews/views.cpp"'
put host/desktop/view.cpp '#include <QWidget>' '#include "module/ledger/ledger.h"'
put README.md '## Layout' '    host/runtime/  host/db/  host/desktop/' \
    '    module/frame/, module/dataviews/, module/ledger/, module/documents/' '## Next'
expect_passed check-layers.sh
expect_passed check-readme-layout.sh

# Each a way around the layers.
put module/frame/frame.cpp '#include "module/dataviews/views.cpp"'
put module/ledger/peek.cpp '#include "module/documents/w_documents.h"'
put module/documents/w_documents.h '#pragma once'
put host/services/relative.cpp '#include "../desktop/view.cpp"'
put host/runtime/widget.cpp '#include <QString>'
put module/documents/direct.cpp '#include <sqlite3.h>'
put host/db/upward.cpp '#include "module/frame/frame.h"'
expect_refused check-layers.sh \
    "module/frame/frame.cpp includes module/dataviews/views.cpp: module/dataviews stands above module/frame" \
    "module/ledger/peek.cpp includes module/documents/w_documents.h: another inquiry is reached only through module/documents/documents.h" \
    "host/services/relative.cpp includes \"../desktop/view.cpp\", which is not a path from the tree's root" \
    "host/runtime/widget.cpp includes Qt" \
    "module/documents/direct.cpp includes a database library's header" \
    "host/db/upward.cpp includes module/frame/frame.h, a layer above its own"

# A folder the layout leaves out, and one it names that is gone.
put module/aging/aging.h '#pragma once'
put README.md '## Layout' '    host/runtime/  host/db/  host/desktop/  host/services/  host/gone/' \
    '    module/frame/, module/dataviews/, module/ledger/, module/documents/' '## Next'
expect_refused check-readme-layout.sh "does not name module/aging/" "names host/gone/, which is not in the tree"

[ "$failures" -eq 0 ] && echo "tree checks: all refused and passed as expected"
exit "$failures"
