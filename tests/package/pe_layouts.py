#!/usr/bin/python3
# Programs laid out so that a hash of the file in order, leaving the certificate table out wherever it is, still
# gives the digest they were signed for, while Windows, which digests each section where its header places it,
# gives another. Read from the PE headers here, apart from the code under test.
import struct


def certificate_entry(program):
    """The file offsets of the certificate table's data-directory entry, of the table, and its size."""
    pe = struct.unpack_from("<I", program, 0x3C)[0]
    optional = pe + 24
    directories = optional + (96 if struct.unpack_from("<H", program, optional)[0] == 0x10B else 112)
    entry = directories + 4 * 8
    table, size = struct.unpack_from("<II", program, entry)
    return entry, table, size


def section_headers(program):
    """(offset of the section header, PointerToRawData, SizeOfRawData) of each section holding raw data, in file
    order."""
    pe = struct.unpack_from("<I", program, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H", program, pe + 6)[0], struct.unpack_from("<H", program, pe + 20)[0]
    first = pe + 24 + optional_size
    headers = []
    for at in range(first, first + 40 * count, 40):
        size, raw_at = struct.unpack_from("<II", program, at + 16)
        if size:
            headers.append((at, raw_at, size))
    return sorted(headers, key=lambda header: header[1])


def table_moved_to_second_section(signed):
    """The certificate table taken from the end of the file and put where the second section's raw data begins,
    the bytes from there on shifted down by its size, the section headers unchanged: the sections from the second
    on are now read from the wrong bytes, the table's among them."""
    entry, table, size = certificate_entry(signed)
    second = section_headers(signed)[1][1]
    moved = bytearray(signed[:second] + signed[table:table + size] + signed[second:table])
    struct.pack_into("<I", moved, entry, second)
    return bytes(moved), second


def table_off_its_boundary(signed, by=4):
    """The certificate table started `by` bytes earlier, the last bytes before it moved after it: the table no
    longer on an 8-byte boundary."""
    entry, table, size = certificate_entry(signed)
    shifted = bytearray(signed[:table - by] + signed[table:table + size] + signed[table - by:table])
    struct.pack_into("<I", shifted, entry, table - by)
    return bytes(shifted), table - by


def gap_before_last_section(unsigned, count=512):
    """The unsigned program with `count` bytes that belong to no section put before its last section's raw data
    (the section header moved on to match); signed, a tool hashing the file in order covers them, Windows does
    not."""
    header, raw_at, _ = section_headers(unsigned)[-1]
    spread = bytearray(unsigned[:raw_at] + b"\x5a" * count + unsigned[raw_at:])
    struct.pack_into("<I", spread, header + 20, raw_at + count)
    return bytes(spread), raw_at


# Certificate tables that the readers of a signature could read differently: each the signed program with one field
# of its WIN_CERTIFICATE entry, or the table around it, changed; with the offset a refusal names.
def entry_field_changed(signed, at, value, size=2):
    """The signed program with the `size`-byte field `at` bytes into its certificate entry set to value."""
    _, table, _ = certificate_entry(signed)
    changed = bytearray(signed)
    changed[table + at:table + at + size] = value.to_bytes(size, "little")
    return bytes(changed), table + at


def entry_length(signed, length):
    """The entry's dwLength set to length, the table and the directory's size as they were."""
    return entry_field_changed(signed, 0, length, 4)


def directory_size(signed, size):
    """The data directory's size of the certificate table set to size, the table's bytes as they were."""
    entry, table, _ = certificate_entry(signed)
    changed = bytearray(signed)
    struct.pack_into("<I", changed, entry + 4, size)
    return bytes(changed), table


def second_entry(signed):
    """A second WIN_CERTIFICATE entry, a copy of the first, after it in the table, the directory's size grown to
    hold both."""
    entry, table, size = certificate_entry(signed)
    changed = bytearray(signed + signed[table:table + size])
    struct.pack_into("<I", changed, entry + 4, 2 * size)
    return bytes(changed), table + size


def section_shortened(unsigned, by=4096, name=b".rsrc"):
    """The unsigned program with the named section's SizeOfRawData made `by` bytes shorter, by hand, its bytes left
    where they are: those bytes now lie between it and the next section, in none. Returns the program and the
    offset where they begin."""
    for header, raw_at, size in section_headers(unsigned):
        if unsigned[header:header + 8].rstrip(b"\0") == name:
            changed = bytearray(unsigned)
            struct.pack_into("<I", changed, header + 16, size - by)
            return bytes(changed), raw_at + size - by
    raise ValueError(f"no section {name!r}")


def bytes_after_last_section(unsigned, count=4096):
    """The unsigned program with `count` bytes after its last section's raw data, in no section; signed, they lie
    between the last section and the certificate table."""
    return unsigned + b"\x5a" * count, len(unsigned)
