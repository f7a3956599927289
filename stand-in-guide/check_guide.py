#!/usr/bin/python3
# Checks the committed guide in payload/ against the figures of the content set, reading only the files.
#
#     python3 stand-in-guide/check_guide.py        (any Python 3; no Pillow needed)
# Exits non-zero with the list of what does not hold.
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "payload")
SECTION_LINES = {"attack": 49, "compound1": 3, "compound2": 2, "icon": 4, "item1": 2, "item2": 2, "magic": 17,
                 "monster": 115, "summon": 2, "system1": 14, "system2": 8, "writers": 7}
LINE = re.compile(r'([A-Z0-9_]+) RCDATA "(?:([a-z0-9]+)\\)?([a-z0-9_]+\.(htm|jpg|gif|txt))"')


def natural(name):
    return re.sub(r"\d+", lambda m: m.group(0).rjust(10, "0"), name)


def main():
    problems = []
    raw = open(os.path.join(ROOT, "files.txt"), "rb").read()
    if not raw.endswith(b"\r\n") or b"\n" in raw.replace(b"\r\n", b"") or b"\r" in raw.replace(b"\r\n", b""):
        problems.append("files.txt: every line must end in CR LF, the last one too")
    if any(b > 0x7F for b in raw):
        problems.append("files.txt: not plain ASCII")
    lines = raw.decode("ascii", "replace").split("\r\n")[:-1]
    entries = []
    for line in lines:
        m = LINE.fullmatch(line)
        if not m:
            problems.append(f"bad line: {line}")
            continue
        entries.append((m.group(1), m.group(2) or "", m.group(3), m.group(4)))
    top = [(n, f) for n, d, f, _ in entries[:4] if not d]
    if [t[0] for t in top[:3]] != ["FILES", "INDEX", "_INDEX"] or len(top) != 4:
        problems.append(f"top-level lines: {top}")
    sections = [(d, f) for _, d, f, _ in entries[4:]]
    if sections != sorted(sections, key=lambda df: (df[0], natural(df[1]))):
        problems.append("sections are not in order of subfolder and file name")
    for name, folder, file, _ in entries:
        stem = file.rsplit(".", 1)[0].upper()
        expected = f"{folder.upper()}_{stem}" if folder else stem
        if name != expected and (name, folder, file) != ("ATTACK_EVENTS1", "attack", "event1.gif"):
            problems.append(f"item {name} for {folder}\\{file}")
    counts = {}
    per_folder = {}
    for _, folder, file, ext in entries:
        counts[ext] = counts.get(ext, 0) + 1
        if folder:
            per_folder[folder] = per_folder.get(folder, 0) + 1
    figures = [("lines", len(lines), 551), ("jpg", counts.get("jpg"), 418), ("gif", counts.get("gif"), 69),
               ("htm", counts.get("htm"), 63), ("txt", counts.get("txt"), 1), ("subfolders", len(per_folder), 54)]
    figures += [(f"{f} lines", per_folder.get(f), n) for f, n in SECTION_LINES.items()]
    figures += [("story15 lines", per_folder.get("story15"), 13), ("story18 lines", per_folder.get("story18"), 11)]
    installed = [e for e in entries if not e[2].startswith("_") and e[0] != "FILES"]
    figures.append(("files a full setup writes", len(installed), 549))
    stories = sorted(f for f in per_folder if f.startswith("story"))
    want = [f"story{n:02d}" for n in list(range(1, 19)) + list(range(21, 45))]
    if stories != want:
        problems.append(f"chapter folders: {stories}")
    for what, got, expected in figures:
        print(f"{what}: {got}")
        if got != expected:
            problems.append(f"{what}: {got}, expected {expected}")
    on_disk = set()
    for folder, _, files in os.walk(ROOT):
        for f in files:
            on_disk.add(os.path.relpath(os.path.join(folder, f), ROOT).replace(os.sep, "/"))
    listed = {f"{d}/{f}" if d else f for _, d, f, _ in entries}
    for extra in sorted(on_disk - listed):
        problems.append(f"on disk but not listed: {extra}")
    for missing in sorted(listed - on_disk):
        problems.append(f"listed but missing: {missing}")
    total = sum(os.path.getsize(os.path.join(ROOT, p)) for p in on_disk)
    print(f"total size: {total / 1e6:.2f} MB")
    if not 11e6 <= total <= 13.5e6:
        problems.append(f"total size {total} is not about 12 MB")
    if problems:
        print("does not hold:\n  " + "\n  ".join(problems))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
