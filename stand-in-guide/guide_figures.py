# Pictures of things and moments: monsters, techniques, spells, the writers and the game's own screens.
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import draw_kit as k
import guide_scenes as scenes
import guide_world as world

ELEMENT_COLOURS = {"灯": (255, 190, 80), "風": (120, 230, 160), "水": (90, 160, 255), "土": (200, 150, 80),
                   "灰": (150, 140, 170), "星": (230, 220, 255), "回復": (150, 255, 200), "補助": (255, 240, 150),
                   "全": (255, 255, 255)}


def hue_colour(rng):
    base = [(200, 80, 70), (80, 160, 90), (70, 110, 200), (190, 150, 60), (150, 90, 180), (60, 170, 170),
            (210, 120, 160), (120, 120, 130), (170, 200, 80), (230, 150, 60)]
    return k.mix(rng.choice(base), (255, 255, 255), rng.uniform(0, 0.25))


def _eyes(d, x, y, r, gap, angry=False):
    for s in (-1, 1):
        ex = x + s * gap
        d.ellipse((ex - r, y - r, ex + r, y + r), fill=(255, 255, 255))
        d.ellipse((ex - r * 0.5, y - r * 0.4, ex + r * 0.5, y + r * 0.6), fill=(20, 20, 20))
        if angry:
            d.line([(ex - r * 1.2, y - r * 1.3 - s * 2), (ex + r * 1.2, y - r * 1.3 + s * 2)], fill=(20, 20, 20), width=3)


