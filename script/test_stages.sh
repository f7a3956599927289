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
