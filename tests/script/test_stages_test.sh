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
# However long the stage took: the line is read around its time, never the clock.
if grep -qE '^skips: 100% tests passed, 0 tests failed out of 2 \([0-9]+ s\); 1 skipped, each named with its reason above$' \
    <<<"$summary"; then
    echo "ok   a stage counts the tests that skipped themselves"
else
    echo "FAIL a stage counts the tests that skipped themselves: no such line in the summary"
    failures=$((failures + 1))
fi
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

# The Wine 10 stage of a 32-bit build follows the kernel probe's own answer (script/i386_support.sh kernel, over an
# empty stand-in binfmt_misc, the probe starting a stand-in program): skipped only where the kernel is shown to
# refuse 32-bit code, failed where that cannot be told. Here no Wine 10 root answers, or its bench cannot be readied
# (a stand-in script/wine10_root.sh in the work folder, which the stage calls by its relative path).
root=$work
mkdir -p "$work/binfmt" "$work/script"
echo enabled >"$work/binfmt/status"
printf '#!/bin/sh\ncase "$1" in path) echo /stand-in/wine10-root ;; run) echo "no 32-bit program ran"; exit 1 ;; esac\n' \
    >"$work/script/wine10_root.sh"
while IFS='|' read -r what body version starts holds failed; do
    printf '#!/bin/bash\n%s\n' "$body" >"$work/program"
    chmod +x "$work/program"
    kernel_runs_32_bit=0
    TAVELOR_BINFMT="$work/binfmt" TAVELOR_I386_PROGRAM="$work/program" bash "$checkout/script/i386_support.sh" kernel ||
        kernel_runs_32_bit=$?
    wine10_version=$version stage_summaries=() stage_failed=()
    run_wine10_stage wow "wow (wine 10)" 32 >/dev/null 2>&1 || true
    line="${stage_summaries[*]}"
    if [[ $line == "$starts"* && $line == *"$holds"* && "${stage_failed[*]}" == "$failed" ]]; then
        echo "ok   the Wine 10 stage, where the probe's program $what"
    else
        echo "FAIL the Wine 10 stage, where the probe's program $what: \"$line\", failed: \"${stage_failed[*]}\""
        failures=$((failures + 1))
    fi
done <<'CASES'
is refused (Exec format error): skipped, not failed|echo "bash: line 1: $0: cannot execute binary file: Exec format error" >&2; exit 126||wow (wine 10): SKIPPED: this kernel runs no 32-bit code|Exec format error|
cannot be started for another reason (so it cannot be told): failed|echo "bash: $0: Permission denied" >&2; exit 126||wow (wine 10): NOT RUN: no Wine 10 root answers at /stand-in/wine10-root||wow (wine 10)
runs: failed without a root|exit 42||wow (wine 10): NOT RUN: no Wine 10 root answers at /stand-in/wine10-root||wow (wine 10)
exits 0, not 42 (cannot be told), the bench not readied: failed, naming that|exit 0|wine-10.0|wow (wine 10): NOT RUN: the Wine 10 bench could not be readied: no 32-bit program ran|whether this kernel runs 32-bit code could not be told|wow (wine 10)
runs, the bench not readied: failed|exit 42|wine-10.0|wow (wine 10): NOT RUN: the Wine 10 bench could not be readied: no 32-bit program ran|build/wow/wine10-bench.log|wow (wine 10)
CASES
[ "$failures" -eq 0 ]
