#!/bin/bash
# A small file system for the full-disk tests: a tmpfs mounted over a folder of the build tree, as a ctest fixture.
#   small_disk.sh mount DIR KILOBYTES   mounts an empty tmpfs of that size on DIR (made if missing)
#   small_disk.sh unmount DIR           unmounts it again
# Mounting needs root, or a user and mount namespace of the test run's own (script/test runs a user's Wine 8 stages in
# one, so that a user without sudo rights runs them: the mount is then the namespace's alone); without either, sudo
# without a password is tried, and the fixture fails saying why. Where the caller mounted it already (the Wine 10 stage, whose sandbox gives the user no right to mount: script/wine10_root.sh
# run --tmpfs), TAVELOR_SMALL_DISK_GIVEN names DIR: mount then only empties it, and unmount leaves it.
set -euo pipefail

# Root, or a mount namespace whose user namespace this process holds the rights of (it may mount there): no sudo.
as_root=()
if [ "$(id -u)" -ne 0 ] && ! grep -q '^CapEff:.*[1-9a-f]' /proc/self/status; then
    as_root=(sudo -n)
fi

dir=${2:?usage: small_disk.sh mount DIR KILOBYTES | small_disk.sh unmount DIR}
if [ -n "${TAVELOR_SMALL_DISK_GIVEN:-}" ] && [ "$(realpath -m "$TAVELOR_SMALL_DISK_GIVEN")" = "$(realpath -m "$dir")" ]; then
    if ! mountpoint -q "$dir"; then
        echo "small_disk.sh: $dir was to be mounted by the caller, and is not a mount point" >&2
        exit 1
    fi
    find "$dir" -mindepth 1 -delete
    exit 0
fi
case "$1" in
mount)
    size=${3:?usage: small_disk.sh mount DIR KILOBYTES}
    mkdir -p "$dir"
    if mountpoint -q "$dir"; then
        "${as_root[@]}" umount "$dir"
    fi
    if ! "${as_root[@]}" mount -t tmpfs -o "size=${size}k,mode=0777" tmpfs "$dir"; then
        echo "small_disk.sh: could not mount a ${size} KB tmpfs on $dir (the full-disk tests need root or sudo)" >&2
        exit 1
    fi
    ;;
unmount)
    if mountpoint -q "$dir"; then
        "${as_root[@]}" umount "$dir"
    fi
    ;;
*)
    echo "usage: small_disk.sh mount DIR KILOBYTES | small_disk.sh unmount DIR" >&2
    exit 2
    ;;
esac
