# The stages of script/test, sourced by it: each stage is one build folder's ctest run, and the summary names every
# stage's result. A stage whose ctest ends without its summary line (it crashed, or was killed) is named as failed
# with that reason, and the stages after it still run: nothing here may end the calling script under set -e.
#   run_stage NAME [LABEL [LOG]]  runs the tests of build/NAME, its log in build/NAME/LOG (default ctest.log); the
#                         summary names the stage by LABEL when given ("win32 (wine 8, native)"), and how many of its
#                         tests skipped themselves; each such test is named after the stage's output with the reason
#                         it gave (GoogleTest's GTEST_SKIP message), which ctest itself does not show. Two settings
#                         shape the next run_stage: stage_runner, a command that runs ctest (script/wine10_root.sh run
#                         ... --, for a stage inside the Wine 10 root), and stage_ctest_args, ctest's further
#                         arguments (-L wine); run_stage empties both.
#   run_command_stage NAME COMMAND...  runs a test command that needs no build folder of its own, its output in
#                         build/NAME.log; the summary says "NAME: passed" or "NAME: FAILED", with the exit status
#   skip_stage NAME WHY   records a stage that did not run: SKIPPED, not a failure
#   fail_stage NAME WHY   records a stage that could not run: a failure
#   report_stages         prints the summary; status 1 when any stage failed
#   run_wine10_stage BUILD LABEL BITS  the Wine 10 stage (below); reads root, wine10_version and kernel_runs_32_bit

stage_failed=()
stage_summaries=()

# "NAME: <ctest's result> (N s)", or the reason there is none; status 1 when the stage failed.
stage_summary()
{
    local name=$1 log=$2 status=$3 seconds=$4 result
    result=$(grep -E 'tests passed|No tests were found' "$log" 2>/dev/null | tail -n 1) || true
    if [ -z "$result" ]; then
        echo "$name: FAILED: ctest ended (status $status) without a result in $log:" \
            "it crashed or was killed before its summary ($seconds s)"
        return 1
    fi
    echo "$name: $result ($seconds s)"
    [ "$status" -eq 0 ]
}

# "NAME: reason" for each GoogleTest test of the last ctest run in build folder FOLDER that skipped itself.
skipped_tests()
{
    local log="$1/Testing/Temporary/LastTest.log"
    [ -f "$log" ] || return 0
    awk '/: Skipped$/ { reason = ""; wanted = 1; next }
         wanted && /^\[  SKIPPED \] / { sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "");
                                         print $0 ": " reason; wanted = 0; next }
         wanted { reason = reason (reason == "" ? "" : " ") $0 }' "$log" | sort -u
}

stage_runner=()
stage_ctest_args=()
run_stage()
{
    local name=$1 label=${2:-$1} log="build/$1/${3:-ctest.log}" started=$SECONDS status=0 line
    local runner=("${stage_runner[@]}") further=("${stage_ctest_args[@]}")
    stage_runner=() stage_ctest_args=()
    echo "== tests in build/$name: $label"
    "${runner[@]}" ctest --test-dir "build/$name" --output-on-failure --no-tests=error --timeout 600 -j2 \
        "${further[@]}" 2>&1 | tee "$log" || status=$?
    local skipped count failed=
    skipped=$(skipped_tests "build/$name")
    line=$(stage_summary "$label" "$log" "$status" "$((SECONDS - started))") || failed=yes
    if [ -n "$skipped" ]; then
        count=$(wc -l <<<"$skipped")
        if [ "$count" -eq 1 ]; then
            echo "== $label: 1 test skipped itself:"
        else
            echo "== $label: $count tests skipped themselves:"
        fi
        sed 's/^/    /' <<<"$skipped"
        line+="; $count skipped, each named with its reason above"
    fi
    stage_summaries+=("$line")
    [ -z "$failed" ] || stage_failed+=("$name")
}

run_command_stage()
{
    local name=$1 log="build/$1.log" started=$SECONDS status=0
    shift
    echo "== $name: $*"
    "$@" 2>&1 | tee "$log" || status=$?
    if [ "$status" -eq 0 ]; then
        stage_summaries+=("$name: passed ($((SECONDS - started)) s)")
    else
        stage_summaries+=("$name: FAILED (exit $status, $((SECONDS - started)) s; see $log)")
        stage_failed+=("$name")
    fi
}

skip_stage()
{
    stage_summaries+=("$1: SKIPPED: $2")
}

fail_stage()
{
    stage_summaries+=("$1: NOT RUN: $2")
    stage_failed+=("$1")
}

report_stages()
{
    echo
    echo "== summary"
    printf '%s\n' "${stage_summaries[@]}"
    if [ ${#stage_failed[@]} -ne 0 ]; then
        echo "FAILED in: ${stage_failed[*]}"
        return 1
    fi
    echo "all tests passed"
}

# The Wine 10 stage: build/BUILD's Wine tests inside the Wine 10 root (script/wine10_root.sh), on a bench of their
# own (build/BUILD/wine10-bench, seen there at build/BUILD/wine-bench) that tests/harness/wine10_bench.sh readies;
# BITS is the bitness of the build's programs, which the bench's probe runs. Status 3 when the kernel is shown to run
# no 32-bit code (a 32-bit program refused with "Exec format error", script/i386_support.sh kernel): Wine 10's WoW64
# sets up each 32-bit thread through int 0x80, which such a kernel refuses (script/wine_choice.sh), so the stage is
# skipped, naming why; that is no fault of the program. Where that cannot be told, or the kernel runs 32-bit code,
# a bench that cannot be readied fails the stage.
run_wine10_stage()
{
    local build=$1 label=$2 bits=$3 bench="$root/build/$1/wine10-bench" log="build/$1/wine10-bench.log"
    if [ "$bits" = 32 ] && [ "$kernel_runs_32_bit" = 1 ]; then
        skip_stage "$label" "this kernel runs no 32-bit code (a 32-bit program was refused: Exec format error), and \
Wine 10's WoW64 needs it too"
        return 3
    fi
    if [ -z "$wine10_version" ]; then
        fail_stage "$label" "no Wine 10 root answers at $(bash script/wine10_root.sh path); script/bootstrap makes it"
        return 0
    fi
    # The full-disk tests' small disk is mounted as the root is entered: inside, the user may mount nothing.
    local small_disk="$root/build/$build/wine-bench/small-disk"
    local enter=(env TAVELOR_SMALL_DISK_GIVEN="$small_disk" bash script/wine10_root.sh run
        --bind "$bench" "$root/build/$build/wine-bench" --tmpfs "$small_disk" 1024 --)
    mkdir -p "$bench"
    echo "== readying build/$build's Wine 10 bench ($wine10_version)"
    if ! "${enter[@]}" bash tests/harness/wine10_bench.sh "build/$build/wine-bench" "$bits" >"$log" 2>&1; then
        cat "$log" >&2
        local why="the Wine 10 bench could not be readied: $(tail -n 1 "$log") (see $log)"
        [ "$kernel_runs_32_bit" != 2 ] || why+="; whether this kernel runs 32-bit code could not be told"
        fail_stage "$label" "$why"
        return 0
    fi
    stage_runner=("${enter[@]}") stage_ctest_args=(-L wine)
    run_stage "$build" "$label" ctest-wine10.log
}
