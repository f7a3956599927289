#!/bin/bash
# How script/i386_support.sh decides how 32-bit programs run, over a stand-in binfmt_misc folder (the kernel's files
# read "enabled"/"disabled" and take 1, 0 and -1 written to them; a stand-in keeps what was last written) and
# stand-in programs that the probe starts in place of its 32-bit one and reads as it reads that one (exit 42: ran;
# "Exec format error": refused; anything else: cannot be told), so that every way is taken on any machine: a kernel
# that runs 32-bit programs and one that does not, with the project's handler, another's, or none in the way.
#     i386_support_test.sh CHECKOUT
set -uo pipefail

support="$1/script/i386_support.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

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
# Stand-ins for the probe's program: what a 32-bit program does where it runs, where the kernel refuses it (bash's
# own words), and where it fails for another reason.
program()
{
    local file="$work/program-$1"
    printf '#!/bin/bash
%s
' "$2" >"$file"
    chmod +x "$file"
    echo "$file"
}
runs=$(program runs 'exit 42')
refused=$(program refused 'echo "bash: line 1: $0: cannot execute binary file: Exec format error" >&2; exit 126')

# kernel, the probe's reading of what it started (no handler in the way): only 42 is "ran" and only "Exec format
# error" is "refused"; anything else cannot be told, which script/test treats as a failure, never as a skip.
ARGUMENTS=(kernel)
while IFS='|' read -r what body expected; do
    run TAVELOR_BINFMT="$(binfmt)" TAVELOR_I386_PROGRAM="$(program "case-$RANDOM" "$body")"
    check "kernel, a program that $what" "$?" "$expected"
done <<'CASES'
exits 42, as the 32-bit one does where it runs|exit 42|0
the kernel refuses (Exec format error)|echo "bash: line 1: $0: cannot execute binary file: Exec format error" >&2; exit 126|1
cannot be started for another reason (Permission denied)|echo "bash: line 1: $0: Permission denied" >&2; exit 126|2
exits 0 (ran, but is not the probe's program)|exit 0|2
exits 1 silently|exit 1|2
is killed by a signal|kill -SEGV $$|2
prints Exec format error on its standard output only|echo "Exec format error"; exit 1|2
CASES

# mode: how a 32-bit program started now runs.
ARGUMENTS=(mode)
while IFS='|' read -r what handler status probe expected; do
    folder=$(BINFMT_STATUS=$status binfmt $handler)
    check "mode, $what" "$(run TAVELOR_BINFMT="$folder" TAVELOR_I386_PROGRAM="${!probe}")" "$expected"
done <<'CASES'
an enabled qemu-i386 handler catches them|qemu-i386:enabled:/usr/bin/qemu-i386-static:F|enabled|runs|emulated
no handler and a kernel that runs them||enabled|runs|native
no handler and a kernel that does not||enabled|refused|none
a disabled handler is not in the way|qemu-i386:disabled:/usr/bin/qemu-i386-static:F|enabled|runs|native
binfmt_misc switched off as a whole|qemu-i386:enabled:/usr/bin/qemu-i386-static:F|disabled|runs|native
a handler of another kind of program is not in the way|jar:enabled:/usr/bin/jexec::504b0304|enabled|runs|native
a 64-bit emulator is not in the way|qemu-x86_64:enabled:/usr/bin/qemu-x86_64-static:F:7f454c4602010100000000000000000002003e00|enabled|runs|native
CASES

# kernel: without a namespace of its own (a stand-in folder), the handler in the way is switched off for the probe
# and on again after it; the probe sees it off.
ARGUMENTS=(kernel)
folder=$(binfmt "$ours")
# Runs only while the handler is switched off.
probe=$(program while-off "[ \"\$(cat $(printf %q "$folder/qemu-i386"))\" = 0 ] && exit 42; exit 3")
run TAVELOR_BINFMT="$folder" TAVELOR_I386_PROGRAM="$probe"
check "kernel: the probe runs with the handler switched off, and the kernel is found to run them" "$?" 0
check "kernel: the handler is switched on again after the probe" "$(cat "$folder/qemu-i386")" 1
folder=$(binfmt "$ours")
run TAVELOR_BINFMT="$folder" TAVELOR_I386_PROGRAM="$refused"
check "kernel: a program refused means the kernel does not run them" "$?" 1
check "kernel: the handler is switched on again after a refused probe" "$(cat "$folder/qemu-i386")" 1
for forced in yes:0 no:1; do
    run TAVELOR_BINFMT="$(binfmt)" TAVELOR_I386_PROGRAM="$refused" TAVELOR_I386_KERNEL="${forced%:*}"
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

# settled: what a user without root rights asks before bootstrap would ask root to settle; it writes nothing.
ARGUMENTS=(settled)
while IFS='|' read -r what kernel handler expected; do
    handler=${handler//QEMU/$qemu}
    folder=$(binfmt $handler)
    before=$(cat "$folder"/*)
    answer=$(run TAVELOR_BINFMT="$folder" TAVELOR_QEMU_I386="$qemu" TAVELOR_I386_KERNEL="$kernel")
    status=$?
    check "settled, $what" "$status:$answer" "$expected"
    check "settled, $what: nothing written" "$(cat "$folder"/*)" "$before"
done <<'CASES'
a kernel that runs them, no handler: nothing to change|yes||0:native
a kernel that runs them, the project's handler in the way: root takes it out|yes|qemu-i386:enabled:QEMU:F|1:
a kernel that runs them, another's handler: left alone, they run emulated|yes|qemu-i386:enabled:/usr/libexec/qemu-binfmt/i386-binfmt-P:POCF|0:emulated
a kernel that does not, the project's handler there and enabled: nothing to change|no|qemu-i386:enabled:QEMU:F|0:emulated
a kernel that does not, no handler: root registers it|no||1:
a kernel that does not, the handler disabled: root is asked|no|qemu-i386:disabled:QEMU:F|1:
a kernel that does not, Debian 12's handler: root replaces it|no|qemu-i386:enabled:/usr/bin/qemu-i386-static:F|1:
CASES
answer=$(run TAVELOR_BINFMT="$(binfmt "qemu-i386:enabled:$work/no-such-qemu:F")" TAVELOR_QEMU_I386="$work/no-such-qemu" \
    TAVELOR_I386_KERNEL=no)
check "settled, the handler registered but no emulator there: root is asked" "$?:$answer" "1:"

[ "$failures" -eq 0 ]
