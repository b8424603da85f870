#!/usr/bin/env bash
# Screenshots of the desktop under a virtual display, on the demo database: each inquiry's dialog,
# its result window at its opening size, the locked columns, the drill-downs and pop-ups, the print
# preview, the print options, the first printed page, the filter-and-sort window, a PDF export
# cancelled from its progress dialog, the first dialog's focus at each Tab stop and 已制单 ticked by its
# access key (Alt+V, the keys underlined), six sheets tiled and
# cascaded in the main window, the preview after its keys (End, Ctrl++); then the desktop quits with
# its result windows open and must end with status 0. main-window.png is the main window with the supplier balance report: the AppStream
# metadata's screenshot, committed as dist/screenshots/main-window.png. Needs Xvfb (xvfb-run) and a build.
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
# The window sizes and column widths the tour leaves go to its own settings, never the user's.
export XDG_CONFIG_HOME="$out/config"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
rm -f "$out"/*.pdf
timeout 300 xvfb-run -a -s "-screen 0 1400x900x24" "$tour" "$out"
[[ ! -e "$out/cancelled_export.pdf" ]] || { echo "screenshots: the cancelled export left a file" >&2; exit 1; }
count=$(ls "$out"/*.png 2>/dev/null | wc -l)
echo "screenshots: $count pictures in $out"
[[ "$count" -ge 20 ]]
main=$(ls "$out"/*_w_acp403.png | head -1)
cp "$main" "$out/main-window.png"
echo "screenshots: $out/main-window.png (dist/screenshots/main-window.png is a copy)"
