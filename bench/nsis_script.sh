#!/bin/bash
# Prints an NSIS 3 script that installs the same files as a setup run (every line of the manifest but files.txt and
# the "_" pages), for the benchmark's peers: a 64-bit installer, stored or LZMA-solid, silent or with the window a
# setup run shows too (only the page that installs, with its progress bar; it starts at once and closes itself).
#   bench/nsis_script.sh PAYLOAD_DIR stored|lzma OUTPUT_EXE [silent|window]
set -euo pipefail

payload=$(cd "$1" && pwd)
compression=$2
output=$3
shown=${4:-silent}

echo 'Unicode true'
echo 'Target amd64-unicode'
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
# The manifest's lines read ITEM RCDATA "folder\file"; its order is the order of the writes.
tr -d '\r' <"$payload/files.txt" | sed -n 's/^[A-Z0-9_]* RCDATA "\(.*\)"$/\1/p' | awk -v root="$payload" '
    {
        n = split($0, parts, "\\")
        file = parts[n]
        folder = n > 1 ? parts[1] : ""
        if (file == "files.txt" || substr(file, 1, 1) == "_" || seen[$0]++)
            next
        if (folder != current || NR == 1 || !started) {
            print "SetOutPath \"$INSTDIR" (folder == "" ? "" : "\\" folder) "\""
            current = folder
            started = 1
        }
        print "File \"" root "/" (folder == "" ? "" : folder "/") file "\""
    }'
echo 'SectionEnd'