def creature(kind, rng, s, colour):
    """The monster's body on a transparent layer of s x s pixels."""
    layer = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    c = s / 2
    body = colour + (255,)
    dark = k.mix(colour, (0, 0, 0), 0.35) + (255,)
    if kind in ("獣", "ボス"):
        d.ellipse((c - 70, c - 20, c + 60, c + 50), fill=body)
        for lx in (-50, -20, 20, 45):
            d.rectangle((c + lx, c + 30, c + lx + 14, c + 85), fill=dark)
        d.ellipse((c + 20, c - 60, c + 90, c + 5), fill=body)
        d.polygon([(c + 30, c - 50), (c + 38, c - 85), (c + 52, c - 55)], fill=dark)
        d.polygon([(c + 62, c - 55), (c + 76, c - 88), (c + 84, c - 48)], fill=dark)
        d.line([(c - 65, c + 10), (c - 100, c - 30)], fill=dark, width=10)
        _eyes(d, c + 56, c - 30, 8, 14, angry=kind == "ボス")
    elif kind == "竜":
        d.polygon([(c - 20, c - 10), (c - 100, c - 80), (c - 60, c + 10)], fill=dark)
        d.polygon([(c + 10, c - 10), (c + 40, c - 100), (c + 60, c)], fill=dark)
        d.ellipse((c - 60, c - 10, c + 50, c + 60), fill=body)
        d.polygon([(c + 20, c), (c + 50, c - 70), (c + 70, c - 60), (c + 45, c + 10)], fill=body)
        d.ellipse((c + 40, c - 95, c + 100, c - 55), fill=body)
        d.polygon([(c + 55, c - 92), (c + 45, c - 120), (c + 68, c - 94)], fill=(240, 230, 200, 255))
        d.line([(c - 55, c + 40), (c - 110, c + 70)], fill=body, width=14)
        _eyes(d, c + 78, c - 78, 6, 9, angry=True)
    elif kind == "植物":
        d.line([(c, c + 100), (c, c)], fill=(60, 130, 60, 255), width=12)
        for a in range(8):
            ang = a * math.pi / 4 + rng.uniform(0, 0.3)
            px, py = c + 45 * math.cos(ang), c - 20 + 45 * math.sin(ang)
            d.ellipse((px - 30, py - 30, px + 30, py + 30), fill=body)
        d.ellipse((c - 38, c - 58, c + 38, c + 18), fill=(250, 220, 120, 255))
        for s_ in (-1, 1):
            d.ellipse((c + s_ * 40 - 30, c + 40, c + s_ * 40 + 30, c + 60), fill=(60, 150, 60, 255))
        _eyes(d, c, c - 24, 8, 14)
    elif kind == "虫":
        for i, r in enumerate((30, 38, 46)):
            x = c - 60 + i * 55
            d.ellipse((x - r, c - r, x + r, c + r), fill=body if i % 2 == 0 else dark)
        for i in range(3):
            x = c - 30 + i * 30
            d.line([(x, c + 20), (x - 20, c + 80)], fill=dark, width=6)
            d.line([(x, c - 20), (x - 25, c - 75)], fill=dark, width=6)
        d.line([(c - 70, c - 20), (c - 100, c - 80)], fill=dark, width=4)
        _eyes(d, c - 66, c - 6, 7, 12)
    elif kind == "不定形":
        pts = []
        for i in range(36):
            ang = i * math.pi * 2 / 36
            r = 75 + 14 * math.sin(ang * 3 + rng.uniform(0, 6)) + rng.uniform(-6, 6)
            pts.append((c + r * math.cos(ang), c + 20 + r * 0.8 * math.sin(ang)))
        d.polygon(pts, fill=body)
        d.ellipse((c - 40, c - 30, c - 10, c - 10), fill=(255, 255, 255, 120))
        _eyes(d, c, c + 10, 12, 24)
    elif kind == "鳥":
        d.polygon([(c - 10, c), (c - 110, c - 60), (c - 90, c + 10)], fill=dark)
        d.polygon([(c + 10, c), (c + 110, c - 60), (c + 90, c + 10)], fill=dark)
        d.ellipse((c - 50, c - 40, c + 50, c + 60), fill=body)
        d.polygon([(c - 12, c - 5), (c + 12, c - 5), (c, c + 22)], fill=(250, 190, 50, 255))
        _eyes(d, c, c - 18, 9, 20)
    elif kind == "鉱物":
        for i in range(7):
            x = c + rng.uniform(-70, 70)
            hgt = rng.uniform(60, 130)
            wdt = rng.uniform(18, 34)
            col = k.mix(colour, (255, 255, 255), rng.uniform(0, 0.4)) + (255,)
            d.polygon([(x - wdt, c + 70), (x - wdt * 0.7, c + 70 - hgt), (x, c + 70 - hgt - 25),
                       (x + wdt * 0.7, c + 70 - hgt), (x + wdt, c + 70)], fill=col, outline=dark)
        _eyes(d, c, c + 20, 9, 18, angry=True)
    elif kind == "霊":  # a wisp: a round head trailing into a curling tail, with a light inside
        pts = []
        for i in range(40):
            t = i / 39
            ang = math.pi * (1.0 + 2.0 * t)
            r = 60 * (1 - t) + 4
            pts.append((c + r * math.cos(ang) + t * 50, c - 20 + r * math.sin(ang) + t * 90))
        d.polygon(pts + [(c + 54, c + 70), (c + 20, c + 20)], fill=colour + (200,))
        d.ellipse((c - 60, c - 80, c + 60, c + 40), fill=colour + (200,))
        d.ellipse((c - 18, c - 30, c + 18, c + 6), fill=(255, 250, 200, 230))
        for s_ in (-1, 1):
            d.polygon([(c + s_ * 30, c - 46), (c + s_ * 16, c - 40), (c + s_ * 28, c - 34)], fill=(20, 10, 40, 255))
    elif kind == "魚":
        d.ellipse((c - 90, c - 45, c + 60, c + 45), fill=body)
        d.polygon([(c - 80, c), (c - 120, c - 45), (c - 120, c + 45)], fill=dark)
        d.polygon([(c - 20, c - 40), (c + 10, c - 80), (c + 20, c - 40)], fill=dark)
        for i in range(4):
            d.arc((c - 40 + i * 18, c - 30, c - 10 + i * 18, c + 30), 300, 60, fill=dark, width=3)
        _eyes(d, c + 35, c - 12, 8, 0)
    elif kind in ("人形", "人", "機械"):
        if kind == "機械":
            d.rectangle((c - 55, c - 40, c + 55, c + 50), fill=body, outline=dark, width=4)
            d.rectangle((c - 35, c - 90, c + 35, c - 40), fill=body, outline=dark, width=4)
            for gx in (-70, 70):
                d.ellipse((c + gx - 22, c - 10, c + gx + 22, c + 34), fill=dark)
                d.ellipse((c + gx - 8, c + 4, c + gx + 8, c + 20), fill=body)
            d.rectangle((c - 45, c + 50, c - 20, c + 100), fill=dark)
            d.rectangle((c + 20, c + 50, c + 45, c + 100), fill=dark)
            d.rectangle((c - 25, c - 75, c + 25, c - 58), fill=(255, 80, 60, 255))
        else:
            cloak = kind == "人"
            d.polygon([(c - 40, c - 30), (c + 40, c - 30), (c + (70 if cloak else 45), c + 100),
                       (c - (70 if cloak else 45), c + 100)], fill=body)
            d.ellipse((c - 34, c - 100, c + 34, c - 32), fill=(240, 210, 180, 255) if cloak else (250, 240, 230, 255))
            if cloak:
                d.polygon([(c - 40, c - 70), (c, c - 120), (c + 40, c - 70)], fill=dark)
                d.line([(c + 60, c - 60), (c + 80, c + 90)], fill=(200, 200, 210, 255), width=6)
            else:
                for s_ in (-1, 1):
                    d.line([(c + s_ * 40, c - 20), (c + s_ * 80, c + 30)], fill=dark, width=10)
            _eyes(d, c, c - 66, 7, 14, angry=cloak)
    return layer


