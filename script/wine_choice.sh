# shellcheck shell=bash
# Which Wine script/run and script/bench run the program under, sourced by both. The program users get is the 32-bit
# build, under Wine 8 where this kernel runs 32-bit programs itself (script/i386_support.sh). Where it does not (32-bit
# support switched off at boot), no Wine here runs it at full speed: Wine 8's 32-bit loader is an i386 program, and
# Wine 10 in its WoW64 mode (script/wine10_root.sh), though it runs 32-bit Windows programs inside a 64-bit process,
# sets up each 32-bit thread's segment with the 32-bit set_thread_area call through int 0x80, which such a kernel
# refuses (the program dies with SIGSEGV before its first line; seen on Linux 7.2 booted with ia32_emulation=0). There
# the 64-bit build runs under Wine 8, unless --wine 10 asks for Wine 10 anyway.
#   choose_wine [8|10]   picks (Wine 8 unless the argument asks for 10) and sets:
#     wine_build         win32 or win64
#     wine_label         the build and its Wine, as the first line of a run names them: "win32 (wine 10, wow64)"
#     wine_loader        the loader of the build's programs, as the commands in wine_enter see it
#     wine_enter         the command prefix that runs a Wine command (empty for Wine 8, the root's entry for Wine 10)
#     wine_bench         the build's bench folder for this Wine (template, locales, prefixes)
#   wine_ready_bench     Wine 10: readies wine_bench's template and locales (tests/harness/wine10_bench.sh)

choose_wine()
{
    local wanted=${1:-} kernel
    kernel=$(bash script/i386_support.sh mode)
    [ -n "$wanted" ] || wanted=8
    wine_enter=()
    case $wanted in
    8)
        if [ "$kernel" = native ]; then
            wine_build=win32 wine_loader=/usr/lib/wine/wine
            wine_label="win32 (wine 8, native)"
        else
            wine_build=win64 wine_loader=/usr/lib/wine/wine64
            wine_label="win64 (wine 8)"
            echo "this kernel runs no 32-bit programs at full speed (32-bit support is off), so the 64-bit build" \
                "runs instead" >&2
        fi
        wine_bench="$root/build/$wine_build/wine-bench"
        ;;
    10)
        local version
        version=$(bash script/wine10_root.sh version) || {
            echo "no Wine 10 root at $(bash script/wine10_root.sh path); script/bootstrap makes it" >&2
            return 1
        }
        version=${version#wine-}
        wine_build=win32 wine_loader=/usr/lib/wine/wine
        wine_label="win32 (wine ${version%%.*}, wow64)"
        wine_enter=(bash "$root/script/wine10_root.sh" run --)
        wine_bench="$root/build/win32/wine10-bench"
        ;;
    *)
        echo "--wine takes 8 or 10" >&2
        return 2
        ;;
    esac
}

wine_ready_bench()
{
    [ ${#wine_enter[@]} -ne 0 ] || return 0
    "${wine_enter[@]}" bash "$root/tests/harness/wine10_bench.sh" "$wine_bench" >"$wine_bench.log" 2>&1 || {
        cat "$wine_bench.log" >&2
        return 1
    }
}
