#!/bin/bash
# Makes the bench's template Wine prefix once: a fresh prefix with no crash dialog, Marlett for the title-bar
# buttons, Monapo for the windows' "ＭＳ Ｐゴシック", one shared virtual desktop, and .htm/.html "open" going to the
# shell-open recorder. Every prefix of the bench is a copy of it: the tests', the headless script/run's, the bench's.
# Usage: make-template.sh TEMPLATE_DIR
# The template is built beside its final place and renamed at the end, so a half-made one is never reused.
set -euo pipefail

template=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench.sh"
work="$template.new"
log="$template.log"

rm -rf "$work"
mkdir -p "$(dirname "$template")"
: >"$log"

bench_use_prefix "$work"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset DISPLAY

# Every Wine command gets all three streams redirected: a server left in the background would hold any pipe open.
"$BENCH_WINE" wineboot -i </dev/null >>"$log" 2>&1
"$BENCH_WINE" regedit /S "$(bench_windows_path "$here/bench.reg")" </dev/null >>"$log" 2>&1
bench_map_font
# The registry reaches the disk only when the server ends.
wineserver -w </dev/null >>"$log" 2>&1
cp /usr/share/wine/fonts/marlett.ttf "$work/drive_c/windows/Fonts/"
# Wine links the profile's Desktop, Documents... to the Linux home; the bench keeps them inside the prefix.
find "$work/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r link; do
    rm "$link" && mkdir "$link"
done
mkdir -p "$work/drive_c/bench"
# Names the temporary folder of the server that made the template; each copy gets its own.
rm -f "$work/wineserver"

rm -rf "$template"
mv "$work" "$template"
