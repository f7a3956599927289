#!/usr/bin/python3
# A PE program's layout as its Authenticode digest sees it (headers, sections' raw data, certificate table), the
# refusal of layouts and certificate tables on which the readers of a signature (Windows, pesign, osslsigncode)
# could read different things, and the digest itself as Microsoft's "Windows Authenticode Portable Executable
# Signature Format" defines it (headers, then sections in file order, then what follows them).
import hashlib
import os
from dataclasses import dataclass

SECTION_HEADER_SIZE = 40
TABLE_ALIGNMENT = 8  # WIN_CERTIFICATE entries start on quadword boundaries
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002


class Unreadable(Exception):
    """The file or its signature is not laid out as a signed PE file is."""


class Malformed(Exception):
    """The certificate table is not the one WIN_CERTIFICATE entry of a signature that every reader takes alike."""


class Misplaced(Exception):
    """The file reads, but its bytes are placed where Windows' digest would not see them as a plain reading does."""


@dataclass
class Section:
    name: str
    raw_at: int  # PointerToRawData
    raw_size: int  # SizeOfRawData
    header_at: int = -1  # file offset of its section header (SizeOfRawData is 16 bytes in)

    @property
    def raw_end(self):
        return self.raw_at + self.raw_size


@dataclass
class PeLayout:
    checksum_at: int  # the optional header's CheckSum field, 4 bytes
    certificate_entry_at: int  # the data directory's certificate table entry, 8 bytes
    certificate_table: int  # file offset of the certificate table, 0 when there is none
    certificate_size: int
    headers_size: int  # SizeOfHeaders: the bytes before the first section's raw data
    sections: list  # the sections holding raw data, in file order (PointerToRawData)
    file_alignment: int = 0  # FileAlignment: each section's raw data is a multiple of it
    file_size: int = 0  # the whole file's length (the bytes parsed may be its headers alone)


def _number(program, at, size):
    return int.from_bytes(program[at:at + size], "little")


def _sections(program, pe, optional, file_size):
    count, optional_size = _number(program, pe + 6, 2), _number(program, pe + 20, 2)
    table = optional + optional_size
    if table + count * SECTION_HEADER_SIZE > len(program):
        raise Unreadable("the section table runs past the end of the file")
    sections = []
    for at in range(table, table + count * SECTION_HEADER_SIZE, SECTION_HEADER_SIZE):
        name = program[at:at + 8].rstrip(b"\0").decode("latin-1")
        section = Section(name, _number(program, at + 20, 4), _number(program, at + 16, 4), at)
        if section.raw_size == 0:
            continue  # uninitialised data (.bss): nothing in the file, nothing digested
        if section.raw_end > file_size:
            raise Unreadable(f"section {name}'s raw data (offsets {section.raw_at} to {section.raw_end}) runs past "
                             f"the end of the file ({file_size} bytes)")
        sections.append(section)
    return sorted(sections, key=lambda section: section.raw_at)


def _headers(program):
    """(PE header's offset, optional header's offset, data directories' offset), or Unreadable."""
    if program[:2] != b"MZ" or len(program) < 0x40:
        raise Unreadable("not a PE program (no MZ header)")
    pe = _number(program, 0x3C, 4)
    if program[pe:pe + 4] != b"PE\0\0":
        raise Unreadable("not a PE program (no PE signature)")
    optional = pe + 24
    magic = _number(program, optional, 2)
    directories = {0x10B: optional + 96, 0x20B: optional + 112}.get(magic)
    if directories is None:
        raise Unreadable(f"an optional header of unknown kind 0x{magic:x}")
    return pe, optional, directories


def certificate_directory(program):
    """The certificate table's data directory entry as it stands: (its offset, table offset, table size), the table
    (0, 0) where the header has no such entry; nothing about the table is checked."""
    _, _, directories = _headers(program)
    entry = directories + 4 * 8
    if _number(program, directories - 4, 4) <= 4:
        return entry, 0, 0
    return entry, _number(program, entry, 4), _number(program, entry + 4, 4)


