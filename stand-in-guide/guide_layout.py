# The guide's content set: which files exist, in which order, under which item names, and the checks they obey.
import re
from dataclasses import dataclass, field

# Chapter sections of the first act (story01..story18): (maps, chapter pictures). story02's second map is a
# JPEG, story15 has no maps, story11 and story18 carry a second page.
ACT1 = {
    1: (1, 4), 2: (2, 4), 3: (1, 3), 4: (2, 5), 5: (1, 4), 6: (2, 6), 7: (2, 4), 8: (1, 3), 9: (1, 7),
    10: (1, 4), 11: (2, 7), 12: (2, 5), 13: (1, 2), 14: (2, 4), 15: (0, 11), 16: (2, 7), 17: (1, 3), 18: (2, 6),
}
# Second act (story21..story40); story31 carries a second page.
ACT2 = {
    21: (1, 3), 22: (1, 4), 23: (2, 4), 24: (1, 2), 25: (1, 3), 26: (1, 4), 27: (1, 4), 28: (1, 3), 29: (1, 2),
    30: (1, 4), 31: (1, 4), 32: (2, 5), 33: (1, 3), 34: (1, 4), 35: (1, 5), 36: (1, 3), 37: (1, 2), 38: (1, 4),
    39: (1, 3), 40: (1, 5),
}
# Final chapters (story41..story44): no world map; story41 has no maps.
ACT3 = {41: (0, 7), 42: (1, 6), 43: (2, 8), 44: (2, 5)}
SECOND_PAGE_CHAPTERS = {11, 18, 31}

# Monster pictures: bosses 201..211 without 207, the field monsters 301..435 without the numbers below
# (monsters cut from the finished game), and the two hidden bosses 500 and 501.
MONSTER_GAPS = {
    207, 304, 309, 312, 318, 321, 327, 333, 336, 342, 347, 351, 356, 359, 364, 368, 373, 377, 381, 384,
    388, 392, 395, 399, 403, 406, 410, 413, 417, 421, 424, 428, 431, 434,
}
BOSSES = [n for n in range(201, 212) if n not in MONSTER_GAPS]
FIELD_MONSTERS = [n for n in range(301, 436) if n not in MONSTER_GAPS]
HIDDEN_BOSSES = [500, 501]
MONSTERS = BOSSES + FIELD_MONSTERS + HIDDEN_BOSSES

TOP_LEVEL = ["files.txt", "index.htm", "_index.htm", "about.htm"]


@dataclass
class Entry:
    name: str       # the payload item's name
    folder: str     # subfolder, '' at the top level
    file: str
    meta: dict = field(default_factory=dict)

    @property
    def path(self):  # as the pages link to it
        return f"{self.folder}/{self.file}" if self.folder else self.file

    @property
    def ext(self):
        return self.file.rsplit(".", 1)[1]

    def line(self):
        target = f"{self.folder}\\{self.file}" if self.folder else self.file
        return f'{self.name} RCDATA "{target}"\r\n'


def chapter_folders():
    return [f"story{n:02d}" for n in list(ACT1) + list(ACT2) + list(ACT3)]


def chapter_shape(n):
    return {**ACT1, **ACT2, **ACT3}[n]


def natural_key(name):
    # Numbers compare by value, and a name without a number sorts before the same name with one
    # ("index.htm" before "index2.htm"), as the plain byte order would have it.
    return re.sub(r"\d+", lambda m: m.group(0).rjust(10, "0"), name)


