#!/usr/bin/python3
# checksum_table_test.py PROGRAM GUIDE: the checksum table the linked program carries (its RCDATA item FILES.CRC32, read
# by wrestool) has one line per line of the guide's files.txt, in its order, each the CRC-32 of the file the line
# names as Python's zlib computes it; and the program's FILES item is files.txt byte for byte. Names every line that
# differs.
import re
import subprocess
import sys
import zlib
from pathlib import Path


def item(program, name):
    return subprocess.run(["wrestool", "-x", "--raw", "--type=10", f"--name={name}", program], check=True,
                          capture_output=True).stdout


def main(program, guide):
    manifest = (Path(guide) / "files.txt").read_bytes()
    faults = []
    if item(program, "FILES") != manifest:
        faults.append("the program's FILES is not files.txt byte for byte")
    table = item(program, "FILES.CRC32").decode("ascii")
    expected = []
    for line in manifest.decode("ascii").split("\r\n"):
        if not line:
            continue
        name = line.split(" ")[0]
        path = re.search(r'"(.*)"', line).group(1).replace("\\", "/")
        expected.append(f"{name} {zlib.crc32((Path(guide) / path).read_bytes()):08X}")
    lines = table.split("\r\n")
    if lines[-1] != "":
        faults.append("the table's last line does not end in CR LF")
    for number, (got, want) in enumerate(zip(lines[:-1], expected), start=1):
        if got != want:
            faults.append(f"table line {number}: {got!r}, not {want!r}")
    if len(lines) - 1 != len(expected):
        faults.append(f"{len(lines) - 1} table lines for {len(expected)} manifest lines")
    for fault in faults:
        print(f"{program}: {fault}", file=sys.stderr)
    if not faults:
        print(f"{program}: FILES.CRC32 holds the CRC-32 of each of the {len(expected)} files of {guide}/files.txt")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
