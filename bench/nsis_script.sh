#!/bin/bash
# Prints an NSIS 3 script that installs the same files as a setup run, for the benchmark's peers: a 32-bit installer
# as users receive one from NSIS (x86-unicode; amd64 makes a 64-bit one), stored or LZMA-solid, silent or with the
# window a setup run shows too (only the page that installs, with its progress bar; it starts at once and closes
# itself). Which files, where and in which order comes from the program's own rule: the payload checker built beside
# the program prints them (payload_rc --installed), so the peers install what a setup installs for any manifest.
#   bench/nsis_script.sh PAYLOAD_TOOL PAYLOAD_DIR stored|lzma OUTPUT_EXE [silent|window] [x86|amd64]
set -euo pipefail

tool=$1
payload=$(cd "$2" && pwd)
compression=$3
output=$4
shown=${5:-silent}
target=${6:-x86}
case "$target" in
x86 | amd64) ;;
*) echo "nsis_script.sh: x86 or amd64, not $target" >&2; exit 2 ;;
esac

# Every line of the list first: a tool that fails leaves no half-made script behind.
installed=$("$tool" --installed "$payload")

echo 'Unicode true'
echo "Target $target-unicode"
case "$compression" in
stored) echo 'SetCompress off' ;;
lzma) echo 'SetCompressor /SOLID lzma' ;;
*) echo "nsis_script.sh: stored or lzma, not $compression" >&2; exit 2 ;;
esac
cat <<NSI
Name "Vorlakin Tavelor"
OutFile "$output"
InstallDir "\$TEMP\\nsis-guide"
RequestExecutionLevel user
NSI
case "$shown" in
silent) echo 'SilentInstall silent' ;;
window) printf '%s\n' 'Page instfiles' 'AutoCloseWindow true' ;;
*) echo "nsis_script.sh: silent or window, not $shown" >&2; exit 2 ;;
esac
echo 'Section'
# One guide path a line ("magic/mag1.gif"), in the order of the writes; a file goes into the folder of its path.
awk -v root="$payload" '
    {
        n = split($0, steps, "/")
        folder = ""
        for (i = 1; i < n; i++)
            folder = folder "\\" steps[i]
        if (NR == 1 || folder != current) {
            print "SetOutPath \"$INSTDIR" folder "\""
            current = folder
        }
        print "File \"" root "/" $0 "\""
    }' <<<"$installed"
echo 'SectionEnd'
