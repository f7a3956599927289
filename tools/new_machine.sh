#!/bin/bash
# A new Debian 12 machine inside this one, for trying the README's commands as a newcomer would without touching what
# this machine has set up (its packages, /var/cache/tavelor, its binfmt_misc handlers): a root folder made by
# mmdebstrap from Debian's package source, entered with namespaces of its own. Run as root.
#     new_machine.sh make ROOT [MIRROR]      a minimal Debian 12 in ROOT (apt, git, ca-certificates; 1 to 4 minutes)
#     new_machine.sh enter ROOT COMMAND...   runs COMMAND as root of that machine, in /root
# What the machine has of its own: its file system (so its packages, /var/cache and /tmp), a user namespace that maps
# uids and gids 0 to 65535 onto the same ids outside (so that dpkg can give files to the system users it makes, and
# root in there is root over nothing but the machine), and mount, PID, IPC and UTS namespaces; a /proc of its PID
# namespace, a private /dev/shm and /tmp, and a binfmt_misc of its own, empty at first: since Linux 6.7 a binfmt_misc
# mounted in a user namespace is that namespace's alone, so the handler its script/bootstrap registers is seen only in
# there, and this machine's handlers are not seen in there. The folder is made the root of the machine's mount
# namespace with pivot_root, as a booted machine's is, so that it may make namespaces of its own. What it shares: the kernel (so the kind of machine: whether
# 32-bit code runs), the network, /dev's devices and /sys (read-only in effect: root in there owns none of it).
set -euo pipefail

usage()
{
    echo "usage: new_machine.sh make ROOT [MIRROR] | new_machine.sh enter ROOT COMMAND..." >&2
    exit 2
}

case "${1:-}" in
make)
    [ $# -ge 2 ] || usage
    mmdebstrap --variant=apt --include=git,ca-certificates,procps,xz-utils,mount bookworm "$2" \
        "${3:-http://deb.debian.org/debian}"
    ;;
enter)
    [ $# -ge 3 ] || usage
    root=$(realpath "$2")
    shift 2
    major=$(uname -r | cut -d. -f1) minor=$(uname -r | cut -d. -f2)
    if [ "$major" -lt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -lt 7 ]; }; then
        echo "new_machine: Linux $(uname -r) has no binfmt_misc per user namespace (6.7 and later): the machine" \
            "would share this one's handlers" >&2
        exit 1
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The user namespace's id maps are written from here, as root of this machine (newuidmap would ask for
    # /etc/subuid ranges of root's): the namespace's first process waits on a pipe until they are there.
    ready=$(mktemp -u)
    mkfifo -m 666 "$ready"
    trap 'rm -f "$ready"' EXIT
    unshare --user --mount --pid --fork --ipc --uts --propagation private bash -c '
        set -e
        read -r _ <"$1"
        root=$2
        shift 2
        hostname new-machine
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        mount -t binfmt_misc binfmt_misc "$root/proc/sys/fs/binfmt_misc"
        # The machine'"'"'s folder becomes the root of its mount namespace (pivot_root, not chroot: a process in a
        # chroot may make no user namespace, and the Wine 10 sandbox and the kernel probe make one).
        mount --rbind "$root" "$root"
        cd "$root"
        mkdir -p .old-root
        pivot_root . .old-root
        umount -l /.old-root
        rmdir /.old-root
        exec env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "cd /root && exec \"\$@\"" \
            new-machine "$@"
    ' new-machine "$ready" "$root" "$@" &
    machine=$!
    while [ "$(readlink "/proc/$machine/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.05; done
    echo "0 0 65536" >"/proc/$machine/uid_map"
    echo "0 0 65536" >"/proc/$machine/gid_map"
    echo go >"$ready"
    status=0
    wait "$machine" || status=$?
    exit "$status"
    ;;
*) usage ;;
esac
