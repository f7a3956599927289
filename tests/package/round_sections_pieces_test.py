#!/usr/bin/python3
# tools/release/round_sections.py sums the PE checksum a piece at a time, so that a program as large as its guide is
# never held whole: the sum must be the one of the whole file however the pieces fall. Checked here against the
# checksum summed in one go, as Windows' CheckSumMappedFile defines it (every 16-bit word, carries folded back in,
# the CheckSum field counted as zero, plus the length), on files whose pieces end on every kind of boundary: odd
# lengths, pieces smaller than the headers, all zeros, and a sum that is a non-zero multiple of 0xFFFF (folded to
# 0xFFFF, not 0).
#     round_sections_pieces_test.py
import io
import pathlib
import random
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "release"))
import round_sections  # noqa: E402

CHECKSUM_AT = 0xD8  # where a PE32+ program's CheckSum lies when its PE header is at 0x80


def reference(data, checksum_at):
    """The checksum summed in one go over the whole file."""
    words = data[:checksum_at] + bytes(4) + data[checksum_at + 4:]
    if len(words) % 2:
        words += b"\0"
    total = sum(struct.unpack(f"<{len(words) // 2}H", words))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def in_pieces(data, checksum_at, headers_size, piece):
    round_sections.PIECE = piece
    file = io.BytesIO(data)
    return round_sections.pe_checksum(file, len(data), checksum_at, data[:headers_size])


def main():
    failures = 0
    generator = random.Random(42)
    files = {
        "random, odd length": bytes(generator.getrandbits(8) for _ in range(100_001)),
        "random, even length": bytes(generator.getrandbits(8) for _ in range(65_536)),
        "all zeros": bytes(8_192),
        "the headers alone": bytes(generator.getrandbits(8) for _ in range(4_096)),
    }
    # Words that add up to 0xFFFF * 3: the fold gives 0xFFFF, where a sum taken modulo 0xFFFF alone would give 0.
    multiple = bytearray(8_192)
    struct.pack_into("<HHH", multiple, 1_024, 0xFFFF, 0xFFFF, 0xFFFF)
    files["words summing to a multiple of 0xFFFF"] = bytes(multiple)
    # The checksum field itself set, which must count as zero.
    field_set = bytearray(files["random, even length"])
    struct.pack_into("<I", field_set, CHECKSUM_AT, 0xDEADBEEF)
    files["the CheckSum field already set"] = bytes(field_set)
    for name, data in files.items():
        expected = reference(data, CHECKSUM_AT)
        for piece in (2, 4_096, 6_144, 16 * 1024 * 1024):
            got = in_pieces(data, CHECKSUM_AT, 4_096, piece)
            if got == expected:
                print(f"ok   {name}, pieces of {piece} bytes: 0x{got:08x}")
            else:
                print(f"FAIL {name}, pieces of {piece} bytes: 0x{got:08x}, in one go 0x{expected:08x}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
