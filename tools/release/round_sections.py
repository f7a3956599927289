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
# already signed).
import struct
import sys

SECTION_HEADER_SIZE = 40


class CannotRound(Exception):
    pass


def pe_checksum(program, checksum_at):
    """The optional header's CheckSum as Windows' CheckSumMappedFile computes it: the file's 16-bit little-endian
    words summed with the carry folded back in, the CheckSum field counted as zero, plus the file's length."""
    data = bytes(program[:checksum_at]) + b"\0\0\0\0" + bytes(program[checksum_at + 4:])
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f"<{len(data) // 2}H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(program)) & 0xFFFFFFFF


def round_sections(program):
    """Rounds program (a bytearray) in place; returns [(section name, old size, new size)] of what changed."""
    if program[:2] != b"MZ":
        raise CannotRound("not a PE program (no MZ header)")
    pe = struct.unpack_from("<I", program, 0x3C)[0]
    if program[pe:pe + 4] != b"PE\0\0":
        raise CannotRound("not a PE program (no PE signature)")
    count, optional_size = struct.unpack_from("<H", program, pe + 6)[0], struct.unpack_from("<H", program, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", program, optional)[0]
    directories = {0x10B: optional + 96, 0x20B: optional + 112}.get(magic)
    if directories is None:
        raise CannotRound(f"an optional header of unknown kind 0x{magic:x}")
    if struct.unpack_from("<I", program, directories + 4 * 8)[0]:
        raise CannotRound("the program is signed already: rounding now would break its signature")
    alignment = struct.unpack_from("<I", program, optional + 36)[0]
    headers_size = struct.unpack_from("<I", program, optional + 60)[0]
    first = optional + optional_size
    sections = []
    for at in range(first, first + count * SECTION_HEADER_SIZE, SECTION_HEADER_SIZE):
        size, raw_at = struct.unpack_from("<II", program, at + 16)
        if size:
            sections.append((raw_at, size, at, program[at:at + 8].rstrip(b"\0").decode("latin-1")))
    sections.sort()
    changed, covered, previous = [], headers_size, "the headers"
    for index, (raw_at, size, header, name) in enumerate(sections):
        if raw_at != covered:
            raise CannotRound(f"section {name} starts at offset {raw_at}, but {previous} end at {covered}: "
                              "the sections do not follow one another")
        rounded = -(-size // alignment) * alignment
        end, new_end = raw_at + size, raw_at + rounded
        following = sections[index + 1][0] if index + 1 < len(sections) else len(program)
        if new_end > following:
            if index + 1 < len(sections):
                raise CannotRound(f"section {name} rounded to {rounded} bytes would reach into the next section "
                                  f"(offset {following})")
            program.extend(bytes(new_end - len(program)))  # the last section's padding, where the file ends early
        if any(program[end:new_end]):
            raise CannotRound(f"section {name}'s padding (offsets {end} to {new_end}) is not all zeros")
        if rounded != size:
            struct.pack_into("<I", program, header + 16, rounded)
            changed.append((name, size, rounded))
        covered, previous = new_end, f"section {name}'s raw data"
    if covered != len(program):
        raise CannotRound(f"{len(program) - covered} bytes follow the last section (from offset {covered}), in no "
                          "section")
    checksum_at = optional + 64
    struct.pack_into("<I", program, checksum_at, pe_checksum(program, checksum_at))
    return changed


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: round_sections.py PROGRAM.exe")
    path = sys.argv[1]
    with open(path, "rb") as f:
        program = bytearray(f.read())
    original = bytes(program)
    try:
        round_sections(program)
    except CannotRound as error:
        print(f"round_sections: {path}: {error}", file=sys.stderr)
        return 1
    if program != original:
        with open(path, "wb") as f:
            f.write(program)
    return 0


if __name__ == "__main__":
    sys.exit(main())