def pe_layout(program, file_size=None):
    """The layout of a PE program. program holds the whole file, or at least its headers and section table (as
    read_headers reads them) with file_size the whole file's length."""
    file_size = len(program) if file_size is None else file_size
    pe, optional, directories = _headers(program)
    entry, table, size = certificate_directory(program)
    if table and (table + size > file_size or size < 8):
        raise Unreadable("the certificate table lies outside the file")
    headers_size = _number(program, optional + 60, 4)
    if headers_size < entry + 8 or headers_size > file_size:
        raise Unreadable(f"the headers' size ({headers_size}) does not hold the headers or runs past the file")
    if table and table < headers_size:
        raise Unreadable("the certificate table overlaps the program's headers")
    return PeLayout(optional + 64, entry, table, size, headers_size, _sections(program, pe, optional, file_size),
                    _number(program, optional + 36, 4), file_size)


def read_headers(file):
    """The bytes of an open PE file from its start to the end of its headers and section table (SizeOfHeaders, or
    further where the table runs past it), and the file's length: what pe_layout needs, whatever the file's size."""
    file_size = os.fstat(file.fileno()).st_size
    file.seek(0)
    start = file.read(4096)
    try:
        pe, optional, _ = _headers(start)
        count, optional_size = _number(start, pe + 6, 2), _number(start, pe + 20, 2)
        wanted = max(_number(start, optional + 60, 4), optional + optional_size + count * SECTION_HEADER_SIZE)
    except Unreadable:
        wanted = 0  # pe_layout names the fault
    if len(start) < wanted:
        start += file.read(min(wanted, file_size) - len(start))
    return start, file_size


def check_placement(program, layout):
    """Refuses, saying why and where, a signed program on which the readers of its signature could digest different
    bytes. Microsoft's Authenticode digest (and pesign's) takes the headers, then each section's SizeOfRawData bytes
    where its header places them, then what follows the last section up to the certificate table; osslsigncode and
    Wine's wintrust read the file straight through. They agree only when the sections follow the headers and one
    another with no byte between them and the certificate table follows the last section at once, on an 8-byte
    boundary, and ends the file. So any byte outside a section before the table is refused, whatever it holds."""
    table, end = layout.certificate_table, layout.certificate_table + layout.certificate_size
    if not table:
        return
    if table % TABLE_ALIGNMENT:
        raise Misplaced(f"its certificate table starts at offset {table}, which is not a multiple of "
                        f"{TABLE_ALIGNMENT}: Windows reads the table only from an {TABLE_ALIGNMENT}-byte boundary")
    covered, previous = layout.headers_size, "the headers"
    for section in layout.sections:
        if section.raw_end > table:
            raise Misplaced(f"its certificate table (offset {table}, {layout.certificate_size} bytes) lies before "
                            f"the end of section {section.name}'s raw data (offsets {section.raw_at} to "
                            f"{section.raw_end}): Windows digests every section where its header places it, and "
                            "leaves out only a table that follows them all at the end of the file")
        if section.raw_at > covered:
            raise Misplaced(f"the {section.raw_at - covered} bytes at offset {covered}, between {previous} and "
                            f"section {section.name}, belong to no section: Windows' digest (and pesign's) leaves "
                            "them out, osslsigncode's reads them, so the readers of the signature disagree and "
                            "those bytes could be changed unseen by Windows")
        if section.raw_at < covered:
            raise Misplaced(f"section {section.name}'s raw data (from offset {section.raw_at}) overlaps "
                            f"{previous}, which end at {covered}: Windows would digest those bytes twice")
        covered, previous = section.raw_end, f"section {section.name}"
    if table > covered:
        raise Misplaced(f"the {table - covered} bytes at offset {covered}, after {previous} and before the "
                        f"certificate table (offset {table}), belong to no section: readers of the signature "
                        "differ on whether to digest bytes after the last section, so a signed program holds none")
    if end < len(program):
        raise Misplaced(f"{len(program) - end} bytes follow its certificate table (which ends at offset {end}): "
                        "the table must be the last thing in the file, where Windows and osslsigncode look for "
                        "it, and no signature covers what follows it")


