#!/usr/bin/python3
# Checks that programs import DLLs only from the list Windows always takes from its system folder (its known DLLs),
# whatever lies beside the program: any other static import is looked up, with its own imports, in the program's
# folder first, before the program's first line can restrict the search.
#     check_imports.py PROGRAM.exe...   (prints each program's imports; exit 1 naming every other DLL)
import struct
import sys

ALLOWED = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}
IMPORT_DIRECTORY = 1


def imported_dlls(path):
    """The DLL names in the program's import directory, in their order there."""
    with open(path, "rb") as f:
        image = f.read()
    if image[:2] != b"MZ":
        raise ValueError(f"{path} is not a Windows program")
    header = struct.unpack_from("<I", image, 0x3C)[0]
    if image[header:header + 4] != b"PE\0\0":
        raise ValueError(f"{path} has no PE header")
    sections_count, optional_size = struct.unpack_from("<H12xH", image, header + 6)
    optional = header + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    table_rva = struct.unpack_from("<I", image, directories + 8 * IMPORT_DIRECTORY)[0]
    sections = []
    for i in range(sections_count):
        size, rva, _, raw = struct.unpack_from("<IIII", image, optional + optional_size + 40 * i + 8)
        sections.append((rva, size, raw))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + max(size, 1):
                return raw + rva - start
        raise ValueError(f"{path}: address {rva:#x} lies in no section")

    names = []
    entry = offset(table_rva) if table_rva else None
    while entry is not None:
        name_rva = struct.unpack_from("<5I", image, entry)[3]
        if name_rva == 0:
            break
        start = offset(name_rva)
        names.append(image[start:image.index(b"\0", start)].decode("ascii"))
        entry += 20
    return names


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_imports.py PROGRAM.exe...")
    faults = []
    for path in sys.argv[1:]:
        names = imported_dlls(path)
        print(f"{path}: imports {', '.join(names)}")
        faults += [f"{path} imports {name}, which Windows may take from the program's folder"
                   for name in names if name.lower() not in ALLOWED]
    for fault in faults:
        print(f"FAULT: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
