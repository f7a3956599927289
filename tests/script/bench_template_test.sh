#!/bin/bash
# The Wine bench's template prefix is made again when the Wine that made it changes (cmake/wine_bench.cmake,
# tests/harness/bench_key.sh). In a build folder of its own, only the wine_bench target:
#   1. built where the 32-bit loader is hidden (bubblewrap binds an empty file over /usr/lib/wine/wine and a dpkg
#      status without wine32:i386), as on a machine where only script/run's set-up ran: the template's syswow64 is
#      empty and its key says the 32-bit loader is missing;
#   2. built again on the machine as it is, the loader there: the template is made again, its syswow64 filled, and
#      the fixture's check accepts it;
#   3. built once more: nothing is made again.
# And the fixture refuses a template whose key no longer matches (the one of step 1, once the loader is there).
#     bench_template_test.sh CHECKOUT [WORK_FOLDER]
# Needs the machine's 32-bit loader (wine32:i386) and bubblewrap; says so and fails where either is missing.
set -uo pipefail

checkout=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"
for needed in /usr/lib/wine/wine /usr/bin/bwrap; do
    [ -x "$needed" ] || {
        echo "FAIL $needed is missing: script/bootstrap installs it"
        exit 1
    }
done

build="$work/build"
template="$build/wine-bench/template"
rm -rf "$build"
cmake -S "$checkout" -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log"
    echo "FAIL the build folder could not be configured"
    exit 1
}
# The syswow64 files of the template, and the time its registry was written.
syswow64() { find "$template/drive_c/windows/syswow64" -type f 2>/dev/null | wc -l; }
made_at() { stat -c %Y.%y "$template/system.reg" 2>/dev/null; }

# 1. Without the 32-bit side.
awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Package: wine32\n/' /var/lib/dpkg/status >"$work/status"
: >"$work/no-loader"
bwrap --dev-bind / / --ro-bind "$work/no-loader" /usr/lib/wine/wine --ro-bind "$work/status" /var/lib/dpkg/status \
    -- cmake --build "$build" --target wine_bench >"$work/build-1.log" 2>&1
check "without the 32-bit loader, the template is made" "$?" 0
check "its key says the 32-bit loader is missing" \
    "$(grep -c '^loader 32-bit /usr/lib/wine/wine missing$' "$template.key")" 1
check "its key names no wine32 package" "$(grep -c '^package wine32:' "$template.key")" 0
first=$(syswow64)
echo "     syswow64 without the 32-bit loader: $first files"
[ "$first" -lt 100 ]
check "its syswow64 is (nearly) empty, as on a machine set up only for script/run" "$?" 0
first_made=$(made_at)
cp "$template.key" "$work/key-without-32-bit"

# The fixture, on the machine as it is now, refuses that template.
# (No server is started: the template is refused first; bench.sh asks for some DISPLAY before anything.)
DISPLAY=${DISPLAY:-:0} WINEPREFIX="$work/prefix" bash "$checkout/tests/harness/bench.sh" start "$template" /dev/null 2>"$work/refused.log"
check "the fixture refuses a template made without the 32-bit loader" "$?" 1
grep -q "no longer matches this machine's Wine (made from: .*loader 32-bit /usr/lib/wine/wine missing" \
    "$work/refused.log"
check "and names what changed" "$?" 0

# 2. The machine as it is, the 32-bit loader there.
cmake --build "$build" --target wine_bench >"$work/build-2.log" 2>&1
check "the next build succeeds" "$?" 0
grep -q "Making the Wine bench's template prefix" "$work/build-2.log"
check "the next build makes the template again" "$?" 0
grep -q "^bench_key: what made template changed; it is made again: .*loader 32-bit" "$work/build-2.log"
check "and says why" "$?" 0
check "its key says the 32-bit loader is present" \
    "$(grep -c '^loader 32-bit /usr/lib/wine/wine present$' "$template.key")" 1
second=$(syswow64)
echo "     syswow64 with the 32-bit loader: $second files"
[ "$second" -gt 500 ]
check "its syswow64 is filled" "$?" 0
bash "$checkout/tests/harness/bench_key.sh" check template "$template.key" >/dev/null
check "the fixture's check accepts it" "$?" 0
second_made=$(made_at)
[ "$second_made" != "$first_made" ]
check "its registry was written again" "$?" 0

# 3. Nothing changed: nothing made.
cmake --build "$build" --target wine_bench >"$work/build-3.log" 2>&1
check "a build with nothing changed succeeds" "$?" 0
check "and keeps the template" "$(made_at)" "$second_made"
grep -q "Making the Wine bench's template prefix" "$work/build-3.log"
check "and does not make it again" "$?" 1

[ -n "${2:-}" ] || rm -rf "$work"
[ "$failures" -eq 0 ]
