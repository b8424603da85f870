# Sourced by the fresh-root checks (bash): throw-away minimal Debian 12 roots to build or install in.
#   root_new DIR            DIR becomes a fresh copy of the checked base root
#   root_run DIR CMD...     runs CMD in DIR through chroot, as root, with a clean environment
#   root_keep_debs DIR      keeps the packages DIR downloaded for the next roots
#   root_drop DIR           removes DIR
#   root_retire DIR         both, when DIR is there (a check's exit trap)
# The base is made once by debootstrap (--variant=minbase bookworm) and kept as a tarball with its
# checksum and its recipe; it is made again when either does not match or it is older than a week,
# so a root always starts from what this file made and nothing else.
# ACP_ROOT_CACHE: where the base and the downloaded packages are kept (default /var/cache/acp-roots);
# ACP_ROOT_MIRROR: the Debian mirror (default http://deb.debian.org/debian). Needs root, debootstrap
# and unshare (util-linux).

root_cache=${ACP_ROOT_CACHE:-/var/cache/acp-roots}
root_mirror=${ACP_ROOT_MIRROR:-http://deb.debian.org/debian}
root_recipe="debootstrap --variant=minbase bookworm $root_mirror"
root_tar=$root_cache/bookworm-minbase.tar

root_base_ok() {
    [ -f "$root_tar" ] && [ "$(cat "$root_tar.recipe" 2>/dev/null)" = "$root_recipe" ] &&
        [ -z "$(find "$root_tar" -mtime +7)" ] &&
        (cd "$root_cache" && sha256sum --quiet --strict -c "$root_tar.sha256" >/dev/null 2>&1)
}

# Makes the base when it is missing, stale or damaged; one maker at a time.
root_base() {
    local tool
    for tool in debootstrap unshare chroot; do
        command -v $tool >/dev/null || { echo "minimal-root: $tool is not installed" >&2; return 1; }
    done
    [ "$(id -u)" -eq 0 ] || { echo "minimal-root: needs root" >&2; return 1; }
    mkdir -p "$root_cache/debs"
    (
        flock 9
        root_base_ok && exit 0
        echo "minimal-root: making the base root ($root_recipe)" >&2
        # The packages kept go with the old base, so the cache holds one week's packages at most.
        rm -f "$root_tar" "$root_tar.sha256" "$root_tar.recipe" "$root_cache"/debs/*.deb
        local work
        work=$(mktemp -d "$root_cache/make.XXXXXX")
        if ! debootstrap --variant=minbase bookworm "$work/root" "$root_mirror" >"$work/log" 2>&1; then
            tail -20 "$work/log" >&2
            rm -rf "$work"
            exit 1
        fi
        tar -C "$work/root" --numeric-owner -cf "$root_tar" .
        (cd "$root_cache" && sha256sum "$(basename "$root_tar")" >"$root_tar.sha256")
        echo "$root_recipe" >"$root_tar.recipe"
        rm -rf "$work"
        root_base_ok
    ) 9>"$root_cache/lock"
}

root_new() {
    local dir=$1
    root_base || return 1
    [ ! -e "$dir" ] || root_drop "$dir" || return 1
    mkdir -p "$dir"
    tar -C "$dir" --numeric-owner -xf "$root_tar"
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    # Packages downloaded before: apt checks each against the fresh index before it uses it.
    local deb
    for deb in "$root_cache"/debs/*.deb; do
        [ -e "$deb" ] || continue
        ln -f "$deb" "$dir/var/cache/apt/archives/" 2>/dev/null || cp -f "$deb" "$dir/var/cache/apt/archives/"
    done
}

# The mounts live in a mount namespace of their own and the processes in a process namespace of
# their own: both end with CMD, so nothing is left mounted or running.
root_run() {
    local dir=$1
    shift
    unshare --mount --pid --fork --propagation private -- bash -c '
        set -e
        dir=$1; shift
        mount -t proc proc "$dir/proc"
        mount --bind /dev "$dir/dev"
        mount --bind /dev/pts "$dir/dev/pts"
        mount -t tmpfs tmpfs "$dir/dev/shm"
        exec chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    ' root_run "$dir" "$@"
}

root_keep_debs() {
    find "$1/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -n -t "$root_cache/debs" {} +
}

root_drop() {
    local dir
    dir=$(realpath "$1")
    if grep -q " $dir[/ ]" /proc/self/mountinfo; then
        echo "minimal-root: $dir has something mounted; not removed" >&2
        return 1
    fi
    rm -rf --one-file-system "$dir"
}

root_retire() {
    [ -d "$1" ] && { root_keep_debs "$1"; root_drop "$1"; }
    return 0
}
