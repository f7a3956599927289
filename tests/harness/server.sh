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
    # A server started in the background keeps every inherited stream open, so none may be a pipe to ctest:
    # what the steps say goes to a file, shown when the start fails.
    log="$WINEPREFIX.start.log"
    start_prefix()
    {
        stop_server
        rm -rf "$WINEPREFIX"
        cp -a "$template" "$WINEPREFIX"
        cp "$recorder" "$WINEPREFIX/drive_c/bench/shell-open-recorder.exe"
        wineserver -p </dev/null >>"$log" 2>&1 && "$wine" wineboot </dev/null >>"$log" 2>&1
    }
    : >"$log"
    # A second try from scratch: a server of an earlier run may still have been on its way out.
    if ! start_prefix; then
        echo "server.sh: first start failed, trying once more" >>"$log"
        if ! start_prefix; then
            echo "server.sh: the bench prefix did not start:" >&2
            cat "$log" >&2
            exit 1
        fi
    fi
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: server.sh start TEMPLATE_DIR RECORDER_EXE | server.sh stop" >&2
    exit 2
    ;;
esac
