#!/bin/bash
# Runs a Windows program of the tests once at each of the given display scales, in the bench's prefix: sets
# LogPixels, which every process started afterwards reads as the screen's DPI (the program under test and the
# driver alike), and names the DPI in TAVELOR_BENCH_DPI. The bench's 96 is restored at the end, whatever happened.
#   at_dpi.sh "DPI..." WINE PROGRAM [ARG...]      e.g. at_dpi.sh "96 120 144 192" /usr/lib/wine/wine64 tests.exe
# Fails when the program fails at any of them; each run's output follows a line naming its DPI.
set -euo pipefail

dpis=$1
wine=$2
shift 2
set_dpi()
{
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
}
# A second try before giving up: reg has been seen to fail once when it met the server on its way down.
set_dpi_or_say()
{
    set_dpi "$1" || set_dpi "$1" || {
        echo "at_dpi.sh: reg could not set LogPixels to $1"
        return 1
    }
}
trap 'set_dpi 96 || true' EXIT

failed=()
for dpi in $dpis; do
    echo "== at $dpi DPI"
    set_dpi_or_say "$dpi"
    TAVELOR_BENCH_DPI=$dpi "$wine" "$@" || failed+=("$dpi")
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed at ${failed[*]} DPI"
    exit 1
fi
