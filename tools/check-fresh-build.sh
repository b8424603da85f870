#!/usr/bin/env bash
# A fresh Debian 12 machine follows the README: in a minimal root (tools/minimal-root.sh) holding a
# clone of this repository (with the working tree's changes), `./dev run` by a user without sudo
# says in one line that it needs root; as root it installs the packages of packages.txt, builds and
# starts the desktop (it must report that there is no display, and start on Qt's offscreen
# platform), `./dev test` passes every test, and `./dev package` makes the package twice, in two
# build folders, the same to the bit (tools/check-reproducible.sh); tools/check-package.sh then
# installs it in a second fresh root. A package missing from packages.txt fails one of these steps.
#   tools/check-fresh-build.sh [WORKDIR]   (root; WORKDIR is kept, a temporary one removed on success)
# ACP_JOBS limits the build's parallel jobs (default: every processor).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-}
[ -n "$work" ] || { work=$(mktemp -d /var/tmp/acp-fresh-build.XXXXXX); temporary=1; }
source "$src/tools/minimal-root.sh"
root=$work/root
step() { echo "== $(date -u +%T) $*"; }
# The roots go whatever happens (they hold gigabytes); the logs stay beside them.
trap 'root_retire "$root"' EXIT

step "a fresh minimal root in $root"
mkdir -p "$work"
root_new "$root"
mkdir -p "$root/src"
# The tree as a clone has it, the working tree's changes on top: git data (the build names its
# commit and version), no build folders.
git clone -q --no-hardlinks "$src" "$root/src/acp"
tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./.cache -cf - . | tar -C "$root/src/acp" -xf -
in_root() { root_run "$root" /usr/bin/env ${ACP_JOBS:+ACP_JOBS=$ACP_JOBS} bash -c "cd /src/acp && $1"; }

step "./dev run by a user without sudo"
set +e
root_run "$root" runuser -u nobody -- bash -c 'cd /src/acp && ./dev run' >"$work/user.log" 2>&1
status=$?
set -e
cat "$work/user.log"
if [ $status -ne 2 ] || [ "$(wc -l <"$work/user.log")" -ne 1 ] || ! grep -q 'needs root' "$work/user.log"; then
    echo "check-fresh-build: ./dev run without root or sudo did not say in one line what it needs" >&2
    exit 1
fi

# What the packages and the builds take, for the README's figures.
in_root 'du -sxh /'

step "./dev run without a display"
set +e
in_root './dev run' >"$work/run.log" 2>&1
status=$?
set -e
if [ $status -ne 2 ] || ! grep -q 'no display to open the desktop on' "$work/run.log"; then
    tail -40 "$work/run.log"
    echo "check-fresh-build: ./dev run did not reach the desktop's start (status $status)" >&2
    exit 1
fi
tail -1 "$work/run.log"
in_root 'du -sh build'
# ./dev run builds the program alone: the tests and the benchmarks come with ./dev test.
if in_root 'ls build/tests/app_tests build/bench/bench_* 2>/dev/null' | grep -q .; then
    echo "check-fresh-build: ./dev run built the tests or the benchmarks" >&2
    exit 1
fi

step "./dev run on the offscreen platform (still running after 20 s: it started)"
set +e
in_root 'QT_QPA_PLATFORM=offscreen timeout 20 ./dev run'
status=$?
set -e
if [ $status -ne 124 ]; then
    echo "check-fresh-build: the desktop did not stay up on the offscreen platform (status $status)" >&2
    exit 1
fi

step "./dev test"
in_root './dev test' >"$work/test.log" 2>&1 || { tail -40 "$work/test.log"; exit 1; }
grep -E 'tests passed|tests failed' "$work/test.log"
in_root 'du -sh build; du -sxh /var/cache/apt/archives /'

step "./dev package, twice"
in_root 'tools/check-reproducible.sh build build-again' >"$work/package.log" 2>&1 || { tail -40 "$work/package.log"; exit 1; }
cat "$work/package.log"
deb=$(ls "$root"/src/acp/build/acp_*.deb)
cp "$deb" "$root"/src/acp/build/acp-dbgsym_*.ddeb "$work/"
root_retire "$root"

step "the package in a second fresh root"
"$src/tools/check-package.sh" --deb "$work/$(basename "$deb")" "$work/install-root"
[ -z "${temporary:-}" ] || rm -rf "$work"
step "done"
