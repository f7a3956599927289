#!/bin/bash
# The emulator of 32-bit x86 programs on a machine whose kernel runs none (script/i386_support.sh registers it). Not
# Debian 12's qemu-user-static: its qemu-i386 (7.2) keeps one descriptor table for all of a program's threads, so once
# Wine reloads the segment registers (any exception it unwinds) %fs names the newest thread's block and a program with
# two threads dies ("qemu: uncaught target signal 11"; fixed in qemu 8.0). Debian unstable's qemu-user is statically
# linked and runs on Debian 12: its qemu-i386 is fetched by apt with a package list of its own (nothing of the
# machine's apt changes) and kept outside any clone, once per machine.
#     qemu_i386.sh ensure   fetches it when it is missing or older than 8.0 (root, or sudo; about 15 s and 73 MB of
#                           download; two clones at once take turns); prints its version last
#     qemu_i386.sh version  prints its version ("11.1.3"), status 1 when there is none that runs
#     qemu_i386.sh path     prints where it is
# Settings: TAVELOR_QEMU_I386 (default /var/cache/tavelor/qemu/qemu-i386), TAVELOR_DEBIAN_MIRROR (default
# http://deb.debian.org/debian).
set -euo pipefail

QEMU_I386=${TAVELOR_QEMU_I386:-/var/cache/tavelor/qemu/qemu-i386}
MIRROR=${TAVELOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
# The first version that gives each emulated thread its own descriptor table (qemu issue 1405).
NEEDED_MAJOR=8

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env)

version()
{
    local line
    line=$("$QEMU_I386" --version 2>/dev/null | sed -n 1p) || return 1
    [[ $line =~ version\ ([0-9]+\.[0-9]+(\.[0-9]+)?) ]] || return 1
    echo "${BASH_REMATCH[1]}"
}

recent_enough()
{
    local answer
    answer=$(version) || return 1
    [ "${answer%%.*}" -ge "$NEEDED_MAJOR" ]
}

# As root: apt with a state of its own in a scratch folder reads unstable's package list, downloads qemu-user and the
# emulator is taken out of it.
fetch()
{
    local scratch started=$SECONDS
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' RETURN
    mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial" "$scratch/deb"
    echo "deb $MIRROR sid main" >"$scratch/sources.list"
    # The package source's Release file of unstable may be past its Valid-Until date (as for the Wine 10 root).
    local apt=(-o Dir::Etc::SourceList="$scratch/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$scratch/lists" -o Dir::Cache="$scratch/cache" -o Dir::State::status=/dev/null
        -o Acquire::Check-Valid-Until=false -o APT::Architectures=amd64 -o APT::Sandbox::User=root)
    echo "qemu_i386: fetching qemu-user from Debian unstable at $MIRROR"
    apt-get "${apt[@]}" update >"$scratch/apt.log" 2>&1 || {
        cat "$scratch/apt.log" >&2
        echo "qemu_i386: apt could not read unstable's package list" >&2
        return 1
    }
    (cd "$scratch/deb" && apt-get "${apt[@]}" download qemu-user) >>"$scratch/apt.log" 2>&1 || {
        cat "$scratch/apt.log" >&2
        echo "qemu_i386: apt could not download qemu-user from unstable" >&2
        return 1
    }
    dpkg-deb -x "$scratch"/deb/qemu-user_*.deb "$scratch/unpacked"
    mkdir -p "$(dirname "$QEMU_I386")"
    # In place at once: a handler registered with the F flag holds the file it opened, whatever replaces it.
    install -m 755 "$scratch/unpacked/usr/bin/qemu-i386" "$QEMU_I386.new"
    mv -f "$QEMU_I386.new" "$QEMU_I386"
    echo "qemu_i386: $QEMU_I386 is qemu-i386 $(version) ($((SECONDS - started)) s)"
}

case "${1:-}" in
ensure)
    if ! recent_enough; then
        # Two clones setting up at once take turns; the second finds the emulator there.
        "${sudo[@]}" mkdir -p "$(dirname "$QEMU_I386")"
        "${sudo[@]}" flock "$QEMU_I386.lock" bash "$0" fetch
        recent_enough || {
            echo "qemu_i386: the qemu-i386 at $QEMU_I386 is $(version || echo "not runnable"), not $NEEDED_MAJOR.0 or" \
                "later" >&2
            exit 1
        }
    fi
    version
    ;;
fetch)
    # As root, holding the lock (ensure takes it).
    recent_enough || fetch
    ;;
version) version ;;
path) echo "$QEMU_I386" ;;
*)
    echo "usage: qemu_i386.sh ensure | version | path" >&2
    exit 2
    ;;
esac
