#!/bin/bash
# incremental_build.sh SOURCE_DIR PAYLOAD_TOOL WORK SAMPLE_GUIDE: an incremental build of a guide holds exactly what a
# fresh build of it holds, and refuses what a fresh build refuses. A copy of SAMPLE_GUIDE is built by the build's own
# step (tests/payload/incremental/), then changed as authors change guides, and after each change built again beside
# a fresh build of the same folder: their "programs" must be the same bytes, or both builds must fail with the same
# words. The changes are the two that once left an old guide in the program: a picture rewritten at its size with
# its old modification time put back (cp -p, touch -r, an unzipped archive), and an empty folder.
set -euo pipefail
source_dir=$1 tool=$2 work=$3 sample=$4
rm -rf "$work"
mkdir -p "$work"
guide=$work/guide
cp -r "$sample" "$guide"
failed=0
fail() {
    echo "FAILED: $*"
    failed=$((failed + 1))
}

configure() {
    cmake -S "$source_dir/tests/payload/incremental" -B "$1" -DTAVELOR_SOURCE_DIR="$source_dir" \
        -DPAYLOAD_TOOL="$tool" -DGUIDE_DIR="$guide" >"$1.configure.log" 2>&1 || {
        cat "$1.configure.log" >&2
        exit 1
    }
}
# build DIR: builds, its output in DIR.log; says whether it passed.
build() {
    cmake --build "$1" >"$1.log" 2>&1
}
# The checker's own words from a build's log (make's lines, which name the build folder, left out).
said() {
    grep -v -e '^gmake' -e '^make' -e '^\[' -e 'Error [0-9]' -e '^Built target' -e 'Checking ' "$1.log" || true
}
fresh_count=0
# same_as_fresh WHAT: the incremental build passes or fails as a fresh build of the folder does, with the same
# program or the same words.
same_as_fresh() {
    local what=$1 fresh=$work/fresh$((++fresh_count)) incremental_ok=yes fresh_ok=yes failed_before=$failed
    build "$work/incremental" || incremental_ok=no
    configure "$fresh"
    build "$fresh" || fresh_ok=no
    if [ $incremental_ok != $fresh_ok ]; then
        fail "$what: the incremental build passed: $incremental_ok, a fresh one: $fresh_ok"
        said "$work/incremental" >&2
        return
    fi
    if [ $fresh_ok = yes ]; then
        cmp -s "$work/incremental/program.bin" "$fresh/program.bin" ||
            fail "$what: the incremental build's program differs from a fresh build's"
    else
        [ "$(said "$work/incremental")" = "$(said "$fresh")" ] ||
            fail "$what: the incremental build said $(said "$work/incremental"), a fresh one $(said "$fresh")"
        [ ! -e "$work/incremental/payload.res.obj" ] ||
            fail "$what: a refused guide's build left a resource object for the program"
    fi
    [ $failed != $failed_before ] || echo "$what: the incremental build the same as a fresh one (passed: $fresh_ok)"
}

configure "$work/incremental"
build "$work/incremental" || { said "$work/incremental" >&2; fail "the sample guide does not build"; exit 1; }
before=$(sha256sum <"$work/incremental/program.bin")
stamped=$(stat -c %Y.%y "$work/incremental/program.bin")

# Nothing changed: nothing written, nothing "linked" again.
build "$work/incremental" || fail "an unchanged guide's build failed"
[ "$(stat -c %Y.%y "$work/incremental/program.bin")" = "$stamped" ] ||
    fail "an unchanged guide's program was made again"

# A picture rewritten at the same size, its old modification time put back.
# sed reads to the end: head would leave sort writing into a closed pipe, and pipefail would end the script.
picture=$(find "$guide" -mindepth 2 -name '*.jpg' | sort | sed -n 1p)
cp -p "$picture" "$work/old-picture"
python3 - "$picture" <<'PY'
import os, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[len(data) // 2] ^= 0xFF  # past the JPEG head the check reads, the size kept
times = os.stat(path)
open(path, "wb").write(data)
os.utime(path, ns=(times.st_atime_ns, times.st_mtime_ns))
PY
[ "$(stat -c %s.%Y "$picture")" = "$(stat -c %s.%Y "$work/old-picture")" ] || fail "the picture's size or time moved"
same_as_fresh "a picture rewritten at its size, its modification time kept"
[ "$(sha256sum <"$work/incremental/program.bin")" != "$before" ] || fail "the program still holds the old picture"

# An empty folder, which a fresh build refuses.
mkdir "$guide/emptyfolder"
same_as_fresh "an empty folder"
rmdir "$guide/emptyfolder"
same_as_fresh "the empty folder taken out again"

# The old picture back, by a copy that keeps its time (cp -p).
cp -p "$work/old-picture" "$picture"
same_as_fresh "the old picture copied back with cp -p"
[ "$(sha256sum <"$work/incremental/program.bin")" = "$before" ] || fail "the program is not what it was at first"
[ $failed -eq 0 ]
