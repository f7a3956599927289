#!/bin/bash
# How script/i386_support.sh decides how 32-bit programs run, over a stand-in binfmt_misc folder (the kernel's files
# read "enabled"/"disabled" and take 1, 0 and -1 written to them; a stand-in keeps what was last written) and
# stand-in probes, so that every way is taken on any machine: a kernel that runs 32-bit programs and one that does
# not, with the project's handler, another's, or none in the way.
#     i386_support_test.sh CHECKOUT
set -uo pipefail

support="$1/script/i386_support.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# A stand-in binfmt_misc: status, register, and one handler entry per argument NAME:STATE:INTERPRETER:FLAGS[:MAGIC]
# (the magic of 32-bit i386 ELF programs when none is given).
binfmt()
{
    local folder="$work/binfmt-$RANDOM$RANDOM" described name state interpreter flags magic
    mkdir -p "$folder"
    echo "${BINFMT_STATUS:-enabled}" >"$folder/status"
    : >"$folder/register"
    for described in "$@"; do
        IFS=: read -r name state interpreter flags magic <<<"$described"
        printf '%s\ninterpreter %s\nflags: %s\noffset 0\nmagic %s\n' "$state" "$interpreter" "$flags" \
            "${magic:-7f454c4601010100000000000000000002000300}" >"$folder/$name"
    done
    echo "$folder"
}
ours=qemu-i386:enabled:/usr/bin/qemu-i386-static:F
# A handler of another package's, emulating 32-bit programs too.
theirs=qemu-i386:enabled:/usr/libexec/qemu-binfmt/i386-binfmt-P:POCF
run() { env "$@" bash "$support" "${ARGUMENTS[@]}" 2>"$work/stderr"; }

# mode: how a 32-bit program started now runs.
ARGUMENTS=(mode)
while IFS='|' read -r what handler status probe expected; do
    folder=$(BINFMT_STATUS=$status binfmt $handler)
    check "mode, $what" "$(run TAVELOR_BINFMT="$folder" TAVELOR_I386_PROBE="$probe")" "$expected"
done <<'CASES'
an enabled qemu-i386 handler catches them|qemu-i386:enabled:/usr/bin/qemu-i386-static:F|enabled|true|emulated
no handler and a kernel that runs them||enabled|true|native
no handler and a kernel that does not||enabled|false|none
a disabled handler is not in the way|qemu-i386:disabled:/usr/bin/qemu-i386-static:F|enabled|true|native
binfmt_misc switched off as a whole|qemu-i386:enabled:/usr/bin/qemu-i386-static:F|disabled|true|native
a handler of another kind of program is not in the way|jar:enabled:/usr/bin/jexec::504b0304|enabled|true|native
a 64-bit emulator is not in the way|qemu-x86_64:enabled:/usr/bin/qemu-x86_64-static:F:7f454c4602010100000000000000000002003e00|enabled|true|native
CASES

# kernel: without a namespace of its own (a stand-in folder), the handler in the way is switched off for the probe
# and on again after it; the probe sees it off.
ARGUMENTS=(kernel)
folder=$(binfmt "$ours")
probe="$work/probe"
printf '#!/bin/bash\n[ "$(cat %q)" = 0 ]\n' "$folder/qemu-i386" >"$probe"
chmod +x "$probe"
run TAVELOR_BINFMT="$folder" TAVELOR_I386_PROBE="$probe"
check "kernel: the probe runs with the handler switched off, and the kernel is found to run them" "$?" 0
check "kernel: the handler is switched on again after the probe" "$(cat "$folder/qemu-i386")" 1
folder=$(binfmt "$ours")
run TAVELOR_BINFMT="$folder" TAVELOR_I386_PROBE=false
check "kernel: a probe that fails means the kernel does not run them" "$?" 1
check "kernel: the handler is switched on again after a failed probe" "$(cat "$folder/qemu-i386")" 1
for forced in yes:0 no:1; do
    run TAVELOR_BINFMT="$(binfmt)" TAVELOR_I386_PROBE=false TAVELOR_I386_KERNEL="${forced%:*}"
    check "kernel: TAVELOR_I386_KERNEL=${forced%:*} answers without asking" "$?" "${forced#*:}"
done

# settle: bootstrap's step.
ARGUMENTS=(settle)
qemu="$work/qemu-i386-static"
touch "$qemu" && chmod +x "$qemu"
folder=$(binfmt "qemu-i386:enabled:$qemu:F")
answer=$(run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL=yes)
check "settle, a kernel that runs them: the project's handler is taken out" "$(cat "$folder/qemu-i386")" -1
check "settle, a kernel that runs them: they run natively" "$answer" native
folder=$(binfmt "$theirs")
answer=$(run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL=yes)
check "settle, a kernel that runs them: another package's handler is left alone" "$(head -n 1 "$folder/qemu-i386")" enabled
check "settle, a kernel that runs them, another's handler in the way: they run emulated" "$answer" emulated
grep -q "another handler emulates them" "$work/stderr"
check "settle names the other handler in the way" "$?" 0
folder=$(binfmt)
answer=$(run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL=no)
status=$?
check "settle, a kernel that does not run them: the handler is registered" "$(cat "$folder/register")" \
    ":qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$qemu:F"
# The stand-in kernel makes no entry of what is registered, as a kernel that refused it would not.
check "settle: a registration that does not take fails" "$status" 1
grep -q "did not take" "$work/stderr"
check "settle says that the registration did not take" "$?" 0
folder=$(binfmt "qemu-i386:enabled:$qemu:F")
answer=$(run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL=no)
check "settle, a kernel that does not run them, the handler there: they run emulated" "$answer" emulated
check "settle registers nothing twice" "$(cat "$folder/register")" ""
folder=$(binfmt "qemu-i386:disabled:$qemu:F")
run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL=no >/dev/null
check "settle, the handler there but disabled: it fails" "$?" 1
grep -qF "echo 1 > $folder/qemu-i386" "$work/stderr"
check "settle says how to enable the handler" "$?" 0
# Debian 12's emulator, which set-ups before qemu 8.0 was required registered: replaced by the project's.
folder=$(binfmt "qemu-i386:enabled:/usr/bin/qemu-i386-static:F")
run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL=no >/dev/null
check "settle, an older emulator's handler there: it is taken out" "$(head -n 1 "$folder/qemu-i386")" -1
check "settle, an older emulator's handler there: the project's is registered" "$(sed 's/.*://' "$folder/register")" F
grep -q "^i386: replacing the qemu-i386 handler of /usr/bin/qemu-i386-static with $qemu" "$work/stderr"
check "settle names the handler it replaces" "$?" 0
answer=$(run TAVELOR_BINFMT="$(binfmt)" TAVELOR_QEMU_I386="$work/no-such-qemu" TAVELOR_I386_KERNEL=no)
check "settle, a kernel that does not run them and no emulator installed: bootstrap is to install it" "$answer" \
    qemu-missing

[ "$failures" -eq 0 ]
