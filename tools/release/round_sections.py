#!/usr/bin/python3
# The last step of every Windows program's link (the top CMakeLists appends it to the link rule): each section's
# SizeOfRawData rounded up to FileAlignment, as the PE format asks of an image, over the zeros the linker already put
# there, and the PE checksum made again.
#
# Why: GNU ld writes the size of the merged .rsrc section unrounded, so that the zeros between its end and the next
# section's start belong to no section. Microsoft's Authenticode digest (and pesign's, which follows it) walks the
# sections by their headers and leaves such bytes out; osslsigncode and Wine's wintrust read the file straight
# through and take them in. Rounded, the sections follow one another with no byte between, and every reader of the
# signature digests the same bytes. No linker option does it: ld 2.40 has none that touches SizeOfRawData.
#
#     round_sections.py PROGRAM.exe   rewrites the program in place; prints nothing when there is nothing to do
# Deterministic: the same program in gives the same bytes out. Exit 1 naming the fault when the program cannot be
# rounded so (padding that is not zeros, sections that overlap or leave a gap the rounding cannot close, a program
# already signed); the file is then untouched.
#
# The program may be as large as the guide it carries (up to 1.9 GB), so it is never held whole: the headers are
# read and parsed once (pe_file), each section's padding is read where it lies, the checksum is summed a piece at a
# time, and the fields that change (SizeOfRawData, CheckSum, the last section's zeros) are written in place. Memory
# stays near PIECE whatever the program's size.
import os
import pathlib
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pe_file  # noqa: E402

# The checksum's piece: large enough that Python's work per piece is nothing beside the reading.
PIECE = 16 * 1024 * 1024


class CannotRound(Exception):
    pass


def pe_checksum(file, file_size, checksum_at, headers):
    """The optional header's CheckSum as Windows' CheckSumMappedFile computes it: the file's 16-bit little-endian
    words summed with the carry folded back in, the CheckSum field counted as zero, plus the file's length. headers
    stands for the file's first bytes (the headers as they are to be written); zeros past the end of the file count
    for its length alone. Summed a piece at a time: since 2**16 is 1 modulo 0xFFFF, a piece read as one little-endian
    number is congruent to the sum of its words, and folding the carries back in leaves the sum modulo 0xFFFF (0xFFFF
    for a non-zero multiple of it)."""
    headers = bytearray(headers)
    headers[checksum_at:checksum_at + 4] = bytes(4)
    total = int.from_bytes(headers, "little") % 0xFFFF
    anything = any(headers)
    file.seek(len(headers))
    while True:
        piece = file.read(PIECE)  # PIECE is even and so is len(headers) (SizeOfHeaders): words stay whole
        if not piece:
            break
        number = int.from_bytes(piece, "little")
        anything = anything or number != 0
        total = (total + number % 0xFFFF) % 0xFFFF
    if total == 0 and anything:
        total = 0xFFFF
    return (total + file_size) & 0xFFFFFFFF


def plan(file):
    """What rounding the open program takes, checked whole before anything is written: (the headers as they are to
    be written, the length the file is to have, the CheckSum field's offset, [(name, old size, new size)])."""
    headers, file_size = pe_file.read_headers(file)
    try:
        if pe_file.certificate_directory(headers)[1]:
            raise CannotRound("the program is signed already: rounding now would break its signature")
        layout = pe_file.pe_layout(headers, file_size)
    except pe_file.Unreadable as error:
        raise CannotRound(str(error)) from None
    headers = bytearray(headers[:layout.headers_size])
    if len(headers) % 2:
        raise CannotRound(f"its headers' size ({len(headers)}) is odd")
    alignment, sections = layout.file_alignment, layout.sections
    if not alignment:
        raise CannotRound("its FileAlignment is 0")
    changed, covered, previous, new_size = [], layout.headers_size, "the headers", file_size
    for index, section in enumerate(sections):
        raw_at, size, name = section.raw_at, section.raw_size, section.name
        if raw_at != covered:
            raise CannotRound(f"section {name} starts at offset {raw_at}, but {previous} end at {covered}: "
                              "the sections do not follow one another")
        rounded = -(-size // alignment) * alignment
        end, new_end = raw_at + size, raw_at + rounded
        following = sections[index + 1].raw_at if index + 1 < len(sections) else file_size
        if new_end > following:
            if index + 1 < len(sections):
                raise CannotRound(f"section {name} rounded to {rounded} bytes would reach into the next section "
                                  f"(offset {following})")
            new_size = new_end  # the last section's padding, where the file ends early
        file.seek(end)
        if any(file.read(min(new_end, file_size) - end)):
            raise CannotRound(f"section {name}'s padding (offsets {end} to {new_end}) is not all zeros")
        if rounded != size:
            struct.pack_into("<I", headers, section.header_at + 16, rounded)
            changed.append((name, size, rounded))
        covered, previous = new_end, f"section {name}'s raw data"
    if covered != new_size:
        raise CannotRound(f"{new_size - covered} bytes follow the last section (from offset {covered}), in no "
                          "section")
    return headers, new_size, layout.checksum_at, changed


def round_sections(path):
    """Rounds the program at path in place; returns [(section name, old size, new size)] of what changed. Writes
    nothing when nothing changes, and nothing at all when it refuses."""
    with open(path, "r+b") as file:
        headers, new_size, checksum_at, changed = plan(file)
        file_size = os.fstat(file.fileno()).st_size
        checksum = pe_checksum(file, new_size, checksum_at, headers)
        struct.pack_into("<I", headers, checksum_at, checksum)
        file.seek(0)
        if file.read(len(headers)) != headers:
            file.seek(0)
            file.write(headers)
        if new_size > file_size:
            file.truncate(new_size)  # zeros
    return changed


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: round_sections.py PROGRAM.exe")
    path = sys.argv[1]
    try:
        round_sections(path)
    except CannotRound as error:
        print(f"round_sections: {path}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