def check_certificate_entry(program, layout):
    """Refuses a certificate table that is not one WIN_CERTIFICATE entry of revision 2.0 holding a PKCS#7
    SignedData, its dwLength agreeing with the data directory's size, saying what and at which offset. The PE
    format: entries start on 8-byte boundaries, each entry's dwLength counts its 8-byte header and its certificate
    but not the zeros that pad it to the next boundary, and the directory's size is the sum of the entries' lengths
    each rounded up to a multiple of 8. Readers take a table that breaks these rules each its own way (osslsigncode
    refuses another revision, a reader that walks the entries may take a second one), so none is accepted."""
    table, size = layout.certificate_table, layout.certificate_size
    if not table:
        return
    length = _number(program, table, 4)
    revision, kind = _number(program, table + 4, 2), _number(program, table + 6, 2)
    if revision != WIN_CERT_REVISION_2_0:
        raise Malformed(f"its certificate entry (offset {table}) has wRevision 0x{revision:04X} at offset "
                        f"{table + 4}: Windows and osslsigncode read only revision 0x{WIN_CERT_REVISION_2_0:04X} "
                        "(WIN_CERT_REVISION_2_0)")
    if kind != WIN_CERT_TYPE_PKCS_SIGNED_DATA:
        raise Malformed(f"its certificate entry (offset {table}) has wCertificateType 0x{kind:04X} at offset "
                        f"{table + 6}: an Authenticode signature is of type 0x{WIN_CERT_TYPE_PKCS_SIGNED_DATA:04X} "
                        "(WIN_CERT_TYPE_PKCS_SIGNED_DATA)")
    rounded = -(-length // TABLE_ALIGNMENT) * TABLE_ALIGNMENT
    if length <= 8 or rounded > size:
        raise Malformed(f"its certificate entry's dwLength (at offset {table}) is {length} bytes, which "
                        f"{'leaves no room for a signature' if length <= 8 else 'runs past the certificate table'}"
                        f" (the data directory gives the table {size} bytes; the entry takes its dwLength rounded up "
                        f"to a multiple of {TABLE_ALIGNMENT}, {rounded})")
    # The signature's DER SEQUENCE states its own length (long form: a signature is longer than 127 bytes).
    if program[table + 8] == 0x30 and program[table + 9] & 0x80 and 0 < program[table + 9] & 0x7F <= 4:
        count = program[table + 9] & 0x7F
        signature_end = table + 10 + count + int.from_bytes(program[table + 10:table + 10 + count], "big")
        if signature_end > table + length:
            raise Malformed(f"its signature (from offset {table + 8} to {signature_end}) runs past its certificate "
                            f"entry, whose dwLength (at offset {table}) says {length} bytes: readers that trust "
                            "dwLength and readers that trust the signature's own length would read different bytes")
    second = table + rounded
    if size - rounded >= 8:
        following = _number(program, second, 4)
        following_revision = _number(program, second + 4, 2)
        if 8 < following <= table + size - second and following_revision in (0x0100, WIN_CERT_REVISION_2_0):
            raise Malformed(f"its certificate table holds a second certificate entry at offset {second} "
                            f"({following} bytes, after the first entry's {length}): readers of the signature "
                            "differ on which entry they take, so a signed program carries one")


def program_digest(program, layout, algorithm):
    """The Authenticode digest: the headers but the checksum and the certificate table's entry in the data
    directory, each section's SizeOfRawData bytes in file order, then the bytes after the last section (if any) up
    to the certificate table, which is left out. On a program that check_placement accepts this is every byte of
    the file but those three, in order, as every reader of the signature takes them."""
    digest = hashlib.new(algorithm)
    checksum, entry = layout.checksum_at, layout.certificate_entry_at
    digest.update(program[:checksum])
    digest.update(program[checksum + 4:entry])
    digest.update(program[entry + 8:layout.headers_size])
    end = layout.headers_size
    for section in layout.sections:
        digest.update(program[section.raw_at:section.raw_end])
        end = max(end, section.raw_end)
    digest.update(program[end:layout.certificate_table or len(program)])
    return digest.hexdigest()
