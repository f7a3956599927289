#!/bin/bash
# The emulator of 32-bit x86 programs on a machine whose kernel runs none (script/i386_support.sh registers it). Not
# Debian 12's qemu-user-static: its qemu-i386 (7.2) keeps one descriptor table for all of a program's threads, so once
# Wine reloads the segment registers (any exception it unwinds) %fs names the newest thread's block and a program with
# two threads dies ("qemu: uncaught target signal 11"; fixed in qemu 8.0). Debian unstable's qemu-user is statically
# linked and runs on Debian 12: its qemu-i386 is fetched by apt with a package list of its own (nothing of the
# machine's apt changes) and kept outside any clone, once per machine.
#     qemu_i386.sh ensure   fetches it when it is missing, older than 8.0, or fetched from another package source
#                           (about 15 s and 73 MB of download): apt reads unstable's index and downloads qemu-user as
#                           an unprivileged user in a scratch folder (script/debian_index.sh: Valid-Until checked
#                           unless that index has expired, with a line naming its dates); only the install into its
#                           place is root's (sudo, handed the paths as arguments and nothing of the environment);
#                           two clones at once take turns there. Prints its version last
#     qemu_i386.sh version  prints its version ("11.1.3"), status 1 when there is none that runs
#     qemu_i386.sh path     prints where it is
# Beside it, $QEMU_I386.key records what it was fetched from: the package source, the suite, qemu-user's version.
# Settings: TAVELOR_QEMU_I386 (default /var/cache/tavelor/qemu/qemu-i386), TAVELOR_DEBIAN_MIRROR (default
# http://deb.debian.org/debian).
set -euo pipefail

QEMU_I386=${TAVELOR_QEMU_I386:-/var/cache/tavelor/qemu/qemu-i386}
MIRROR=${TAVELOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
SUITE=sid
# The first version that gives each emulated thread its own descriptor table (qemu issue 1405).
NEEDED_MAJOR=8
here=$(cd "$(dirname "$0")" && pwd)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# "version" of the emulator at PATH (default: the installed one).
version()
{
    local line
    line=$("${1:-$QEMU_I386}" --version 2>/dev/null | sed -n 1p) || return 1
    [[ $line =~ version\ ([0-9]+\.[0-9]+(\.[0-9]+)?) ]] || return 1
    echo "${BASH_REMATCH[1]}"
}

# Whether the emulator at PATH is one that runs Wine's threads (8.0 or later).
recent_enough()
{
    local answer
    answer=$(version "${1:-$QEMU_I386}") || return 1
    [ "${answer%%.*}" -ge "$NEEDED_MAJOR" ]
}

# The key's lines that say where it comes from (the package's version follows them in the key).
source_key()
{
    printf 'mirror %s\nsuite %s\n' "$MIRROR" "$SUITE"
}

# The emulator there runs, is recent enough and came from the package source set now.
ready()
{
    recent_enough && [ "$(head -n 2 "$QEMU_I386.key" 2>/dev/null)" = "$(source_key)" ]
}

# As the invoking user (as _apt when that is root): apt with a state of its own in a scratch folder reads unstable's
# package list and downloads qemu-user, and the emulator is taken out of it; then root installs it.
fetch()
{
    local scratch started=$SECONDS
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' RETURN
    chmod 755 "$scratch"
    echo "qemu_i386: fetching qemu-user from Debian unstable at $MIRROR"
    bash "$here/debian_index.sh" update "$MIRROR" "$SUITE" "$scratch/apt" >"$scratch/index.log" 2>&1 || {
        cat "$scratch/index.log" >&2
        echo "qemu_i386: apt could not read unstable's package list" >&2
        return 1
    }
    sed '$d' "$scratch/index.log"
    local as_user=()
    [ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=_apt --regid="$(id -g _apt)" --clear-groups --reset-env --)
    (cd "$scratch/apt/cache/archives" &&
        "${as_user[@]}" env APT_CONFIG="$scratch/apt/apt.conf" apt-get download qemu-user) >"$scratch/apt.log" 2>&1 || {
        cat "$scratch/apt.log" >&2
        echo "qemu_i386: apt could not download qemu-user from unstable" >&2
        return 1
    }
    local deb
    deb=$(ls "$scratch"/apt/cache/archives/qemu-user_*.deb)
    echo "qemu_i386: apt downloaded $(basename "$deb") as $(stat -c %U "$deb")"
    "${as_user[@]}" dpkg-deb -x "$deb" "$scratch/apt/unpacked"
    local emulator="$scratch/apt/unpacked/usr/bin/qemu-i386"
    if ! recent_enough "$emulator"; then
        echo "qemu_i386: unstable's qemu-i386 is $(version "$emulator" || echo "not runnable"), not $NEEDED_MAJOR.0 or" \
            "later" >&2
        return 1
    fi
    { source_key; echo "package qemu-user $(dpkg-deb -f "$deb" Version)"; } >"$scratch/key"
    # Root only where the place is not the caller's to write (/var/cache: root's).
    local place=()
    mkdir -p "$(dirname "$QEMU_I386")" 2>/dev/null && [ -w "$(dirname "$QEMU_I386")" ] || place=("${sudo[@]}")
    "${place[@]}" mkdir -p "$(dirname "$QEMU_I386")"
    "${place[@]}" flock "$QEMU_I386.lock" bash "$0" install "$emulator" "$scratch/key" "$QEMU_I386"
    echo "qemu_i386: $QEMU_I386 is qemu-i386 $(version) ($((SECONDS - started)) s)"
}

# As root, holding the lock: the emulator and its key into place (EMULATOR KEY DESTINATION). In place at once: a
# handler registered with the F flag holds the file it opened, whatever replaces it.
install_emulator()
{
    install -m 755 "$1" "$3.new"
    mv -f "$3.new" "$3"
    install -m 644 "$2" "$3.key"
}

case "${1:-}" in
ensure)
    ready || fetch
    version
    ;;
install)
    [ $# -eq 4 ] || exit 2
    install_emulator "$2" "$3" "$4"
    ;;
version) version ;;
path) echo "$QEMU_I386" ;;
*)
    echo "usage: qemu_i386.sh ensure | version | path" >&2
    exit 2
    ;;
esac
