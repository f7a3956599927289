#!/bin/bash
# script/qemu_i386.sh's own decisions, through its own logic, with stand-in emulators that say which version they
# are (as qemu-i386 --version does) and a package source that cannot be reached, so that nothing is downloaded:
#   - the version gate: an emulator older than 8.0 (Debian 12's 7.2.0) is refused, ensure fails rather than keep it;
#     8.0 and later (two-digit majors included) are kept without a fetch;
#   - the key: an emulator fetched from another package source is fetched again, one without a key too;
#   - nothing runnable, or a line that names no version: no version.
#     qemu_i386_test.sh CHECKOUT
set -uo pipefail

qemu="$1/script/qemu_i386.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"
# Nothing listens there: a fetch fails at once, and says it tried.
unreachable=http://127.0.0.1:9/debian

# A stand-in emulator in a folder of its own that prints LINE for --version, with a key naming SOURCE (none: no key).
stand_in()
{
    local folder="$work/qemu-$RANDOM$RANDOM" line=$1 source=${2:-}
    mkdir -p "$folder"
    printf '#!/bin/sh\necho "%s"\necho "Copyright (c) 2003-2025 Fabrice Bellard and the QEMU Project developers"\n' \
        "$line" >"$folder/qemu-i386"
    chmod +x "$folder/qemu-i386"
    [ -z "$source" ] || printf 'mirror %s\nsuite sid\npackage qemu-user 1:0+stand-in\n' "$source" >"$folder/qemu-i386.key"
    echo "$folder/qemu-i386"
}

# ensure over a stand-in: "status|what it printed last|whether it tried to fetch".
ensure()
{
    local said status=0 fetched=no
    said=$(TAVELOR_QEMU_I386=$1 TAVELOR_DEBIAN_MIRROR=$unreachable bash "$qemu" ensure 2>"$work/stderr") || status=$?
    grep -q "fetching qemu-user" "$work/stderr" - <<<"$said" && fetched=yes
    [ "$status" -eq 0 ] || said=
    echo "$status|$(tail -n 1 <<<"$said")|$fetched"
}

while IFS='|' read -r what line expected; do
    check "version: $what" "$(TAVELOR_QEMU_I386="$(stand_in "$line")" bash "$qemu" version)" "$expected"
done <<'CASES'
Debian 12's|qemu-i386 version 7.2.0 (Debian 1:7.2+dfsg-7+deb12u7)|7.2.0
unstable's|qemu-i386 version 11.1.3 (Debian 1:11.1.3+ds-1)|11.1.3
a version of two numbers|qemu-i386 version 8.0|8.0
a line naming no version|qemu-i386: unknown option|
CASES
TAVELOR_QEMU_I386="$work/none/qemu-i386" bash "$qemu" version >/dev/null
check "version: no emulator is status 1" "$?" 1

# The gate: the key matches the package source, so only the version decides.
while IFS='|' read -r what line expected; do
    check "ensure, $what" "$(ensure "$(stand_in "$line" "$unreachable")")" "$expected"
done <<'CASES'
qemu 7.2.0 (Debian 12's, one descriptor table for all threads): refused, fetched again, which fails here|qemu-i386 version 7.2.0 (Debian 1:7.2+dfsg-7+deb12u7)|1||yes
qemu 7.99.99: refused|qemu-i386 version 7.99.99|1||yes
qemu 8.0.0, the first that gives each thread its table: kept|qemu-i386 version 8.0.0|0|8.0.0|no
qemu 10.2.0 (a two-digit major): kept|qemu-i386 version 10.2.0 (Debian 1:10.2.0+ds-1)|0|10.2.0|no
qemu 11.1.3: kept|qemu-i386 version 11.1.3 (Debian 1:11.1.3+ds-1)|0|11.1.3|no
an emulator that names no version: refused|qemu-i386: unknown option|1||yes
CASES
grep -q "apt could not read unstable's package list" "$work/stderr"
check "ensure says why the fetch failed" "$?" 0

# The key: a recent emulator fetched from elsewhere, or with no record of where from, is fetched again.
check "ensure, qemu 11.1.3 fetched from another package source: fetched again" \
    "$(ensure "$(stand_in "qemu-i386 version 11.1.3" http://mirror.example/debian)")" "1||yes"
check "ensure, qemu 11.1.3 with no key: fetched again" "$(ensure "$(stand_in "qemu-i386 version 11.1.3")")" "1||yes"

[ "$failures" -eq 0 ]
