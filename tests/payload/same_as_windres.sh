#!/bin/bash
# same_as_windres.sh PAYLOAD_TOOL FORMAT WINDRES WORK GUIDE...: for each guide folder, the checker's resource object
# (payload_rc --object=FORMAT) and windres's object of the checker's resource script must be the same bytes. Names
# each guide whose objects differ, with the first differing byte and both objects' section headers.
set -euo pipefail
tool=$1 format=$2 windres=$3 work=$4
shift 4
rm -rf "$work"
mkdir -p "$work"
failed=0
for guide in "$@"; do
    name=$(basename "$(dirname "$guide")")-$(basename "$guide")
    "$tool" "$guide" "$work/$name.rc" 2>/dev/null
    "$windres" -O coff "$work/$name.rc" "$work/$name.windres.obj"
    "$tool" --object="$format" "$guide" "$work/$name.obj" 2>/dev/null
    if cmp "$work/$name.windres.obj" "$work/$name.obj"; then
        echo "$guide: $(grep -c RCDATA "$work/$name.rc") items, $(stat -c %s "$work/$name.obj") bytes, the same as windres's"
    else
        echo "$guide: the resource object differs from windres's ($work/$name.obj, $work/$name.windres.obj)" >&2
        "${windres%windres}objdump" -h "$work/$name.windres.obj" "$work/$name.obj" >&2 || true
        failed=1
    fi
done
exit $failed
