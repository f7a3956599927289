# The set-up scripts' tests' one check: names a case "ok" or "FAIL" with what it got, and counts the failures.
#     . check.sh; check NAME GOT EXPECTED; ...; [ "$failures" -eq 0 ]
failures=0
check()
{
    if [ "$2" = "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: \"$2\", expected \"$3\""
        failures=$((failures + 1))
    fi
}
