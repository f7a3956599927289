# shellcheck shell=bash
# A private X server for headless runs; sourced by script/test and script/run.
#   bench_xvfb_start  when DISPLAY is empty: starts Xvfb on a free display and exports DISPLAY
#   bench_xvfb_stop   ends the server bench_xvfb_start started, if any (call it from the caller's EXIT trap)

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