def section_files():
    """{subfolder: [(file, meta)]} for every section of the guide."""
    s = {}
    s["attack"] = [(f"att{i:02d}.jpg", {"role": "attack", "n": i}) for i in range(1, 47)]
    s["attack"] += [("event1.gif", {"role": "attack_events"}), ("index.htm", {}), ("index2.htm", {})]
    s["compound1"] = [("gou1.jpg", {"role": "compound_scene"}), ("gou2.gif", {"role": "compound_chart"}),
                      ("index.htm", {})]
    s["compound2"] = [("index.htm", {}), ("index2.htm", {})]
    s["icon"] = [(f"icon{i}.gif", {"role": "icon_sheet", "n": i}) for i in range(1, 4)] + [("index.htm", {})]
    s["item1"] = [("index.htm", {}), ("itm1.gif", {"role": "item_legend"})]
    s["item2"] = [("index.htm", {}), ("index2.htm", {})]
    s["magic"] = [("index.htm", {}), ("mag1.gif", {"role": "magic_chart"})]
    s["magic"] += [(f"mag{i}.jpg", {"role": "magic", "n": i}) for i in range(2, 16)]
    s["magic"] += [("mag16.gif", {"role": "magic_table"})]
    s["monster"] = [("index.htm", {})] + [(f"m{n}.jpg", {"role": "monster", "n": n}) for n in MONSTERS]
    for n in list(ACT1) + list(ACT2) + list(ACT3):
        maps, pics = chapter_shape(n)
        files = [("index.htm", {})]
        if n in ACT1:
            files.append(("firld1.jpg", {"role": "world", "act": 1, "chapter": n}))
        elif n in ACT2:
            files.append(("firld2.jpg", {"role": "world", "act": 2, "chapter": n}))
        if n in SECOND_PAGE_CHAPTERS:
            files.append(("index2.htm", {}))
        for m in range(1, maps + 1):
            ext = "jpg" if (n, m) == (2, 2) else "gif"
            files.append((f"map{m:02d}.{ext}", {"role": "map", "chapter": n, "n": m}))
        files += [(f"story{p:02d}.jpg", {"role": "scene", "chapter": n, "n": p}) for p in range(1, pics + 1)]
        s[f"story{n:02d}"] = files
    s["summon"] = [("index.htm", {}), ("sum01.gif", {"role": "summon_chart"})]
    s["system1"] = [("index.htm", {})] + [
        (f"sys{i}.{'gif' if i in (4, 8, 10, 13) else 'jpg'}", {"role": "system", "n": i}) for i in range(1, 14)]
    s["system2"] = [("index.htm", {})] + [
        (f"bat{i}.{'gif' if 2 <= i <= 5 else 'jpg'}", {"role": "battle", "n": i}) for i in range(1, 8)]
    s["writers"] = [("index.htm", {})] + [(f"img{i:03d}.jpg", {"role": "writer", "n": i}) for i in range(1, 7)]
    return s


def item_name(folder, file):
    if (folder, file) == ("attack", "event1.gif"):
        return "ATTACK_EVENTS1"  # the shipped name, kept as it always was
    stem = file.rsplit(".", 1)[0].upper()
    return f"{folder.upper()}_{stem}" if folder else stem


def entries():
    out = [Entry(item_name("", f), "", f) for f in TOP_LEVEL]
    sections = section_files()
    for folder in sorted(sections):
        for file, meta in sorted(sections[folder], key=lambda fm: natural_key(fm[0])):
            out.append(Entry(item_name(folder, file), folder, file, dict(meta, section=folder)))
    return out


# The figures the content set must meet; check() fails loudly when one does not hold.
SECTION_LINES = {"attack": 49, "compound1": 3, "compound2": 2, "icon": 4, "item1": 2, "item2": 2, "magic": 17,
                 "monster": 115, "summon": 2, "system1": 14, "system2": 8, "writers": 7}


def check(all_entries):
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append(f"{what}: {got}, expected {want}")

    expect("lines", len(all_entries), 551)
    by_ext = {}
    for e in all_entries:
        by_ext[e.ext] = by_ext.get(e.ext, 0) + 1
    expect("files by extension", by_ext, {"txt": 1, "htm": 63, "jpg": 418, "gif": 69})
    folders = {}
    for e in all_entries:
        if e.folder:
            folders.setdefault(e.folder, []).append(e)
    expect("subfolders", len(folders), 54)
    for folder, lines in SECTION_LINES.items():
        expect(f"{folder} lines", len(folders.get(folder, [])), lines)
    chapters = [f for f in folders if f.startswith("story")]
    expect("chapter sections", sorted(chapters), chapter_folders())
    for f in chapters:
        n = int(f[5:])
        count = len(folders[f])
        low, high = (5, 13) if n <= 18 else (5, 10) if n <= 40 else (6, 12)
        if not low <= count <= high:
            problems.append(f"{f}: {count} lines, outside {low}..{high}")
        maps = [e.file for e in folders[f] if e.file.startswith("map")]
        if n <= 18 and n != 15 and not 1 <= len(maps) <= 3:
            problems.append(f"{f}: {len(maps)} maps")
        if (n == 15 or n == 41) and maps:
            problems.append(f"{f}: has maps")
        if 21 <= n <= 40 and not maps:
            problems.append(f"{f}: no maps")
    expect("story15 lines", len(folders["story15"]), 13)
    expect("story18 lines", len(folders["story18"]), 11)
    expect("monster pictures", len(MONSTERS), 114)
    names = [e.name for e in all_entries]
    expect("duplicate item names", len(names) - len(set(names)), 0)
    expect("first line", all_entries[0].line(), 'FILES RCDATA "files.txt"\r\n')
    installed = [e for e in all_entries if not e.file.startswith("_") and e.name != "FILES"]
    expect("installed files", len(installed), 549)
    for e in all_entries:
        if e.name != "FILES" and not re.fullmatch(r"[A-Z0-9_]+", e.name):
            problems.append(f"bad item name {e.name}")
    if problems:
        raise SystemExit("content set does not hold:\n  " + "\n  ".join(problems))
