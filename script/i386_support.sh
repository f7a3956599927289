#!/bin/bash
# How this machine runs 32-bit x86 programs, the shipped program's Wine loader among them: by the kernel itself
# (native), or through a qemu-i386 handler in binfmt_misc (emulated: a few seconds more for every process start).
#     i386_support.sh kernel   exit 0 when the kernel runs 32-bit programs itself, whatever handler is registered;
#                              1 when it is shown not to (it refuses one with "Exec format error"); 2 when it cannot
#                              be told (no namespaces and not root, or the probe could not be run for another reason)
#     i386_support.sh mode     prints how a 32-bit program started now runs: native, emulated or none
#     i386_support.sh build    prints the build whose programs run here at full speed: win32 where 32-bit
#                              programs run natively, else win64 (script/run and script/bench start it)
#     i386_support.sh settle   (root) bootstrap's step: the qemu-i386 handler registered only where the kernel
#                              cannot run 32-bit programs, taken out where the project registered it and the kernel
#                              can; prints "native" or "emulated" last, "qemu-missing" when emulation is needed but
#                              the emulator is not there (script/qemu_i386.sh fetches it). A qemu-i386 handler that
#                              names another emulator (Debian 12's, which earlier set-ups registered) is replaced
#     i386_support.sh settled  (any user) prints what settle would print when settle has nothing to change, status 0;
#                              status 1 when it has (bootstrap then asks root to settle): so a user without root
#                              rights runs everything on a machine root has set up
# A binfmt_misc handler is tried before the kernel's own loader, so a registered handler catches every 32-bit
# program even where the kernel could run it. The kernel is asked with no handler in the way: in a user and mount
# namespace of its own, binfmt_misc starts empty (kernel 6.7 and later); elsewhere, as root, the handlers that
# catch 32-bit programs are switched off for the moment of the probe.
# Settings, for the tests and for forcing a way on a machine:
#     TAVELOR_BINFMT       the binfmt_misc folder (default /proc/sys/fs/binfmt_misc)
#     TAVELOR_I386_PROGRAM a program that the probe below starts in place of its 32-bit one, and whose exit status
#                          and message it reads as it reads that one's: 42 is "ran", "Exec format error" is
#                          "refused", anything else "cannot be told"
#     TAVELOR_QEMU_I386    the emulator a handler names (default: script/qemu_i386.sh's, qemu 8.0 or later)
#     TAVELOR_I386_KERNEL  "no" answers that the kernel cannot run 32-bit programs (emulation forced), "yes" that it
#                          can, without asking it
# Sourced, it defines the same as functions: i386_kernel, i386_mode, i386_build, i386_settle, i386_settled.

I386_BINFMT=${TAVELOR_BINFMT:-/proc/sys/fs/binfmt_misc}
I386_LOADER=/usr/lib/wine/wine
QEMU_I386=${TAVELOR_QEMU_I386:-/var/cache/tavelor/qemu/qemu-i386}
# The handler bootstrap registers: the magic and mask match i386 ELF executables and shared objects; F opens the
# emulator at registration, so it works in every mount namespace and chroot.
QEMU_I386_HANDLER=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
QEMU_I386_HANDLER+=':\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
QEMU_I386_HANDLER+=":$QEMU_I386:F"

# The probe: the smallest 32-bit program, 96 bytes of ELF for i386 that exits with 42 (mov eax, 1; mov ebx, 42;
# int 0x80), run now. Status 0 when it ran; 1 when it was refused as a 32-bit program ("Exec format error": the kernel
# runs none and no handler caught it); 2 when that cannot be told (the program could not be written or started
# here for another reason). Under emulation it costs one start of the emulator, not Wine's minute.
i386_probe()
{
    local folder status=0 program
    folder=$(mktemp -d) || return 2
    program="$folder/exit42"
    printf '%b' '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
        '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00' \
        '\x05\x00\x00\x00\x00\x10\x00\x00' \
        '\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$program" && chmod +x "$program" || {
        rm -rf "$folder"
        return 2
    }
    [ -z "${TAVELOR_I386_PROGRAM:-}" ] || program=$TAVELOR_I386_PROGRAM
    # Started by bash itself: timeout's execvp would hand a refused program to /bin/sh as a script.
    timeout 120 bash -c 'exec "$0"' "$program" </dev/null >/dev/null 2>"$folder/said" || status=$?
    if [ "$status" -eq 42 ]; then
        status=0
    elif grep -q 'Exec format error' "$folder/said"; then
        status=1
    else
        status=2
    fi
    rm -rf "$folder"
    return $status
}

# The handlers that catch 32-bit programs now: enabled entries whose magic is that of a 32-bit ELF for i386 (class 1,
# machine 3), or whose interpreter is a qemu for i386.
i386_handlers()
{
    local entry
    [ -f "$I386_BINFMT/status" ] && grep -qx enabled "$I386_BINFMT/status" || return 0
    for entry in "$I386_BINFMT"/*; do
        case "${entry##*/}" in register | status) continue ;; esac
        [ -f "$entry" ] || continue
        grep -qx enabled "$entry" || continue
        grep -qE '^interpreter .*qemu-i386|^magic 7f454c4601[0-9a-f]{26}0300' "$entry" && echo "$entry"
    done
    return 0
}