def shade(layer):
    """Outlines the body and lights it from the upper left, for a drawn look."""
    alpha = layer.getchannel("A")
    edge = alpha.filter(ImageFilter.MaxFilter(5))
    outline = Image.new("RGBA", layer.size, (20, 16, 24, 255))
    out = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    out.paste(outline, (0, 0), edge)
    out = Image.alpha_composite(out, layer)
    light = Image.linear_gradient("L").rotate(45, expand=False).resize(layer.size).point(lambda v: (255 - v) // 3)
    white = Image.new("RGBA", layer.size, (255, 255, 255, 255))
    out.paste(white, (0, 0), ImageChops.multiply(light, alpha))
    return out


def monster(number, info, size=256, grain=10):
    rng = k.rng_for("monster", number)
    kind = info["kind"]
    body_kind = kind if kind != "ボス" else rng.choice(["ボス", "竜", "人", "機械"])
    colour = hue_colour(rng)
    name = info["name"]
    if name.startswith("灰"):
        colour = scenes.ashen(colour, 0.7)
    elif name.startswith("古"):
        colour = k.mix(colour, (90, 60, 30), 0.45)
    bg_inner = k.mix(colour, (255, 255, 255), 0.7)
    bg = k.radial_gradient(size, size, bg_inner, k.mix(colour, (10, 10, 30), 0.75))
    tex = k.gradient_map(k.clouds(rng, size, size, scales=(32, 16, 8, 4)), [(0, (0, 0, 0)), (255, (255, 255, 255))])
    bg = Image.blend(bg, tex, 0.12)
    d = ImageDraw.Draw(bg)
    d.ellipse((size * 0.2, size * 0.8, size * 0.8, size * 0.92), fill=k.mix(colour, (0, 0, 0), 0.7))
    if info["boss"]:
        k.glow(bg, (size * 0.1, size * 0.1, size * 0.9, size * 0.9), (255, 80, 60) if number < 500 else (200, 120, 255), 24, 0.6)
    body = shade(creature(body_kind, rng, 256, colour))
    scale = 0.9 if not info["boss"] else 1.0
    body = body.resize((int(size * scale), int(size * scale)), Image.LANCZOS)
    off = ((size - body.width) // 2, int((size - body.height) * 0.4))
    img = bg.convert("RGBA")
    img.alpha_composite(body, off)
    img = k.grain(img.convert("RGB"), rng, grain)
    return k.caption(img, f"monster {number}", name)


def hero_silhouette(d, x, y, h, colour):
    scenes.figure(d, x, y, h, colour, cloak=True)
    d.line([(x + h * 0.1, y - h * 0.6), (x + h * 0.45, y - h * 0.95)], fill=(230, 230, 240), width=max(2, int(h / 25)))


def attack(number, who, name, element_hint, w=320, h=240, grain=12):
    rng = k.rng_for("attack", number)
    img = k.vertical_gradient(w, h, (20, 20, 40), k.mix((60, 40, 80), hue_colour(rng), 0.3))
    d = ImageDraw.Draw(img)
    k.fill_below(d, k.ridge(rng, w, h * 0.7, 8, 5), h, (40, 34, 46))
    for x in range(0, w, 24):
        d.line([(w / 2, h * 0.7), (x * 2 - w / 2, h)], fill=(56, 48, 64))
    colour = ELEMENT_COLOURS.get(element_hint, (255, 230, 180))
    ex, ey = w * 0.72, h * 0.58
    monster_colour = k.mix(hue_colour(rng), (0, 0, 0), 0.3)
    d.ellipse((ex - 36, ey - 50, ex + 36, ey + 40), fill=monster_colour)
    d.ellipse((ex - 14, ey - 30, ex - 4, ey - 18), fill=(255, 240, 80))
    d.ellipse((ex + 4, ey - 30, ex + 14, ey - 18), fill=(255, 240, 80))
    hero_silhouette(d, w * 0.25, h * 0.9, h * 0.45, (16, 14, 24))
    fx = Image.new("RGB", (w, h), (0, 0, 0))
    fd = ImageDraw.Draw(fx)
    style = number % 4
    if style == 0:  # slashes
        for i in range(rng.randint(2, 4)):
            off = rng.uniform(-30, 30)
            fd.arc((ex - 80 + off, ey - 80, ex + 80 + off, ey + 80), 200 + i * 20, 320 + i * 20, fill=colour, width=6)
    elif style == 1:  # a burst
        for i in range(24):
            a = i * math.pi / 12 + rng.uniform(0, 0.2)
            r = rng.uniform(40, 90)
            fd.line([(ex, ey), (ex + r * math.cos(a), ey + r * math.sin(a))], fill=colour, width=3)
    elif style == 2:  # rings
        for r in (20, 40, 60, 80):
            fd.ellipse((ex - r, ey - r * 0.6, ex + r, ey + r * 0.6), outline=colour, width=4)
    else:  # sparks flying from the hero
        for _ in range(60):
            t = rng.random()
            x = w * 0.3 + t * (ex - w * 0.3) + rng.uniform(-10, 10)
            y = h * 0.6 + rng.uniform(-30, 30) * (1 - t)
            fd.ellipse((x - 3, y - 3, x + 3, y + 3), fill=colour)
    img = ImageChops.add(img, fx.filter(ImageFilter.GaussianBlur(6)))
    img = ImageChops.add(img, fx)
    d = ImageDraw.Draw(img)
    k.text_shadowed(d, (w / 2, 22), name, k.font(20, "jp"), fill=(255, 255, 255), anchor="mm")
    img = k.grain(img, rng, grain)
    return k.caption(img, f"attack {number:02d}", who)


def magic(number, element, name, w=320, h=240, grain=12):
    rng = k.rng_for("magic", number)
    colour = ELEMENT_COLOURS[element]
    img = k.radial_gradient(w, h, k.mix(colour, (0, 0, 0), 0.55), (6, 6, 18))
    fx = Image.new("RGB", (w, h), (0, 0, 0))
    fd = ImageDraw.Draw(fx)
    cx, cy = w / 2, h * 0.48
    for i in range(5):  # the spell circle
        r = 30 + i * 18
        fd.ellipse((cx - r, cy - r * 0.45, cx + r, cy + r * 0.45), outline=colour, width=2)
    for i in range(12):
        a = i * math.pi / 6
        fd.line([(cx + 30 * math.cos(a), cy + 14 * math.sin(a)), (cx + 102 * math.cos(a), cy + 46 * math.sin(a))], fill=colour, width=1)
    fd.polygon(k.star_points(cx, cy - 40, 40, 16, n=6 if number % 2 else 8), outline=colour)
    motif = number % 4
    if motif == 0:  # a pillar of light
        fd.rectangle((cx - 16, 0, cx + 16, cy), fill=k.mix(colour, (0, 0, 0), 0.3))
    elif motif == 1:  # a spiral
        fd.line([(cx + (8 + t * 1.6) * math.cos(t / 6), cy - 50 + (8 + t * 1.6) * 0.6 * math.sin(t / 6))
                 for t in range(0, 80)], fill=colour, width=3)
    elif motif == 2:  # falling shards
        for _ in range(14):
            x, y = rng.uniform(cx - 120, cx + 120), rng.uniform(10, cy)
            fd.polygon([(x, y), (x + 6, y + 22), (x - 6, y + 22)], fill=colour)
    else:  # orbiting orbs
        for i in range(6):
            a = i * math.tau / 6
            x, y = cx + 80 * math.cos(a), cy - 40 + 36 * math.sin(a)
            fd.ellipse((x - 9, y - 9, x + 9, y + 9), fill=colour)
    for _ in range(120):
        a, r = rng.uniform(0, math.tau), rng.uniform(10, 140)
        x, y = cx + r * math.cos(a), cy - 30 + r * 0.7 * math.sin(a)
        s = rng.uniform(1, 3.5)
        fd.ellipse((x - s, y - s, x + s, y + s), fill=k.mix(colour, (255, 255, 255), rng.uniform(0, 0.6)))
    img = ImageChops.add(img, fx.filter(ImageFilter.GaussianBlur(5)))
    img = ImageChops.add(img, fx)
    d = ImageDraw.Draw(img)
    k.text_shadowed(d, (w / 2, 22), f"{name}（{element}）", k.font(18, "jp"), anchor="mm")
    img = k.grain(img, rng, grain)
    return k.caption(img, f"magic {number:02d}", name)


def portrait(number, handle, size=160, grain=8):
    rng = k.rng_for("writer", number)
    bg = hue_colour(rng)
    img = k.radial_gradient(size, size, k.mix(bg, (255, 255, 255), 0.6), bg)
    d = ImageDraw.Draw(img)
    c = size / 2
    d.ellipse((c - 55, c + 10, c + 55, c + 110), fill=k.mix(hue_colour(rng), (0, 0, 0), 0.2))
    skin = rng.choice([(250, 220, 190), (230, 190, 150), (200, 150, 110)])
    d.ellipse((c - 34, c - 48, c + 34, c + 24), fill=skin, outline=(60, 40, 30), width=2)
    hair = rng.choice([(40, 30, 20), (120, 70, 30), (200, 180, 120), (60, 60, 70)])
    d.chord((c - 36, c - 52, c + 36, c + 10), 180, 360, fill=hair)
    for s in (-1, 1):
        d.ellipse((c + s * 13 - 4, c - 14, c + s * 13 + 4, c - 4), fill=(30, 30, 30))
    d.arc((c - 12, c - 4, c + 12, c + 12), 20, 160, fill=(120, 40, 40), width=2)
    if rng.random() < 0.5:
        for s in (-1, 1):
            d.ellipse((c + s * 13 - 9, c - 19, c + s * 13 + 9, c + 1), outline=(30, 30, 30), width=2)
    img = k.grain(img, rng, grain)
    return k.caption(img, f"writer {number}", handle)


def compound_scene(w=400, h=300, grain=12):
    rng = k.rng_for("compound")
    img = k.vertical_gradient(w, h, (40, 30, 30), (110, 80, 60))
    d = ImageDraw.Draw(img)
    for y in range(0, int(h * 0.6), 20):  # the workshop's stone wall
        for x in range((y // 20 % 2) * 20, w, 40):
            d.rectangle((x, y, x + 38, y + 18), outline=(60, 46, 40))
    d.rectangle((0, h * 0.6, w, h), fill=(80, 56, 40))
    d.ellipse((w * 0.3, h * 0.45, w * 0.7, h * 0.85), fill=(50, 50, 60), outline=(20, 20, 26), width=4)
    d.ellipse((w * 0.33, h * 0.47, w * 0.67, h * 0.57), fill=(120, 255, 170))
    k.glow(img, (w * 0.3, h * 0.2, w * 0.7, h * 0.6), (140, 255, 180), 30, 0.7)
    d = ImageDraw.Draw(img)
    for i in range(6):
        x = w * 0.08 + i * 18
        d.rectangle((x, h * 0.3, x + 12, h * 0.42), fill=k.mix(hue_colour(rng), (255, 255, 255), 0.2), outline=(30, 30, 30))
    img = k.grain(img, rng, grain)
    return k.caption(img, "compound 1", "錬成釜")


def window(d, box):
    """The game's own window frame: dark walnut with a double brass rim and lantern corners."""
    x0, y0, x1, y1 = box
    d.rectangle(box, fill=(52, 34, 24), outline=(214, 170, 84), width=2)
    d.rectangle((x0 + 4, y0 + 4, x1 - 4, y1 - 4), outline=(140, 100, 50), width=1)
    for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        d.polygon([(x, y - 4), (x + 4, y), (x, y + 4), (x - 4, y)], fill=(255, 220, 120))


SCREENS = {  # what each screenshot of the two system pages shows
    ("sys", 1): ("タイトル画面", ["はじめから", "つづきから", "設定"]),
    ("sys", 2): ("フィールド画面", ["HP 120/120", "MP 36/40"]),
    ("sys", 3): ("メニュー画面", ["アイテム", "魔法", "技", "装備", "ステータス", "セーブ"]),
    ("sys", 5): ("ステータス画面", ["Lv 12", "攻撃 48", "守備 35", "魔力 22", "素早さ 40"]),
    ("sys", 6): ("装備画面", ["武器  鉄の短剣", "防具  旅の外套", "装飾  灯の腕輪"]),
    ("sys", 7): ("アイテム画面", ["灯草 ×12", "月露の小瓶 ×3", "目覚めの鈴 ×5"]),
    ("sys", 9): ("セーブ画面", ["記録1  第3章  02:14", "記録2  第2章  01:40", "記録3  ----"]),
    ("sys", 11): ("お店の画面", ["灯草  20" + world.MONEY, "毒消しの葉  15" + world.MONEY, "旅人のパン  10" + world.MONEY]),
    ("sys", 12): ("宿屋の画面", ["一晩 30" + world.MONEY, "泊まる", "やめる"]),
    ("bat", 1): ("戦闘画面", ["攻撃", "技", "魔法", "道具", "退却"]),
    ("bat", 6): ("技の選択", ["風見斬り  TP4", "羅針突き  TP6", "早駆け  TP3"]),
    ("bat", 7): ("勝利画面", ["経験値 240", "120" + world.MONEY, "灯草を手に入れた"]),
}


def game_screen(prefix, number, w=320, h=240, grain=10):
    title, lines = SCREENS[(prefix, number)]
    rng = k.rng_for("screen", prefix, number)
    kind = ["town", "forest", "village", "castle", "tower", "desert"][number % 6]
    img = scenes.scene(kind, w, h, ("screen", prefix, number), grain=0)
    d = ImageDraw.Draw(img)
    fnt = k.font(13, "jp")
    if prefix == "bat":
        kind = rng.choice([f[1] for f in world.FAMILIES])
        foe = shade(creature(kind, rng, 256, hue_colour(rng))).resize((64, 64), Image.LANCZOS)
        for i in range(3):
            img.paste(foe, (int(w * (0.47 + i * 0.15)), int(h * (0.18 + (i % 2) * 0.12))), foe)
        d = ImageDraw.Draw(img)
        window(d, (4, h - 96, w * 0.42, h - 26))
        for i, line in enumerate(lines[:5]):
            d.text((14, h - 92 + i * 13), ("◆" if i == 0 else "　") + line, font=k.font(11, "jp"), fill=(255, 236, 200))
        window(d, (w * 0.45, h - 96, w - 4, h - 26))
        for i, hero in enumerate(world.HEROES[:4]):
            d.text((w * 0.45 + 8, h - 92 + i * 16), f"{hero[0].split('・')[0]}  {150 - i * 17}", font=k.font(11, "jp"), fill=(255, 236, 200))
    elif number == 1:
        emblem = k.emblem(90)
        img.paste(emblem, (int(w / 2 - 45), 20), emblem)
        d = ImageDraw.Draw(img)
        k.text_shadowed(d, (w / 2, 126), world.TITLE, k.font(24, "serif"), fill=(255, 230, 160), anchor="mm")
        for i, line in enumerate(lines):
            k.text_shadowed(d, (w / 2, 152 + i * 18), line, fnt, anchor="mm")
    else:
        window(d, (8, 8, w * 0.6, 26 + 18 * len(lines)))
        for i, line in enumerate(lines):
            d.text((18, 14 + i * 18), ("◆" if i == 0 else "　") + line, font=fnt, fill=(255, 236, 200))
    img = k.grain(img, rng, grain)
    label = {"sys": "system", "bat": "battle"}[prefix]
    return k.caption(img, f"{label} {number:02d}", title)
