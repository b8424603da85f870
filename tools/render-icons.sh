#!/usr/bin/env bash
# Renders dist/icons/acp.svg to the committed PNG sizes of the hicolor theme, with rsvg-convert in a
# throw-away minimal Debian 12 root (tools/minimal-root.sh), so the machine needs no extra package.
#   tools/render-icons.sh   (root), after a change to the SVG; commit the PNGs it writes
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/tools/minimal-root.sh"
root=/var/tmp/acp-icons.$$
sizes="16 22 24 32 48 64 128 256 512"
trap 'root_drop "$root"' EXIT
root_new "$root"
cp "$src/dist/icons/acp.svg" "$root/tmp/"
root_run "$root" bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends librsvg2-bin >/dev/null &&
    for s in $sizes; do rsvg-convert -w \$s -h \$s /tmp/acp.svg -o /tmp/acp-\$s.png; done"
for s in $sizes; do cp "$root/tmp/acp-$s.png" "$src/dist/icons/"; done
ls -l "$src"/dist/icons/*.png