i386_kernel()
{
    case "${TAVELOR_I386_KERNEL:-}" in
    yes) return 0 ;;
    no) return 1 ;;
    esac
    # A binfmt_misc of its own, empty: the probe meets the kernel's loader alone. Only 0 (it ran) and 96 (it did not)
    # are the kernel's answer; anything else says there is no such namespace here (a kernel before 6.7, user
    # namespaces switched off, no unshare), and the way without one is taken.
    if [ -z "${TAVELOR_BINFMT:-}" ] && command -v unshare >/dev/null; then
        local status=0
        unshare --user --map-root-user --mount bash -c '
            mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || exit 97
            source "$1"
            status=0
            i386_probe || status=$?
            case $status in 0) exit 0 ;; 1) exit 96 ;; *) exit 98 ;; esac' i386-probe "${BASH_SOURCE[0]}" \
            </dev/null >/dev/null 2>&1 || status=$?
        case $status in
        0) return 0 ;;
        96) return 1 ;;
        98) return 2 ;;
        esac
    fi
    # Without such a namespace: the handlers in the way are switched off for the probe and on again after it.
    local handlers
    mapfile -t handlers < <(i386_handlers)
    if [ ${#handlers[@]} -eq 0 ]; then
        i386_probe
        return
    fi
    [ -w "${handlers[0]}" ] || return 2
    local handler answer=0
    for handler in "${handlers[@]}"; do echo 0 >"$handler"; done
    i386_probe || answer=$?
    for handler in "${handlers[@]}"; do echo 1 >"$handler"; done
    return $answer
}

i386_mode()
{
    if [ -n "$(i386_handlers)" ]; then
        echo emulated
    elif i386_probe; then
        echo native
    else
        echo none
    fi
}

i386_build()
{
    if [ "$(i386_mode)" = native ]; then echo win32; else echo win64; fi
}

# Whether the handler named by the entry is the one bootstrap registers (ours to take out).
i386_our_handler()
{
    grep -qx "interpreter $QEMU_I386" "$1" 2>/dev/null && grep -qx 'flags: F' "$1" 2>/dev/null
}

i386_settle()
{
    local answer=0 entry="$I386_BINFMT/qemu-i386"
    i386_kernel || answer=$?
    case $answer in
    0)
        if [ -e "$entry" ] && i386_our_handler "$entry"; then
            echo "i386: this kernel runs 32-bit programs itself; taking out the qemu-i386 handler registered earlier" >&2
            echo -1 >"$entry"
        fi
        local other
        other=$(i386_handlers)
        if [ -n "$other" ]; then
            echo "i386: this kernel runs 32-bit programs itself, but another handler emulates them:" $other >&2
            echo emulated
        else
            echo native
        fi
        ;;
    1)
        if [ ! -x "$QEMU_I386" ]; then
            echo qemu-missing
            return 0
        fi
        if [ ! -e "$I386_BINFMT/register" ]; then
            mount -t binfmt_misc binfmt_misc "$I386_BINFMT" || return 1
        fi
        local register=
        [ -e "$entry" ] || register=yes
        if [ -e "$entry" ] && ! i386_our_handler "$entry"; then
            echo "i386: replacing the qemu-i386 handler of $(sed -n 's/^interpreter //p' "$entry") with $QEMU_I386" >&2
            echo -1 >"$entry"
            register=yes
        fi
        if [ -n "$register" ]; then
            echo "i386: this kernel runs no 32-bit programs; registering qemu-i386 to emulate them" >&2
            printf '%s\n' "$QEMU_I386_HANDLER" >"$I386_BINFMT/register" || return 1
            if [ ! -e "$entry" ]; then
                echo "i386: registering qemu-i386 in $I386_BINFMT did not take" >&2
                return 1
            fi
        fi
        if ! grep -qx enabled "$entry"; then
            echo "i386: the qemu-i386 handler in $I386_BINFMT is there but disabled; enable it with:" >&2
            echo "    echo 1 > $entry" >&2
            return 1
        fi
        echo emulated
        ;;
    *)
        echo "i386: cannot tell whether this kernel runs 32-bit programs itself (no user namespaces, not root);" \
            "leaving binfmt_misc as it is" >&2
        i386_mode
        ;;
    esac
}

i386_settled()
{
    local answer=0 entry="$I386_BINFMT/qemu-i386"
    i386_kernel || answer=$?
    case $answer in
    0)
        ! { [ -e "$entry" ] && i386_our_handler "$entry"; } || return 1
        if [ -n "$(i386_handlers)" ]; then echo emulated; else echo native; fi
        ;;
    1)
        [ -x "$QEMU_I386" ] && [ -e "$entry" ] && i386_our_handler "$entry" && grep -qx enabled "$entry" || return 1
        echo emulated
        ;;
    *)
        # Not to be told without root: the handler root registered, enabled, is taken as settled; anything else is
        # left to settle.
        [ -x "$QEMU_I386" ] && [ -e "$entry" ] && i386_our_handler "$entry" && grep -qx enabled "$entry" || return 1
        echo emulated
        ;;
    esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-}" in
    kernel) i386_kernel ;;
    mode) i386_mode ;;
    build) i386_build ;;
    settle) i386_settle ;;
    settled) i386_settled ;;
    *)
        echo "usage: i386_support.sh kernel|mode|build|settle|settled" >&2
        exit 2
        ;;
    esac
fi
