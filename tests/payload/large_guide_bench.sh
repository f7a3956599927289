#!/bin/bash
# large_guide_bench.sh HOST_TOOLS WORK [FILES] [OLD_PAYLOAD_RC]: what the guide's build step costs for a guide as large
# as the build lets through. Writes a generated guide of FILES pictures (40,000 by default) in folders of 1,000, sized
# so that the program's image comes to just under the 1,900,000,000 bytes the build refuses above, into WORK, and
# prints for the step (HOST_TOOLS/payload_rc --object=pe-i386): the time and the largest resident set of a first
# build (check and object), of the builds after it with nothing changed (the fingerprint alone), and after one
# picture rewritten at its size with its time kept; and for comparison the time to read every byte of the guide
# (what a fingerprint made of a hash of the bytes would cost at every build). With OLD_PAYLOAD_RC, an earlier
# build of the checker writes the same guide's object too: its time and memory are printed and both objects must
# be the same bytes. Prints figures; asserts no time. Needs about 2 GB free in WORK per object and 2 GB for the
# guide; deletes the guide and the objects at the end.
set -euo pipefail
host=$1 work=$2 files=${3:-40000} old=${4:-}
guide=$work/guide
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
df -h "$work" | tail -n 1 | awk '{print "free in " $6 ": " $4}'

# The pictures' size: the image is the resource section (each item padded to 8, with about 80 bytes of tree, name
# and data entry) and the program's own 2 MiB.
python3 - "$guide" "$files" <<'PY'
import os, sys
guide, files = sys.argv[1], int(sys.argv[2])
budget = 1_899_000_000 - 2 * 1024 * 1024 - 100 * (files + 2)
size = (budget // files) & ~7
os.makedirs(guide)
page = b'<html><head><meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS"></head>\nguide\n</html>\n'
open(os.path.join(guide, "index.htm"), "wb").write(page)
block = os.urandom(size)
for i in range(files):
    folder = os.path.join(guide, "p%02d" % (i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder)
    with open(os.path.join(folder, "pic%05d.jpg" % i), "wb") as out:
        out.write(b"\xFF\xD8\xFF" + i.to_bytes(4, "little") + block[7:])
print("guide: %d pictures of %d bytes in %d folders, %.3f GB" % (files, size, (files + 999) // 1000,
      (files * size + len(page)) / 1e9))
PY
"$host/manifest" "$guide" >/dev/null

# run LABEL COMMAND...: the command's wall time and largest resident set.
run() {
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>&1 || { cat "$work/out"; return 1; }
    read -r seconds kilobytes <"$work/time"
    printf '%-62s %8.2f s %10s KB max resident\n' "$label" "$seconds" "$kilobytes"
}
sync
run "first build (check, object written)" "$host/payload_rc" --object=pe-i386 "$guide" "$work/new.obj"
grep -o 'image [0-9,]* bytes' "$work/out" | sed 's/^/  the image estimate: /' || true
run "build, nothing changed (files read again if fresh at the stamp)" "$host/payload_rc" --object=pe-i386 "$guide" "$work/new.obj"
for i in 1 2 3; do
    run "build, nothing changed (fingerprint only) #$i" "$host/payload_rc" --object=pe-i386 "$guide" "$work/new.obj"
done
picture=$guide/p00/pic00000.jpg
python3 - "$picture" <<'PY'
import os, sys
path = sys.argv[1]
times = os.stat(path)
data = bytearray(open(path, "rb").read())
data[-1] ^= 0xFF
open(path, "wb").write(data)
os.utime(path, ns=(times.st_atime_ns, times.st_mtime_ns))
PY
run "build, one picture rewritten at its size and time" "$host/payload_rc" --object=pe-i386 "$guide" "$work/new.obj"
run "reading every byte of the guide (cat)" sh -c "find '$guide' -type f -print0 | xargs -0 cat >/dev/null"
run "hashing every byte of the guide (sha256sum)" sh -c "find '$guide' -type f -print0 | xargs -0 sha256sum >/dev/null"
echo "object: $(stat -c %s "$work/new.obj") bytes"
if [ -n "$old" ]; then
    run "the earlier checker, whole guide in memory" "$old" --object=pe-i386 "$guide" "$work/old.obj"
    if cmp "$work/old.obj" "$work/new.obj"; then
        echo "the two checkers' objects are the same bytes"
    else
        echo "the two checkers' objects differ" >&2
        exit 1
    fi
fi
