# shellcheck shell=bash
# The Wine bench's set-up, written once for everything that runs Wine: script/run, script/bench, script/test and
# make-template.sh source it; cmake/wine_bench.cmake runs it for its ctest fixture and for the environment and paths
# of every Wine test.
#
# Sourced, it defines:
#   BENCH_WINE                      the 64-bit loader (with wine32 installed, plain "wine" picks the 32-bit one)
#   bench_use_prefix PREFIX         exports WINEPREFIX=PREFIX and the bench's WINEDEBUG and WINEDLLOVERRIDES
#   bench_windows_path PATH         a Linux path as Wine's drive Z: shows it: /work/payload is Z:\work\payload
#   bench_map_font                  WINEPREFIX draws "ＭＳ Ｐゴシック" (and "MS PGothic") with Monapo (see below)
#   bench_start TEMPLATE RECORDER   a fresh WINEPREFIX copied from the template, the recorder in C:\bench, a warm
#                                   server (a program start then costs 0.05 s instead of 1-1.6 s)
#   bench_stop                      ends every Wine process of WINEPREFIX and its server
#   bench_xvfb_start                when DISPLAY is empty: starts Xvfb on a free display and exports DISPLAY
#   bench_xvfb_stop                 ends the server bench_xvfb_start started, if any
#   bench_cleanup                   for a script's EXIT trap: bench_stop, then bench_xvfb_stop
# Run as a command:
#   bench.sh start TEMPLATE RECORDER | bench.sh stop   the ctest fixture (WINEPREFIX comes from the test)
#   bench.sh environment            the bench's Wine environment, NAME=VALUE a line
#   bench.sh loader                 BENCH_WINE
#   bench.sh windows-path PATH      bench_windows_path
#   bench.sh map-font               bench_map_font, for any prefix (a user's own: WINEPREFIX=~/.wine)

BENCH_WINE=/usr/lib/wine/wine64
BENCH_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The environment every Wine command of the bench runs in. mscoree/mshtml: no Mono or Gecko installers;
# winemenubuilder: no menu entries or file types written into the Linux home.
bench_environment()
{
    echo "WINEDEBUG=-all"
    echo "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
}

bench_use_prefix()
{
    local line
    export WINEPREFIX=$1
    while read -r line; do
        export "${line?}"
    done < <(bench_environment)
}

bench_windows_path()
{
    local path=$1
    printf 'Z:%s\n' "${path//\//\\}"
}

# The windows ask for "ＭＳ Ｐゴシック", which Wine does not have: for a Shift-JIS request it picks Noto Sans CJK JP,
# whose captions are wider ("ver 1.00" at 12 pixels: 43.5 against 40.5), so every picture and every caption check
# would be of a font no user has. Monapo (fonts-monapo) is made with the same advance widths, and its ascent and
# descent add up to one em as the real font's do. The font goes into the prefix's Fonts folder, registered as
# Windows registers an installed font; Wine's replacement table then answers both names of the font with it. The
# names are not ASCII, so the registry file is UTF-16, as regedit reads it whatever the code page.
BENCH_FONT=/usr/share/fonts/truetype/monapo/monapo.ttf

bench_map_font()
{
    : "${WINEPREFIX:?WINEPREFIX must name the prefix}"
    if [ ! -f "$BENCH_FONT" ]; then
        echo "bench: no $BENCH_FONT; script/bootstrap installs it (Debian's fonts-monapo)" >&2
        return 1
    fi
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ ! -d "$fonts" ]; then
        echo "bench: $WINEPREFIX is not a Wine prefix yet (no drive_c/windows/Fonts); run wine there once" >&2
        return 1
    fi
    cp "$BENCH_FONT" "$fonts/"
    local reg status=0
    reg=$(mktemp --suffix=.reg)
    {
        printf '\xff\xfe'
        printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
            '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]' \
            '"Monapo (TrueType)"="monapo.ttf"' '' \
            '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
            '"ＭＳ Ｐゴシック"="Monapo"' '"MS PGothic"="Monapo"' | iconv -f UTF-8 -t UTF-16LE
    } >"$reg"
    "$BENCH_WINE" regedit /S "$(bench_windows_path "$reg")" </dev/null >/dev/null 2>&1 || status=$?
    rm -f "$reg"
    if [ "$status" -ne 0 ]; then
        echo "bench: regedit could not map the font in $WINEPREFIX (exit $status)" >&2
        return 1
    fi
}

