# shellcheck shell=bash
# Which Wine script/run and script/bench run the program under, sourced by both. The program users get is the 32-bit
# build: under Wine 8 where this kernel runs 32-bit programs itself (script/i386_support.sh), else under Wine 10 in
# its WoW64 mode, in its own root (script/wine10_root.sh). Where neither can run it, the 64-bit build under Wine 8.
#   choose_wine [8|10]   picks (the argument forces a Wine) and sets:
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
    if [ -z "$wanted" ]; then
        if [ "$kernel" = native ]; then
            wanted=8
        elif bash script/wine10_root.sh version >/dev/null 2>&1; then
            wanted=10
        else
            wanted=8
        fi
    fi
    wine_enter=()
    case $wanted in
    8)
        if [ "$kernel" = native ]; then
            wine_build=win32 wine_loader=/usr/lib/wine/wine
            wine_label="win32 (wine 8, native)"
        else
            wine_build=win64 wine_loader=/usr/lib/wine/wine64
            wine_label="win64 (wine 8)"
            echo "Wine 8 runs no 32-bit programs on this kernel, so the 64-bit build runs instead" \
                "(script/bootstrap makes the Wine 10 root that runs the 32-bit one: --wine 10)" >&2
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
