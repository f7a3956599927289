#!/bin/bash
# script/test's stages with a stand-in for ctest: a stage whose ctest crashes before its summary line does not end
# the script (it runs under set -euo pipefail, as script/test does), every later stage still runs, and the summary
# names the crashed stage as failed with the reason, beside the results of the others; a stage shows under its
# label, and a command stage's result is its command's exit status.
#     test_stages_test.sh CHECKOUT
set -euo pipefail

checkout=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p build/passes build/crashes build/fails build/inside build/after build/skips
source "$checkout/script/test_stages.sh"

# The stand-in: what each build's ctest prints and how it ends. A function shadows the command of the same name.
ctest()
{
    local folder=$2
    echo "Test project $work/$folder"
    case "$folder" in
    build/passes) echo "100% tests passed, 0 tests failed out of 3" ;;
    build/crashes)
        echo "    Start 1: first"
        echo "1/3 Test #1: first ..........   Passed    0.01 sec"
        return 134  # killed by SIGABRT, before the summary
        ;;
    build/fails)
        echo "67% tests passed, 1 tests failed out of 3"
        return 8
        ;;
    build/inside)
        # Passes only when asked for the label the runner's stage names.
        if [[ " $* " == *" -L wine "* ]]; then
            echo "100% tests passed, 0 tests failed out of 2"
        else
            echo "0% tests passed, 2 tests failed out of 2"
            return 8
        fi
        ;;
    build/after) echo "100% tests passed, 0 tests failed out of 1" ;;
    build/skips)
        # GoogleTest's account of a test that skipped itself, as ctest keeps it.
        mkdir -p build/skips/Testing/Temporary
        printf '%s\n' '[ RUN      ] StandInGuide.Figures' '/src/test.cpp:55: Skipped' \
            'payload/ holds another guide' 'than the stand-in guide' '[  SKIPPED ] StandInGuide.Figures (0 ms)' \
            '[ RUN      ] Other.Passes' '[       OK ] Other.Passes (1 ms)' >build/skips/Testing/Temporary/LastTest.log
        echo "100% tests passed, 0 tests failed out of 2"
        ;;
    esac
}

# A stage's runner, as script/wine10_root.sh run stands before ctest in the Wine 10 stage.
in_root()
{
    echo "entered the root"
    "$@"
}

failures=0
expect()
{
    if grep -qF -- "$2" <<<"$summary"; then
        echo "ok   $1"
    else
        echo "FAIL $1: no line \"$2\" in the summary"
        failures=$((failures + 1))
    fi
}

for stage in passes crashes fails; do
    run_stage "$stage" >/dev/null
done
stage_runner=(in_root) stage_ctest_args=(-L wine)
run_stage inside "inside (wine 10)" ctest-wine10.log >/dev/null
run_stage after "after (native)" >/dev/null
run_stage skips >"$work/skips.out"
skipped_output=$(cat "$work/skips.out")
run_command_stage command-passes bash -c 'echo signed; exit 0' >/dev/null
run_command_stage command-fails bash -c 'echo refused; exit 3' >/dev/null
skip_stage skipped "by request"
status=0
summary=$(report_stages) || status=$?
echo "$summary"

expect "a passing stage shows ctest's result" "passes: 100% tests passed, 0 tests failed out of 3 ("
expect "a stage without a result is named as failed, with the reason" \
    "crashes: FAILED: ctest ended (status 134) without a result in build/crashes/ctest.log: it crashed or was killed"
expect "a failing stage shows ctest's result" "fails: 67% tests passed, 1 tests failed out of 3 ("
expect "the stage after the crash still ran, under its label" "after (native): 100% tests passed, 0 tests failed out of 1 ("
expect "a stage runs through its runner, with its ctest arguments" "inside (wine 10): 100% tests passed, 0 tests failed out of 2 ("
grep -qx "entered the root" build/inside/ctest-wine10.log && ! grep -q "entered the root" build/after/ctest.log &&
    echo "ok   the runner ran that stage alone, its log under the name given" || {
    echo "FAIL the runner did not run that stage alone, or its log is elsewhere"
    failures=$((failures + 1))
}
expect "a command stage that passes says so" "command-passes: passed ("
expect "a command stage that fails names its status and log" "command-fails: FAILED (exit 3, "
grep -qx refused build/command-fails.log && echo "ok   a command stage's output is in its log" || {
    echo "FAIL the command stage's log lacks its output"
    failures=$((failures + 1))
}
expect "a skipped stage says so" "skipped: SKIPPED: by request"
expect "a stage counts the tests that skipped themselves" \
    "skips: 100% tests passed, 0 tests failed out of 2 (0 s); 1 skipped, each named with its reason above"
if grep -qxF "    StandInGuide.Figures: payload/ holds another guide than the stand-in guide" <<<"$skipped_output"; then
    echo "ok   a test that skipped itself is named with its reason"
else
    echo "FAIL a test that skipped itself is named with its reason: $skipped_output"
    failures=$((failures + 1))
fi
expect "the failed stages are named, and only they" "FAILED in: crashes fails command-fails"
if [ "$status" -eq 1 ] && ! grep -q "all tests passed" <<<"$summary"; then
    echo "ok   the summary fails the run"
else
    echo "FAIL the summary's status is $status"
    failures=$((failures + 1))
fi
grep -q "1/3 Test #1: first" build/crashes/ctest.log && echo "ok   the crashed stage's output is in its log" || {
    echo "FAIL the crashed stage's log lacks its output"
    failures=$((failures + 1))
}
[ "$failures" -eq 0 ]
