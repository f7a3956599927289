#!/usr/bin/python3
# A PE program's layout as its Authenticode digest sees it (headers, sections' raw data, certificate table), the
# refusal of layouts on which Windows' digest and a plain hash of the file would disagree, and the digest itself
# as Microsoft's "Windows Authenticode Portable Executable Signature Format" defines it (headers, then sections in
# file order, then what follows them).
import hashlib
from dataclasses import dataclass

SECTION_HEADER_SIZE = 40
TABLE_ALIGNMENT = 8  # WIN_CERTIFICATE entries start on quadword boundaries


class Unreadable(Exception):
    """The file or its signature is not laid out as a signed PE file is."""


class Misplaced(Exception):
    """The file reads, but its bytes are placed where Windows' digest would not see them as a plain reading does."""


@dataclass
class Section:
    name: str
    raw_at: int  # PointerToRawData
    raw_size: int  # SizeOfRawData
    digested_end: int = 0  # where the section's digested bytes end: see _digested_ends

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


def _number(program, at, size):
    return int.from_bytes(program[at:at + size], "little")


def _digested_ends(sections, file_alignment):
    """SizeOfRawData is meant to be a multiple of FileAlignment, and the loader reads a section up to that boundary;
    GNU ld writes the size of a large .rsrc unrounded (in the shipped 32-bit build it ends 2856 bytes short of .reloc,
    zeros between). Those zeros are the section's padding, not bytes outside every section: they are digested with
    it, as osslsigncode, reading the file in order, digests them, up to the boundary and never into the next
    section. The last section needs no rounding: what follows it is digested anyway."""
    for section, following in zip(sections, sections[1:] + [None]):
        section.digested_end = section.raw_end
        if following is not None and file_alignment:
            rounded = -(-section.raw_end // file_alignment) * file_alignment
            section.digested_end = max(section.raw_end, min(rounded, following.raw_at))
    return sections


def _sections(program, pe, optional):
    count, optional_size = _number(program, pe + 6, 2), _number(program, pe + 20, 2)
    table = optional + optional_size
    if table + count * SECTION_HEADER_SIZE > len(program):
        raise Unreadable("the section table runs past the end of the file")
    sections = []
    for at in range(table, table + count * SECTION_HEADER_SIZE, SECTION_HEADER_SIZE):
        name = program[at:at + 8].rstrip(b"\0").decode("latin-1")
        section = Section(name, _number(program, at + 20, 4), _number(program, at + 16, 4))
        if section.raw_size == 0:
            continue  # uninitialised data (.bss): nothing in the file, nothing digested
        if section.raw_end > len(program):
            raise Unreadable(f"section {name}'s raw data (offsets {section.raw_at} to {section.raw_end}) runs past "
                             f"the end of the file ({len(program)} bytes)")
        sections.append(section)
    return _digested_ends(sorted(sections, key=lambda section: section.raw_at), _number(program, optional + 36, 4))


def pe_layout(program):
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
    count = _number(program, directories - 4, 4)
    entry = directories + 4 * 8
    table, size = 0, 0
    if count > 4:
        table, size = _number(program, entry, 4), _number(program, entry + 4, 4)
    if table and (table + size > len(program) or size < 8):
        raise Unreadable("the certificate table lies outside the file")
    headers_size = _number(program, optional + 60, 4)
    if headers_size < entry + 8 or headers_size > len(program):
        raise Unreadable(f"the headers' size ({headers_size}) does not hold the headers or runs past the file")
    if table and table < headers_size:
        raise Unreadable("the certificate table overlaps the program's headers")
    return PeLayout(optional + 64, entry, table, size, headers_size, _sections(program, pe, optional))


def check_placement(program, layout):
    """Refuses, saying why, a signed program on which Windows' digest and a reading of the file in order would
    disagree: Windows digests the headers, then each section's raw data where its header says it is, then what
    follows the last section up to the certificate table. So the table must start on an 8-byte boundary after every
    section's raw data and end the file, and the sections must follow one another with no byte between them (such
    a byte belongs to no section, so no digest covers it)."""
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
                            f"section {section.name}, belong to no section: Windows leaves them out of the "
                            "program's digest, so they could be changed unseen")
        if section.raw_at < covered:
            raise Misplaced(f"section {section.name}'s raw data (from offset {section.raw_at}) overlaps "
                            f"{previous}, which end at {covered}: Windows would digest those bytes twice")
        covered, previous = section.digested_end, f"section {section.name}"
    if end < len(program):
        raise Misplaced(f"{len(program) - end} bytes follow its certificate table (which ends at offset {end}): "
                        "the table must be the last thing in the file, where Windows and osslsigncode look for "
                        "it, and no signature covers what follows it")


def program_digest(program, layout, algorithm):
    """The Authenticode digest: the headers but the checksum and the certificate table's entry in the data
    directory, each section's raw data in file order (with its padding, see _digested_ends), then the bytes after
    the last section (what the linker appends, the signing tool's padding to 8 bytes) up to the certificate table,
    which is left out. On a program that check_placement accepts this is every byte of the file but those three, in
    order."""
    digest = hashlib.new(algorithm)
    checksum, entry = layout.checksum_at, layout.certificate_entry_at
    digest.update(program[:checksum])
    digest.update(program[checksum + 4:entry])
    digest.update(program[entry + 8:layout.headers_size])
    end = layout.headers_size
    for section in layout.sections:
        digest.update(program[section.raw_at:section.digested_end])
        end = section.digested_end
    digest.update(program[end:layout.certificate_table or len(program)])
    return digest.hexdigest()
