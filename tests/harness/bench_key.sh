#!/bin/bash
# What shapes each thing the Wine bench makes once and reuses, written beside it as its key, so that it is made
# again when any of it changes and never reused from another machine's state. A template prefix holds what the Wine
# that made it installed (a prefix made before wine32:i386 was installed has an empty syswow64, and every 32-bit
# program started from a copy fails with "could not load kernel32.dll"); compiled locales hold the C library's
# format.
#     bench_key.sh template            the template prefix's key: which Wine loaders are here (the 32-bit
#                                      /usr/lib/wine/wine, the 64-bit wine64), the installed Wine packages with their
#                                      architectures and versions, and the inputs' checksums (make-template.sh,
#                                      bench.sh, bench.reg, Wine's wine.inf, the fonts it copies)
#     bench_key.sh locales             the compiled locales' key: the C library's and the locale sources' versions
#     bench_key.sh write KIND FILE     writes KIND's key to FILE only when it differs from what FILE holds (its time
#                                      then moves only on a change: a build rule that depends on FILE runs again)
#     bench_key.sh check KIND FILE     status 0 when FILE holds KIND's key now; else names the first line that differs
# Run the same way inside the Wine 10 root (tests/harness/wine10_bench.sh), it keys that root's Wine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# Installed packages (unpacked or configured) whose names match the patterns, "name:arch version" a line; nothing where dpkg is not there.
packages()
{
    command -v dpkg-query >/dev/null || return 0
    dpkg-query -W -f='${db:Status-Abbrev}|${Package}:${Architecture} ${Version}\n' "$@" 2>/dev/null |
        sed -n 's/^.[^nc]. *|//p' | sort -u
}

# "NAME sha256" of a file, "NAME missing" when there is none.
checksum()
{
    local name=$1 file=$2
    if [ -f "$file" ]; then
        echo "$name $(sha256sum <"$file" | cut -d' ' -f1)"
    else
        echo "$name missing"
    fi
}

# "LOADER present" or "LOADER missing": the 32-bit loader's presence decides whether wineboot fills syswow64.
loader()
{
    if [ -x "$2" ]; then echo "$1 present"; else echo "$1 missing"; fi
}

template_key()
{
    echo "# the Wine bench's template prefix"
    loader "loader 32-bit /usr/lib/wine/wine" /usr/lib/wine/wine
    loader "loader 64-bit /usr/lib/wine/wine64" /usr/lib/wine/wine64
    packages 'wine' 'wine32' 'wine64' 'libwine' 'fonts-wine' 'fonts-monapo' | sed 's/^/package /'
    checksum make-template.sh "$here/make-template.sh"
    checksum bench.sh "$here/bench.sh"
    checksum bench.reg "$here/bench.reg"
    checksum wine.inf /usr/share/wine/wine.inf
    checksum marlett.ttf /usr/share/wine/fonts/marlett.ttf
    checksum monapo.ttf /usr/share/fonts/truetype/monapo/monapo.ttf
}

locales_key()
{
    echo "# the bench's compiled locales"
    echo "libc $(getconf GNU_LIBC_VERSION 2>/dev/null || echo unknown)"
    packages 'libc-bin' 'locales' | sed 's/^/package /'
    checksum ja_JP /usr/share/i18n/locales/ja_JP
    checksum en_US /usr/share/i18n/locales/en_US
    checksum UTF-8 /usr/share/i18n/charmaps/UTF-8.gz
}

key()
{
    case "$1" in
    template) template_key ;;
    locales) locales_key ;;
    *)
        echo "bench_key: no key of \"$1\" (template or locales)" >&2
        return 2
        ;;
    esac
}

case "${1:-}" in
template | locales) key "$1" ;;
write)
    now=$(key "$2")
    if [ "$(cat "$3" 2>/dev/null)" != "$now" ]; then
        mkdir -p "$(dirname "$3")"
        [ ! -f "$3" ] || echo "bench_key: what made $(basename "$3" .key) changed; it is made again:" \
            "$(diff <(cat "$3") <(echo "$now") | grep '^[<>]' | head -n 4 | tr '\n' ' ')"
        printf '%s\n' "$now" >"$3.new"
        mv -f "$3.new" "$3"
    fi
    ;;
check)
    now=$(key "$2")
    [ -f "$3" ] || {
        echo "no key at $3"
        exit 1
    }
    if [ "$(cat "$3")" != "$now" ]; then
        echo "made from: $(diff <(cat "$3") <(echo "$now") | grep '^[<>]' | head -n 2 | tr '\n' ' ')"
        exit 1
    fi
    ;;
*)
    echo "usage: bench_key.sh template | locales | write KIND FILE | check KIND FILE" >&2
    exit 2
    ;;
esac
