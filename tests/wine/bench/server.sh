#!/bin/bash
# The test run's Wine prefix and warm server, as a ctest fixture.
#   server.sh start TEMPLATE_DIR RECORDER_EXE  fresh prefix from the template, recorder in C:\bench, server up
#   server.sh stop                             ends every Wine process of the prefix and the server
# WINEPREFIX (and the rest of the bench's environment) comes from the test's ENVIRONMENT.
set -euo pipefail

wine=${WINE:-/usr/lib/wine/wine64}
: "${WINEPREFIX:?WINEPREFIX must name the test run prefix}"

stop_server()
{
    # Both commands fail harmlessly when no server runs for this prefix.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
}

case "${1:-}" in
start)
    template=$2
    recorder=$3
    if [ -z "${DISPLAY:-}" ]; then
        echo "server.sh: no DISPLAY; run the tests through script/test, or as: xvfb-run -a ctest ..." >&2
        exit 1
    fi
    if [ ! -f "$template/system.reg" ]; then
        echo "server.sh: no template prefix at $template; build the wine_bench target first" >&2
        exit 1
    fi
    stop_server
    rm -rf "$WINEPREFIX"
    cp -a "$template" "$WINEPREFIX"
    cp "$recorder" "$WINEPREFIX/drive_c/bench/shell-open-recorder.exe"
    # A server started in the background keeps every inherited stream open, so none may be a pipe to ctest.
    wineserver -p </dev/null >/dev/null 2>&1
    "$wine" wineboot </dev/null >/dev/null 2>&1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: server.sh start TEMPLATE_DIR RECORDER_EXE | server.sh stop" >&2
    exit 2
    ;;
esac
