#!/usr/bin/env bash
# The Debian package installs like any other: in a fresh minimal Debian 12 root
# (tools/minimal-root.sh), `apt-get install --no-install-recommends ./acp_*.deb` brings what it
# depends on, Qt's Chinese catalog with it, and the installed acp prints its version, writes the
# demo database and runs a script that exports the supplier balance report; the desktop entry and
# the AppStream metadata validate; lintian finds no error, no warning and no hardening tag in the
# package or its debug symbols; gdb finds the program's symbols once acp-dbgsym is installed; the
# month-end example's timer and service pass `systemd-analyze verify` and its script writes its
# workbook. From a git checkout, the package's version is above the version of the commit before.
#   tools/check-package.sh [--deb FILE] [ROOT]   (root; the root, default a temporary one, is removed)
# Without --deb it first makes the package twice, in build/ and build-reproduced/, and checks the
# two are the same to the bit (tools/check-reproducible.sh; ACP_JOBS limits its jobs). With --deb,
# the debug symbols are the acp-dbgsym package beside FILE.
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
    step "two packages of one commit"
    "$src/tools/check-reproducible.sh" build build-reproduced
    deb=$(ls "$src/build/acp_$(cat "$src/build/version.txt")_"*.deb)
fi
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
version=$(dpkg-deb --field "$deb" Version)
dbgsym=$(dirname "$deb")/acp-dbgsym_${version}_$(dpkg-deb --field "$deb" Architecture).ddeb
[ -f "$dbgsym" ] || { echo "check-package: no debug symbols beside the package ($dbgsym)" >&2; exit 1; }

if [ -e "$src/.git" ] && command -v git >/dev/null && git -C "$src" rev-parse -q --verify HEAD~1 >/dev/null; then
    step "the version against the commit before"
    cmake -DSOURCE_DIR="$src" -DVERSION=0 -DGIT="$(command -v git)" -DREVISION=HEAD~1 \
        -DVERSION_FILE="/tmp/acp-previous-version.$$" -P "$src/cmake/version.cmake"
    previous=$(cat "/tmp/acp-previous-version.$$")
    rm -f "/tmp/acp-previous-version.$$"
    if ! dpkg --compare-versions "$version" gt "$previous"; then
        echo "check-package: $version is no upgrade of the commit before's $previous" >&2
        exit 1
    fi
    echo "$version > $previous"
fi

step "a fresh minimal root in $root"
root_new "$root"
trap 'root_retire "$root"' EXIT
cp "$deb" "$dbgsym" "$root/tmp/"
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

apt_install() {
    in_root "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $* >/tmp/install.log 2>&1 || { tail -30 /tmp/install.log; exit 1; }"
}

step "apt-get install --no-install-recommends ./$(basename "$deb")"
in_root "apt-get update -qq"
apt_install "./$(basename "$deb")"
in_root "dpkg -L acp | grep -v '/\$' | sort"
# Qt's own dialogs speak Chinese without the recommended packages.
in_root "ls /usr/share/qt6/translations/qtbase_zh_CN.qm"

step "the installed acp"
in_root "command -v acp && acp --version"
in_root "acp demo-db /tmp/demo.sqlite"
in_root "acp run --script balance.acp --db /tmp/demo.sqlite --trace /tmp/trace.jsonl && head -1 trace.jsonl && ls -l balance.xlsx balance.pdf"
# Without a display the desktop says so before it writes the demo database.
in_root "acp; echo \"exit status \$?\"; ! ls /root/.local/share/acp/demo.sqlite 2>/dev/null"
# Still running after 10 s on Qt's offscreen platform (timeout's status 124): the desktop started.
in_root "QT_QPA_PLATFORM=offscreen timeout 10 acp --db /tmp/demo.sqlite; [ \$? -eq 124 ] && echo 'the desktop started'"

step "the tools of the checks that follow"
apt_install desktop-file-utils appstream lintian gdb systemd

step "lintian"
# Errors and warnings fail the check, and so does any hardening tag; the others are listed.
in_root "lintian --display-info --pedantic --tag-display-limit 0 $(basename "$deb") $(basename "$dbgsym") \
    >/tmp/lintian.txt 2>&1; cat /tmp/lintian.txt; ! grep -E '^[EW]: |hardening' /tmp/lintian.txt"

step "the installed desktop entry and AppStream metadata"
in_root "desktop-file-validate /usr/share/applications/acp.desktop && echo valid"
# Warnings are listed; an error fails the check.
in_root "appstreamcli validate --no-net /usr/share/metainfo/invalid.acp.acp.metainfo.xml | tee /tmp/appstream.txt; ! grep -q '^E:' /tmp/appstream.txt"

step "the debug symbols"
# The program is stripped: without acp-dbgsym gdb knows no line of it, with it gdb finds them.
in_root "! gdb -batch -ex 'info line acp::runCli' /usr/bin/acp 2>&1 | grep -q 'app/cli.cpp'"
apt_install "./$(basename "$dbgsym")"
in_root "gdb -batch -ex 'info line acp::runCli' /usr/bin/acp 2>&1 | tee /tmp/gdb.txt; grep -q 'Line [0-9]* of \"[^\"]*app/cli.cpp\"' /tmp/gdb.txt"

step "the month-end example"
examples=/usr/share/doc/acp/examples/month-end
# The units as a user installs them (their README): the script in ~/.local/bin, then verified as
# the user's manager would load them; and the installed script writes its workbook.
in_root "mkdir -p /root/.local/bin && cp $examples/acp-month-end /root/.local/bin/ && \
    XDG_RUNTIME_DIR=\$(mktemp -d) systemd-analyze verify --user $examples/acp-month-end.timer \
    $examples/acp-month-end.service && echo verified"
in_root "systemd-analyze calendar \"\$(sed -n 's/^OnCalendar=//p' $examples/acp-month-end.timer)\" | grep 'Next elapse'"
in_root "ACP_DB=/tmp/demo.sqlite $examples/acp-month-end /tmp/reports 2026-06-30 && ls -l /tmp/reports"
step "done"
