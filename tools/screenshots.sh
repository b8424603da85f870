#!/usr/bin/env bash
# Screenshots of the desktop under a virtual display: each inquiry's dialog, its result window and
# the first page of its print preview, on the demo database. Needs Xvfb (xvfb-run) and a build.
#
#   tools/screenshots.sh [TOUR_BINARY] [OUTPUT_DIR]
#
# The screenshot tour (tests/tour, built as acp_screenshot_tour) starts the real desktop, opens the
# inquiries in turn, confirms each dialog with what it shows, saves the pictures and quits.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
tour="${1:-}"
if [[ -z "$tour" ]]; then
    for candidate in "$here"/build*/tests/acp_screenshot_tour; do
        [[ -x "$candidate" ]] && tour="$candidate" && break
    done
fi
out="${2:-$here/build-screenshots}"
if [[ -z "$tour" || ! -x "$tour" ]]; then
    echo "screenshots: no acp_screenshot_tour found; build it first or pass its path" >&2
    exit 2
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is not installed" >&2; exit 2; }

mkdir -p "$out"
rm -f "$out"/*.png
# The demo database lives in its own data folder, so the user's is left alone.
export XDG_DATA_HOME="${XDG_DATA_HOME:-$out/data}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
timeout 300 xvfb-run -a -s "-screen 0 1400x900x24" "$tour" "$out"
count=$(ls "$out"/*.png 2>/dev/null | wc -l)
echo "screenshots: $count pictures in $out"
[[ "$count" -ge 9 ]]
