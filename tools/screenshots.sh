#!/usr/bin/env bash
# Screenshots of the desktop under a virtual display: each inquiry's dialog, its result window and
# the first page of its print preview, on the demo database. Needs Xvfb (xvfb-run) and a built acp.
#
#   tools/screenshots.sh [ACP_BINARY] [OUTPUT_DIR]
#
# The desktop's tour (ACP_DESKTOP_TOUR=DIR) opens the three inquiries in turn, confirms each dialog
# with what it shows, saves the pictures into DIR and quits.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
acp="${1:-}"
if [[ -z "$acp" ]]; then
    for candidate in "$here"/build*/app/acp; do
        [[ -x "$candidate" ]] && acp="$candidate" && break
    done
fi
out="${2:-$here/build-screenshots}"
if [[ -z "$acp" || ! -x "$acp" ]]; then
    echo "screenshots: no acp binary found; build it first or pass its path" >&2
    exit 2
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is not installed" >&2; exit 2; }

mkdir -p "$out"
rm -f "$out"/*.png
# The demo database lives in its own data folder, so the user's is left alone.
export XDG_DATA_HOME="${XDG_DATA_HOME:-$out/data}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
timeout 300 xvfb-run -a -s "-screen 0 1400x900x24" env ACP_DESKTOP_TOUR="$out" "$acp"
count=$(ls "$out"/*.png 2>/dev/null | wc -l)
echo "screenshots: $count pictures in $out"
[[ "$count" -ge 9 ]]
