#!/usr/bin/env bash
# The Debian package installs like any other: in a fresh minimal Debian 12 root
# (tools/minimal-root.sh), `apt-get install ./acp_*.deb` brings what it depends on, and the
# installed acp prints its version, writes the demo database and runs a script that exports the
# supplier balance report; the desktop entry and the AppStream metadata validate, and lintian,
# when installed, finds no error in the package.
#   tools/check-package.sh [--deb FILE] [ROOT]   (root; the root, default a temporary one, is removed)
# Without --deb it first makes the package with `./dev package` (ACP_JOBS limits its jobs).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
deb=""
if [ "${1:-}" = "--deb" ]; then
    deb=$(realpath "$2")
    shift 2
fi
root=${1:-/var/tmp/acp-package-root.$$}
source "$src/tools/minimal-root.sh"
step() { echo "== $(date -u +%T) $*"; }

if [ -z "$deb" ]; then
    step "./dev package"
    "$src/dev" package >/tmp/acp-package-$$.log 2>&1 || { tail -30 /tmp/acp-package-$$.log; exit 1; }
    rm -f /tmp/acp-package-$$.log
    deb=$(ls -t "$src"/build/acp_*.deb | head -1)
fi
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

if command -v lintian >/dev/null; then
    step "lintian"
    tags=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1 || true)
    echo "$tags"
    if grep -q '^E: ' <<<"$tags"; then
        echo "check-package: lintian finds errors in the package" >&2
        exit 1
    fi
fi

step "a fresh minimal root in $root"
root_new "$root"
trap 'root_retire "$root"' EXIT
cp "$deb" "$root/tmp/"
cat >"$root/tmp/balance.acp" <<'SCRIPT'
# The supplier balance report of the demo database's accounting period, exported twice.
open w_acp403
expect window w_acp403_01
click st_6
expect window w_acp403
expect rows dw_1 200
expect cell dw_1 1 cdwdm 000001
export dw_1 /tmp/balance.xlsx
export dw_1 /tmp/balance.pdf
close
expect window ""
SCRIPT
in_root() {
    echo "# $1"
    root_run "$root" bash -c "cd /tmp && $1"
}

step "apt-get install ./$(basename "$deb")"
in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb") >/tmp/install.log 2>&1 || { tail -30 /tmp/install.log; exit 1; }"
in_root "dpkg -L acp | grep -v '/\$' | sort"

step "the installed acp"
in_root "command -v acp && acp --version"
in_root "acp demo-db /tmp/demo.sqlite"
in_root "acp run --script balance.acp --db /tmp/demo.sqlite --trace /tmp/trace.jsonl && head -1 trace.jsonl && ls -l balance.xlsx balance.pdf"
in_root "acp; echo \"exit status \$?\""
# Still running after 10 s on Qt's offscreen platform (timeout's status 124): the desktop started.
in_root "QT_QPA_PLATFORM=offscreen timeout 10 acp --db /tmp/demo.sqlite; [ \$? -eq 124 ] && echo 'the desktop started'"

step "the installed desktop entry and AppStream metadata"
in_root "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends desktop-file-utils \
    appstream >/dev/null 2>&1 && desktop-file-validate /usr/share/applications/acp.desktop && echo valid"
# Warnings are listed; an error fails the check.
in_root "appstreamcli validate --no-net /usr/share/metainfo/acp.metainfo.xml | tee /tmp/appstream.txt; ! grep -q '^E:' /tmp/appstream.txt"
step "done"
