# shellcheck shell=bash
# Which Wine and which build script/run and script/bench run the program under, sourced by both. The program users
# get is the 32-bit build, under Wine 8 where this kernel runs 32-bit programs itself (script/i386_support.sh). Where
# it does not (32-bit support switched off at boot, or none built in), no Wine here runs it at full speed: Wine 8's
# 32-bit loader is an i386 program, which only qemu's emulation runs there (a few seconds more a process start), and Wine
# 10 in its WoW64 mode (script/wine10_root.sh), though it runs 32-bit Windows programs inside a 64-bit process, sets up
# each 32-bit thread's segment with the 32-bit set_thread_area call through int 0x80, which such a kernel refuses (the
# program dies with SIGSEGV before its first line; seen on Linux 7.2 booted with ia32_emulation=0). There the 64-bit
# build runs under Wine 8 by default, and --build win32 asks for the program users get under emulation.
#   choose_wine [8|10] [win32|win64]   picks the Wine (8 unless asked for 10) and the build (by default the 32-bit one
#                        where it runs at full speed under that Wine, else the 64-bit one) and sets:
#     wine_build         win32 or win64: the program started
#     wine_runs          how its programs run: native, emulated (qemu-i386 under Wine 8) or wow64 (Wine 10)
#     wine_label         the build and its Wine, as the first line of a run names them: "win32 (wine 8, emulated)"
#     wine_why           one line on why this build and Wine, when they are not the program users get at full speed
#     wine_loader        the loader of the build's programs, as the commands in wine_enter see it
#     wine_driver_build  the build whose first-run driver, stand-in browser and template prefix the run uses: the
#                        64-bit one beside an emulated program (only the program is emulated), else wine_build
#     wine_driver_loader the loader of those
#     wine_enter         the command prefix that runs a Wine command (empty for Wine 8, the root's entry for Wine 10)
#     wine_bench         the bench folder for this Wine (template, locales, prefixes)
#   wine_ready_bench     Wine 10: readies wine_bench's template and locales (tests/harness/wine10_bench.sh)

choose_wine()
{
    local wanted=${1:-8} build=${2:-} kernel=0 emulator
    bash script/i386_support.sh kernel || kernel=$?
    wine_enter=() wine_why=
    case $build in
    '' | win32 | win64) ;;
    *)
        echo "--build takes win32 or win64" >&2
        return 2
        ;;
    esac
    case $wanted in
    8)
        if [ -z "$build" ]; then
            build=win32
            if [ "$kernel" -ne 0 ]; then
                build=win64
                wine_why="this kernel runs no 32-bit code, so the 64-bit build runs at full speed instead; --build win32 \
runs the program users get under qemu's emulation"
            fi
        fi
        wine_build=$build wine_driver_build=$build
        if [ "$build" = win64 ]; then
            wine_runs=native wine_loader=/usr/lib/wine/wine64
        elif [ "$kernel" -eq 0 ]; then
            wine_runs=native wine_loader=/usr/lib/wine/wine
        else
            # Only the program is emulated: the driver, the stand-in browser and the prefix are the 64-bit build's.
            wine_runs=emulated wine_loader=/usr/lib/wine/wine wine_driver_build=win64
            emulator=$(bash script/qemu_i386.sh version 2>/dev/null) || emulator=
            wine_why="this kernel runs no 32-bit code: the program users get runs under qemu-i386${emulator:+ \
$emulator}'s emulation (a few seconds more a process start than natively)"
        fi
        wine_driver_loader=/usr/lib/wine/wine
        [ "$wine_driver_build" = win32 ] || wine_driver_loader=/usr/lib/wine/wine64
        wine_label="win32 (wine 8, $wine_runs)"
        [ "$build" = win32 ] || wine_label="win64 (wine 8)"
        wine_bench="$root/build/$wine_driver_build/wine-bench"
        ;;
    10)
        local version
        version=$(bash script/wine10_root.sh version) || {
            echo "no Wine 10 root at $(bash script/wine10_root.sh path); script/bootstrap makes it" >&2
            return 1
        }
        version=${version#wine-}
        [ -n "$build" ] || build=win32
        if [ "$build" = win32 ] && [ "$kernel" -eq 1 ]; then
            echo "Wine 10 runs no 32-bit program on this kernel (it runs no 32-bit code, and Wine 10's WoW64 needs it" \
                "too): --build win32 runs the program users get under Wine 8 and qemu's emulation" >&2
            return 1
        fi
        wine_build=$build wine_driver_build=$build wine_runs=wow64
        wine_loader=/usr/lib/wine/wine wine_driver_loader=/usr/lib/wine/wine
        wine_label="win32 (wine ${version%%.*}, wow64)"
        [ "$build" = win32 ] || wine_label="win64 (wine ${version%%.*})"
        wine_enter=(bash "$root/script/wine10_root.sh" run --)
        wine_bench="$root/build/$build/wine10-bench"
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
    local bits=32
    [ "$wine_build" = win32 ] || bits=64
    "${wine_enter[@]}" bash "$root/tests/harness/wine10_bench.sh" "$wine_bench" "$bits" >"$wine_bench.log" 2>&1 || {
        cat "$wine_bench.log" >&2
        return 1
    }
}
