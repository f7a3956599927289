#!/bin/sh
# embed_stand_in.sh GUIDE PAYLOAD_DIR PAYLOAD_OBJECT OBJECT CHECKER...: the stand-in guide's resource object. When the
# stand-in guide is byte for byte the guide in payload/ (as it is committed), the build's object of payload/ is taken
# as it is, made once for every program that carries that guide; else the checker (CHECKER... GUIDE OBJECT) checks
# the stand-in guide and writes its own.
set -eu
guide=$1 payload=$2 payload_object=$3 object=$4
shift 4
if [ -f "$payload_object" ] && diff -r -q "$guide" "$payload" >/dev/null 2>&1; then
    # Left alone when already the same, so that the program is not linked again.
    cmp -s "$payload_object" "$object" || cp "$payload_object" "$object"
    rm -f "$object.inputs"
    echo "the stand-in guide is payload/'s: the stand-in program links payload/'s resources"
else
    "$@" "$guide" "$object"
fi
