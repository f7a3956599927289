#!/usr/bin/python3
# Writes a zip of files under a folder that holds nothing of the machine or the moment it was made on: entries in
# sorted order, every time stamp the one given, fixed permissions, no owners, no extra fields.
#
#     tools/release/make_zip.py OUTPUT.zip FOLDER NAME...
# (NAME: a file or folder inside FOLDER; SOURCE_DATE_EPOCH set)
# The same files with the same SOURCE_DATE_EPOCH give the same bytes, whoever made them, wherever and in which
# order they were written to disk.
import os
import sys
import time
import zipfile

FILE_MODE = 0o100644
FOLDER_MODE = 0o040755
ZIP_EARLIEST = (1980, 1, 1, 0, 0, 0)


def entry_names(folder, names):
    """Every file and folder under the given names, '/' between steps, folders ending in '/'."""
    entries = []
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            entries.append(name.rstrip("/") + "/")
            for parent, folders, files in os.walk(path):
                relative = os.path.relpath(parent, folder).replace(os.sep, "/")
                entries += [f"{relative}/{f}/" for f in folders]
                entries += [f"{relative}/{f}" for f in files]
        elif os.path.isfile(path):
            entries.append(name)
        else:
            sys.exit(f"make_zip: no file or folder {path}")
    # Byte order of the UTF-8 names: the same on every machine, whatever the locale.
    return sorted(set(entries), key=lambda e: e.encode("utf-8"))


def write_zip(output, folder, names, epoch, comment=b""):
    """The zip of the names under folder, every entry stamped with epoch (seconds since 1970), with the comment
    given (none by default)."""
    stamp = max(time.gmtime(int(epoch))[:6], ZIP_EARLIEST)
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        archive.comment = comment
        for name in entry_names(folder, names):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so that the modes below are read as such
            if name.endswith("/"):
                info.external_attr = (FOLDER_MODE << 16) | 0x10  # and the MS-DOS folder flag
                archive.writestr(info, b"")
            else:
                info.external_attr = FILE_MODE << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(folder, name), "rb") as f:
                    archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, output)


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: make_zip.py OUTPUT.zip FOLDER NAME...")
    output, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch or not epoch.isdigit():
        sys.exit("make_zip: SOURCE_DATE_EPOCH must hold the time stamp of the entries (seconds since 1970)")
    write_zip(output, folder, names, epoch)


if __name__ == "__main__":
    main()