# Every Wine command gets all three streams redirected: a server left in the background holds any inherited stream
# open, so a pipe to the caller would never end.
bench_stop()
{
    # Both commands fail harmlessly when no server runs for this prefix.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
}

bench_start()
{
    local template=$1 recorder=$2
    : "${WINEPREFIX:?WINEPREFIX must name the prefix to make}"
    if [ ! -f "$template/system.reg" ]; then
        echo "bench: no template prefix at $template; build the wine_bench target first" >&2
        return 1
    fi
    # A template made by another set-up of Wine (before wine32:i386 was installed, or by an older Wine) would start
    # every copy half-made: refused, naming what changed (tests/harness/bench_key.sh).
    local differs
    if ! differs=$(bash "$BENCH_HERE/bench_key.sh" check template "$template.key"); then
        echo "bench: the template prefix at $template no longer matches this machine's Wine ($differs); build" \
            "its build folder's wine_bench target again" >&2
        return 1
    fi
    # What the steps say goes to a file, shown when the start fails.
    local log="$WINEPREFIX.start.log"
    : >"$log"
    # A second try from scratch: a server of an earlier run may still have been on its way out.
    if ! bench_start_once "$template" "$recorder" "$log"; then
        echo "bench: first start failed, trying once more" >>"$log"
        if ! bench_start_once "$template" "$recorder" "$log"; then
            echo "bench: the prefix did not start:" >&2
            cat "$log" >&2
            return 1
        fi
    fi
}

bench_start_once()
{
    local template=$1 recorder=$2 log=$3
    bench_stop
    rm -rf "$WINEPREFIX"
    cp -a "$template" "$WINEPREFIX"
    cp "$recorder" "$WINEPREFIX/drive_c/bench/shell-open-recorder.exe"
    wineserver -p </dev/null >>"$log" 2>&1 && "$BENCH_WINE" wineboot </dev/null >>"$log" 2>&1
}

bench_xvfb_start()
{
    [ -n "${DISPLAY:-}" ] && return 0
    local ready
    ready=$(mktemp)
    # -displayfd: Xvfb picks a display nobody uses and writes its number once it accepts connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" </dev/null >/dev/null 2>&1 &
    BENCH_XVFB_PID=$!
    local _
    for _ in $(seq 100); do
        [ -s "$ready" ] && break
        kill -0 "$BENCH_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    local number
    number=$(head -n 1 "$ready")
    rm -f "$ready"
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        bench_xvfb_stop
        return 1
    fi
    export DISPLAY=":$number"
}

bench_xvfb_stop()
{
    if [ -n "${BENCH_XVFB_PID:-}" ]; then
        kill "$BENCH_XVFB_PID" 2>/dev/null || true
        wait "$BENCH_XVFB_PID" 2>/dev/null || true
        BENCH_XVFB_PID=
    fi
}

bench_cleanup()
{
    if [ -n "${WINEPREFIX:-}" ]; then
        bench_stop
    fi
    bench_xvfb_stop
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-}" in
    start)
        : "${WINEPREFIX:?WINEPREFIX must name the test run prefix}"
        if [ -z "${DISPLAY:-}" ]; then
            echo "bench.sh: no DISPLAY; run the tests through script/test, or as: xvfb-run -a ctest ..." >&2
            exit 1
        fi
        bench_start "${2:?usage: bench.sh start TEMPLATE RECORDER}" "${3:?usage: bench.sh start TEMPLATE RECORDER}"
        ;;
    stop)
        : "${WINEPREFIX:?WINEPREFIX must name the test run prefix}"
        bench_stop
        ;;
    environment)
        bench_environment
        ;;
    loader)
        echo "$BENCH_WINE"
        ;;
    windows-path)
        bench_windows_path "${2:?usage: bench.sh windows-path PATH}"
        ;;
    map-font)
        bench_map_font
        ;;
    *)
        echo "usage: bench.sh start TEMPLATE RECORDER | stop | environment | loader | windows-path PATH | map-font" >&2
        exit 2
        ;;
    esac
fi
