#!/bin/bash
# Readies a Wine bench folder for Wine 10; run inside the Wine 10 root (script/wine10_root.sh run). script/test
# mounts a build's Wine 10 bench folder over <build>/wine-bench, so that the tests find their template and locales
# at the paths the build gave them; script/run and script/bench use the folder where it is. Made by this Wine and
# this C library:
#   - the template prefix, made by this Wine (a prefix of another Wine would be updated at every copy's start);
#   - the Japanese and English locales, compiled by this root's localedef;
#   - the probe: a Windows program of the system's own of the bench's bitness (syswow64\cmd.exe for 32, the default,
#     system32\cmd.exe for 64) in a copy of the template; for 32 it shows that this kernel lets Wine run 32-bit code
#     in its 64-bit process.
# Usage: wine10_bench.sh BENCH_FOLDER [32|64]   prints "32-bit code runs" (or 64-bit) last, or fails naming what
#                                               did not work
set -euo pipefail

bench=$(realpath -m "$1")
bits=${2:-32}
system_folder=syswow64
[ "$bits" = 32 ] || system_folder=system32
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench.sh"
version=$("$BENCH_WINE" --version)
mkdir -p "$bench"

# Each made again when what made it changed (its key, tests/harness/bench_key.sh, run inside this root).
if [ ! -f "$bench/template/system.reg" ] || ! bash "$here/bench_key.sh" check template "$bench/template.key" \
    >/dev/null; then
    echo "wine10_bench: making the template prefix with $version"
    rm -f "$bench/template.key"
    bash "$here/make-template.sh" "$bench/template"
    bash "$here/bench_key.sh" write template "$bench/template.key" >/dev/null
fi
if ! bash "$here/bench_key.sh" check locales "$bench/locale.key" >/dev/null; then
    rm -rf "$bench/locale" "$bench/locale.key"
    mkdir -p "$bench/locale"
    for language in ja_JP en_US; do
        localedef -i "$language" -f UTF-8 "$bench/locale/$language.UTF-8"
    done
    bash "$here/bench_key.sh" write locales "$bench/locale.key" >/dev/null
fi

probe="$bench/probe-prefix"
rm -rf "$probe"
cp -a "$bench/template" "$probe"
bench_use_prefix "$probe"
status=0
answer=$("$BENCH_WINE" "C:\\windows\\$system_folder\\cmd.exe" /c echo "$bits-bit" code runs </dev/null \
    2>"$bench/probe.log") ||
    status=$?
bench_stop
rm -rf "$probe"
answer=${answer%$'\r'}
if [ "$status" -ne 0 ] || [ "$answer" != "$bits-bit code runs" ]; then
    cat "$bench/probe.log" >&2
    echo "wine10_bench: $version ran no $bits-bit program here ($system_folder\\cmd.exe: exit $status, it printed" \
        "\"$answer\")" >&2
    exit 1
fi
echo "$answer"
