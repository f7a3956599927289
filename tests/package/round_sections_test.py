#!/usr/bin/python3
# The step that ends every Windows program's link (tools/release/round_sections.py), on the built programs:
#   - each built program (32-bit and 64-bit) has every section's SizeOfRawData a multiple of FileAlignment, the
#     sections follow the headers and one another with no byte between, the file ends with the last one, its PE
#     checksum is the one osslsigncode computes, and it carries no .debug_* section;
#   - a program with .rsrc's SizeOfRawData left unrounded as GNU ld leaves it comes out byte for byte the built one
#     (checksum included), and a second run changes nothing;
#   - padding that is not zeros, and a program already signed, are refused naming the fault, the file untouched.
#     round_sections_test.py PROGRAM.exe... WORK_FOLDER   (or run(programs, work, check) from Python)
import pathlib
import re
import shutil
import struct
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "release" / "round_sections.py"
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pe_layouts  # noqa: E402
import verdicts  # noqa: E402


def headers(program):
    """FileAlignment, SizeOfHeaders, the CheckSum's offset, and every section's (name, PointerToRawData,
    SizeOfRawData) in the section table's order, read here apart from the tool."""
    pe = struct.unpack_from("<I", program, 0x3C)[0]
    count, optional_size = struct.unpack_from("<HxxxxxxxxxxxxH", program, pe + 6)
    optional = pe + 24
    alignment, = struct.unpack_from("<I", program, optional + 36)
    headers_size, = struct.unpack_from("<I", program, optional + 60)
    sections = []
    for at in range(optional + optional_size, optional + optional_size + 40 * count, 40):
        size, raw_at = struct.unpack_from("<II", program, at + 16)
        sections.append((program[at:at + 8].rstrip(b"\0").decode("latin-1"), raw_at, size))
    return alignment, headers_size, optional + 64, sections


def osslsigncode_checksum(path):
    """The PE checksum osslsigncode calculates for the file: it prints "Calculated PE checksum: X" when the file's
    own differs, and the one line "PE checksum : X" when they are the same."""
    said = subprocess.run(["osslsigncode", "verify", "-in", path], capture_output=True, text=True).stdout
    found = (re.search(r"^Calculated PE checksum\s*:\s*([0-9A-Fa-f]{8})", said, re.MULTILINE)
             or re.search(r"^PE checksum\s*:\s*([0-9A-Fa-f]{8})", said, re.MULTILINE))
    return int(found.group(1), 16) if found else None


def round_copy(program_bytes, path):
    path.write_bytes(program_bytes)
    result = subprocess.run([sys.executable, str(TOOL), str(path)], capture_output=True, text=True)
    return result, path.read_bytes()


def run(programs, work, check):
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    for program in map(pathlib.Path, programs):
        built = program.read_bytes()
        alignment, headers_size, checksum_at, sections = headers(built)
        present = sorted((raw_at, size, name) for name, raw_at, size in sections if size)
        ends = [headers_size] + [raw_at + size for raw_at, size, _ in present]
        check(all(size % alignment == 0 for _, size, _ in present)
              and [raw_at for raw_at, _, _ in present] == ends[:-1] and ends[-1] == len(built),
              f"{program}: every SizeOfRawData a multiple of {alignment}, the sections one after another from "
              f"offset {headers_size} to the end of the file ({len(present)} sections)")
        check(not [name for name, _, _ in sections if name.startswith(".debug") or name.startswith("/")],
              f"{program}: no .debug_* section ({', '.join(name for name, _, _ in sections)})")
        checksum, = struct.unpack_from("<I", built, checksum_at)
        calculated = osslsigncode_checksum(program)
        check(checksum != 0 and checksum == calculated,
              f"{program}: its PE checksum 0x{checksum:08x} is the one osslsigncode calculates "
              f"({calculated and hex(calculated)})")

        # The section as ld leaves it: .rsrc's size unrounded, the zeros after it in no section.
        header, raw_at, size = next((h, r, s) for h, r, s in pe_layouts.section_headers(built)
                                    if built[h:h + 8].rstrip(b"\0") == b".rsrc")
        tail = next(i for i in range(size, 0, -1) if built[raw_at + i - 1])  # the last non-zero byte's end
        unrounded = bytearray(built)
        struct.pack_into("<I", unrounded, header + 16, tail)
        struct.pack_into("<I", unrounded, checksum_at, 0)
        result, rounded = round_copy(bytes(unrounded), work / "unrounded.exe")
        check(result.returncode == 0 and rounded == built,
              f"{program}: .rsrc left at {tail} bytes ({size - tail} zeros in no section) comes out as built, byte "
              f"for byte, checksum included ({result.stderr.strip()})")
        again, same = round_copy(rounded, work / "again.exe")
        check(again.returncode == 0 and same == built, f"{program}: a second run changes nothing")

        dirty = bytearray(unrounded)
        dirty[raw_at + tail + 1] = 0x41
        refused, untouched = round_copy(bytes(dirty), work / "dirty.exe")
        check(refused.returncode == 1 and f"section .rsrc's padding (offsets {raw_at + tail} to "
              f"{raw_at + size}) is not all zeros" in refused.stderr and untouched == bytes(dirty),
              f"{program}: padding that is not zeros is refused, the file untouched ({refused.stderr.strip()})")
        signed = bytearray(built)
        entry = pe_layouts.certificate_entry(built)[0]
        struct.pack_into("<II", signed, entry, len(built), 8)
        refused, untouched = round_copy(bytes(signed), work / "signed.exe")
        check(refused.returncode == 1 and "the program is signed already" in refused.stderr
              and untouched == bytes(signed), f"{program}: a signed program is refused ({refused.stderr.strip()})")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: round_sections_test.py PROGRAM.exe... WORK_FOLDER")
    check = verdicts.Verdicts()
    run(sys.argv[1:-1], sys.argv[-1], check)
    return check.exit_status()


if __name__ == "__main__":
    sys.exit(main())
