#!/usr/bin/python3
# Writes the stand-in guide into payload/ (or FOLDER): files.txt, the Shift-JIS pages and the drawn JPEG and GIF
# pictures.
#
# Run by hand from the repository root after changing any stand-in-guide/guide_*.py file, then commit payload/:
#     /usr/bin/python3 stand-in-guide/make_guide.py [FOLDER]
# The Windows builds' tests make it in a folder of their own, as the whole guide their end-to-end cases need
# whatever guide payload/ holds.
# It needs Pillow (Debian's python3-pil, hence /usr/bin/python3) and fonts-noto-cjk and fonts-dejavu.
# Every random choice is seeded and nothing depends on the clock, so a second run writes the same bytes.
# The build itself only reads the committed files.
import io
import os
import re
import shutil
import sys

# The drawing kit is the program's own pictures' too (tools/drawing/make_assets.py), so it lives in tools/drawing/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "drawing"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guide_charts as charts  # noqa: E402
import guide_figures as figures  # noqa: E402
import guide_html as html_kit  # noqa: E402
import guide_layout as layout  # noqa: E402
import guide_pages as pages  # noqa: E402
import guide_scenes as scenes  # noqa: E402
import guide_world as world  # noqa: E402
import draw_kit as kit  # noqa: E402
from PIL import Image  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "payload")

# JPEG quality by kind of picture, chosen so that the whole guide weighs about 12 MB like the real one.
QUALITY = {"scene": 82, "world": 80, "monster": 84, "attack": 84, "magic": 84, "system": 85, "battle": 85,
           "writer": 85, "compound_scene": 85, "map": 85}

CHARACTER_ELEMENT = {"ティオ": "風", "リュシア": "回復", "ガルド": "土", "カデリナ": "灯", "ネムル": "風",
                     "ヨアヒム": "灯", "連携": "全"}


def jpeg(image, quality):
    buf = io.BytesIO()
    image.save(buf, "JPEG", quality=quality)
    return buf.getvalue()


def gif(image):
    if image.mode != "P":
        image = charts.to_gif_image(image, 48)
    buf = io.BytesIO()
    image.save(buf, "GIF")
    return buf.getvalue()


def picture(entry, monsters):
    m = entry.meta
    role = m["role"]
    if role == "scene":
        n, chapter = m["n"], m["chapter"]
        place = world.CHAPTER[chapter][1]
        image = scenes.scene(world.CHAPTER[chapter][2], 480, 360, (chapter, n), chapter=chapter, with_party=n % 2 == 1)
        image = kit.caption(image, f"scene {n:02d}  ch.{chapter:02d}", place)
    elif role == "world":
        image = scenes.world_map(m["act"], m["chapter"])
    elif role == "map":
        if entry.ext == "gif":
            return gif(scenes.area_map(m["chapter"], m["n"]))
        image = scenes.area_map(m["chapter"], m["n"], parchment=True)
    elif role == "monster":
        image = figures.monster(m["n"], monsters[m["n"]])
    elif role == "attack":
        _, who, name, _, effect = world.techniques()[m["n"] - 1]
        found = re.search("(灯|風|水|土|灰|星)属性", effect)
        image = figures.attack(m["n"], who, name, found.group(1) if found else CHARACTER_ELEMENT[who])
    elif role == "magic":
        element, name, _, _ = world.SPELLS[m["n"] - 2]
        image = figures.magic(m["n"], element, name)
    elif role in ("system", "battle"):
        prefix = "sys" if role == "system" else "bat"
        if entry.ext == "gif":
            return gif(charts.system_chart(m["n"]) if role == "system" else charts.battle_chart(m["n"]))
        image = figures.game_screen(prefix, m["n"])
    elif role == "writer":
        image = figures.portrait(m["n"], world.WRITERS[m["n"] - 1][0])
    elif role == "compound_scene":
        image = figures.compound_scene()
    else:
        drawn = {"attack_events": charts.attack_events, "compound_chart": charts.compound_chart,
                 "item_legend": charts.item_legend, "magic_chart": charts.magic_chart,
                 "magic_table": charts.magic_table, "summon_chart": charts.summon_chart,
                 "icon_sheet": lambda: charts.icon_sheet(m["n"])}[role]
        return gif(drawn())
    return jpeg(image, QUALITY[role])


def links(html):
    """Relative href and src targets of a page, without fragments; absolute and mail links left out."""
    for value in re.findall(rb'(?:href|src)="([^"]*)"', html):
        value = value.decode("ascii").split("#")[0]
        if value and not re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", value):
            yield value


def resolve(folder, link):
    steps = folder.split("/") if folder else []
    for step in link.split("/"):
        if step == "..":
            steps.pop()
        elif step != ".":
            steps.append(step)
    return "/".join(steps)


def verify(entries, written):
    """Links between installed pages resolve, every picture is shown by some installed page."""
    installed = {e.path for e in entries if not e.file.startswith("_") and e.name != "FILES"}
    used, problems = set(), []
    for e in entries:
        if e.path in installed and e.ext == "htm":
            for link in links(written[e.path]):
                target = resolve(e.folder, link)
                used.add(target)
                if target not in installed:
                    problems.append(f"{e.path}: broken link {link}")
    for e in entries:
        if e.ext in ("jpg", "gif") and e.path not in used:
            problems.append(f"{e.path}: no page shows it")
    if problems:
        raise SystemExit("guide does not hold together:\n  " + "\n  ".join(problems))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    entries = layout.entries()
    layout.check(entries)
    monsters = world.monsters(layout.MONSTERS)
    written = {}
    for e in entries:
        if e.ext in ("jpg", "gif"):
            written[e.path] = picture(e, monsters)
            html_kit.SIZES[e.path] = Image.open(io.BytesIO(written[e.path])).size
    html = pages.all_pages()
    for e in entries:
        if e.ext == "htm":
            written[e.path] = html[e.path]
        elif e.ext == "txt":
            written[e.path] = "".join(x.line() for x in entries).encode("ascii")
    written = {e.path: written[e.path] for e in entries}
    unused = set(html) - set(written)
    if unused:
        raise SystemExit(f"pages outside the content set: {sorted(unused)}")
    verify(entries, written)
    if os.path.isdir(out):
        shutil.rmtree(out)
    for path, data in written.items():
        target = os.path.join(out, *path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
    by_ext = {}
    for e in entries:
        size = len(written[e.path])
        count, total = by_ext.get(e.ext, (0, 0))
        by_ext[e.ext] = (count + 1, total + size)
    for ext, (count, total) in sorted(by_ext.items()):
        print(f"{ext}: {count} files, {total / 1e6:.2f} MB")
    print(f"all: {len(written)} files, {sum(len(v) for v in written.values()) / 1e6:.2f} MB")


if __name__ == "__main__":
    main()
