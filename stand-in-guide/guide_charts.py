# The guide's diagrams and tables drawn as GIF pictures: flat colours, few of them, small files.
import math

from PIL import Image, ImageDraw

import draw_kit as k
import guide_world as world
from guide_figures import ELEMENT_COLOURS

PAPER = (250, 247, 236)
INK = (50, 40, 36)
RULE = (170, 150, 120)
HEAD = (96, 64, 40)


def canvas(w, h, title, label):
    img = Image.new("RGB", (w, h), PAPER)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w - 1, h - 1), outline=RULE, width=2)
    d.rectangle((0, 0, w, 26), fill=HEAD)
    d.text((10, 13), title, font=k.font(14, "jp"), fill=(255, 244, 220), anchor="lm")
    d.text((w - 8, 13), label, font=k.font(11, "latin"), fill=(255, 220, 150), anchor="rm")
    return img, d


def to_gif_image(img, colours=32):
    return img.convert("P", palette=Image.ADAPTIVE, colors=colours)


def table(d, x, y, widths, rows, row_h=20, head=True):
    fnt = k.font(12, "jp")
    for r, row in enumerate(rows):
        cx = x
        top = y + r * row_h
        if head and r == 0:
            d.rectangle((x, top, x + sum(widths), top + row_h), fill=(230, 214, 180))
        for wdt, cell in zip(widths, row):
            d.rectangle((cx, top, cx + wdt, top + row_h), outline=RULE)
            d.text((cx + 5, top + row_h / 2), str(cell), font=fnt, fill=INK, anchor="lm")
            cx += wdt


def arrow(d, a, b, colour=INK, width=2):
    d.line([a, b], fill=colour, width=width)
    ang = math.atan2(b[1] - a[1], b[0] - a[0])
    for s in (-1, 1):
        d.line([b, (b[0] - 10 * math.cos(ang + s * 0.45), b[1] - 10 * math.sin(ang + s * 0.45))], fill=colour, width=width)


def box(d, xy, text, fill=(255, 255, 255), fnt=None):
    x, y = xy
    fnt = fnt or k.font(12, "jp")
    wdt = d.textlength(text, font=fnt) + 16
    d.rounded_rectangle((x - wdt / 2, y - 13, x + wdt / 2, y + 13), radius=5, fill=fill, outline=INK, width=2)
    d.text((x, y), text, font=fnt, fill=INK, anchor="mm")


def element_icon(d, x, y, element, r=14):
    colour = ELEMENT_COLOURS[element]
    d.ellipse((x - r, y - r, x + r, y + r), fill=colour, outline=INK, width=2)
    d.text((x, y), element[0], font=k.font(int(r * 1.1), "jp"), fill=INK, anchor="mm")


def attack_events():
    learned = [(t[2], t[1]) for t in world.techniques() if t[0] % 5 == 0]
    img, d = canvas(420, 60 + 20 * (len(learned) + 1), "技の習得イベント", "events 1")
    rows = [("技", "使い手", "習得する章")]
    for i, (name, who) in enumerate(learned):
        rows.append((name, who, f"第{[3, 6, 9, 12, 16, 22, 25, 30, 34][i % 9]}章のイベント"))
    table(d, 12, 36, [140, 100, 156], rows)
    return to_gif_image(img)


def compound_chart():
    img, d = canvas(420, 220, "合成の流れ", "compound 2")
    recipes = [("灯草", "月露の小瓶", "灯草のしずく"), ("鉄の短剣", "星砂", "星鉄の短剣"), ("毒消しの葉", "霧払いの香", "浄めの香")]
    for i, (a, b, c) in enumerate(recipes):
        y = 62 + i * 56
        box(d, (70, y), a)
        d.text((140, y), "＋", font=k.font(16, "jp"), fill=INK, anchor="mm")
        box(d, (210, y), b)
        arrow(d, (270, y), (300, y))
        box(d, (360, y), c, fill=(255, 236, 180))
    return to_gif_image(img)


ICON_SETS = {
    1: ("属性アイコン", [(e, e + "属性") for e in world.ELEMENTS]),
    2: ("状態異常アイコン", [("毒", "毒"), ("眠", "眠り"), ("暗", "暗闇"), ("石", "石化"), ("気", "気絶"), ("灰", "灰化")]),
    3: ("アイテム種別アイコン", [("回", "回復"), ("武", "武器"), ("防", "防具"), ("飾", "装飾品"), ("素", "素材"), ("大", "大事なもの")]),
}


def icon_sheet(n):
    title, icons = ICON_SETS[n]
    img, d = canvas(360, 150, title, f"icon {n}")
    colours = [(250, 190, 80), (120, 220, 150), (100, 160, 240), (200, 150, 90), (160, 150, 180), (230, 220, 255)]
    for i, (glyph, label) in enumerate(icons):
        x, y = 36 + (i % 3) * 112, 58 + (i // 3) * 50
        shape = [(x - 14, y - 14, x + 14, y + 14)]
        if n == 1:
            element_icon(d, x, y, glyph)
        elif n == 2:
            d.polygon(k.star_points(x, y, 17, 10, n=6), fill=colours[i], outline=INK)
            d.text((x, y), glyph, font=k.font(13, "jp"), fill=INK, anchor="mm")
        else:
            d.rounded_rectangle(shape[0], radius=6, fill=colours[i], outline=INK, width=2)
            d.text((x, y), glyph, font=k.font(15, "jp"), fill=INK, anchor="mm")
        d.text((x + 22, y), label, font=k.font(12, "jp"), fill=INK, anchor="lm")
    return to_gif_image(img)


def item_legend():
    img, d = canvas(360, 200, "道具袋の見かた", "item 1")
    d.rectangle((14, 38, 200, 186), fill=(52, 34, 24), outline=(214, 170, 84), width=2)
    for i, (name, price, _) in enumerate(world.CONSUMABLES[:6]):
        d.text((26, 52 + i * 22), f"{name}", font=k.font(12, "jp"), fill=(255, 236, 200), anchor="lm")
        d.text((190, 52 + i * 22), f"×{(i * 7) % 9 + 1}", font=k.font(12, "jp"), fill=(255, 236, 200), anchor="rm")
    notes = ["① 道具の名前", "② 持っている数", "③ 最大 99 個まで", "④ 大事なものは別の袋"]
    for i, note in enumerate(notes):
        d.text((212, 56 + i * 28), note, font=k.font(12, "jp"), fill=INK, anchor="lm")
    arrow(d, (210, 56), (120, 52), colour=(200, 60, 40))
    arrow(d, (210, 84), (192, 74), colour=(200, 60, 40))
    return to_gif_image(img)


def magic_chart():
    img, d = canvas(300, 300, "属性の相関図", "magic 1")
    cx, cy, r = 150, 165, 95
    pos = {}
    for i, e in enumerate(world.ELEMENTS):
        a = -math.pi / 2 + i * math.tau / 6
        pos[e] = (cx + r * math.cos(a), cy + r * math.sin(a))
    for i, e in enumerate(world.ELEMENTS):  # each element is strong against the next
        a, b = pos[e], pos[world.ELEMENTS[(i + 1) % 6]]
        mid = (a[0] + (b[0] - a[0]) * 0.78, a[1] + (b[1] - a[1]) * 0.78)
        arrow(d, (a[0] + (b[0] - a[0]) * 0.22, a[1] + (b[1] - a[1]) * 0.22), mid, colour=(200, 60, 40))
    for e, (x, y) in pos.items():
        element_icon(d, x, y, e, r=20)
    d.text((cx, cy), "→ は「強い」", font=k.font(12, "jp"), fill=INK, anchor="mm")
    return to_gif_image(img)


def magic_table():
    spells = world.SPELLS[:12]
    heroes = ["ティオ", "リュシア", "カデリナ", "ネムル", "ヨアヒム"]
    img, d = canvas(120 + 60 * len(heroes), 50 + 20 * (len(spells) + 1), "魔法の習得表", "magic 16")
    rows = [("魔法",) + tuple(heroes)]
    for i, (_, name, _, _) in enumerate(spells):
        rows.append((name,) + tuple("○" if (i * 3 + j * 5) % 4 != 0 else "－" for j in range(len(heroes))))
    table(d, 10, 36, [100] + [60] * len(heroes), rows)
    return to_gif_image(img)


def summon_chart():
    img, d = canvas(360, 300, "契約精霊と灯核", "summon 1")
    cx, cy = 180, 170
    d.polygon([(cx - 10, cy + 40), (cx - 6, cy - 10), (cx + 6, cy - 10), (cx + 10, cy + 40)], fill=(140, 100, 50))
    d.ellipse((cx - 34, cy - 50, cx + 34, cy + 4), fill=(236, 196, 92), outline=INK)
    d.text((cx, cy + 56), "灯樹ヴォルラキン", font=k.font(12, "jp"), fill=INK, anchor="mm")
    for i, (name, element, where, _) in enumerate(world.SPIRITS[:6]):
        a = -math.pi / 2 + i * math.tau / 6
        x, y = cx + 120 * math.cos(a), cy + 95 * math.sin(a)
        d.line([(cx, cy - 20), (x, y)], fill=RULE, width=2)
        element_icon(d, x, y - 8, element, r=13)
        d.text((x, y + 14), f"{name}（{where}）", font=k.font(11, "jp"), fill=INK, anchor="mm")
    return to_gif_image(img)


def system_chart(n):
    if n == 4:
        img, d = canvas(360, 220, "操作方法", "system 04")
        keys = [("↑↓←→", "移動・カーソル"), ("Z", "決定・調べる"), ("X", "キャンセル・メニュー"), ("A", "地図を開く"),
                ("S", "ダッシュ"), ("Esc", "ポーズ")]
        for i, (key, what) in enumerate(keys):
            y = 50 + i * 27
            d.rounded_rectangle((20, y - 11, 100, y + 11), radius=4, fill=(255, 255, 255), outline=INK, width=2)
            d.text((60, y), key, font=k.font(12, "jp"), fill=INK, anchor="mm")
            d.text((116, y), what, font=k.font(12, "jp"), fill=INK, anchor="lm")
    elif n == 8:
        img, d = canvas(360, 200, "昼と夜の移り変わり", "system 08")
        phases = [("朝", (255, 230, 150)), ("昼", (150, 210, 255)), ("夕", (250, 150, 90)), ("夜", (40, 50, 110))]
        for i, (name, colour) in enumerate(phases):
            x = 50 + i * 88
            d.ellipse((x - 26, 70, x + 26, 122), fill=colour, outline=INK, width=2)
            d.text((x, 96), name, font=k.font(16, "jp"), fill=INK if i < 3 else (255, 255, 255), anchor="mm")
            if i < 3:
                arrow(d, (x + 30, 96), (x + 56, 96))
        d.text((180, 150), "フィールドを歩くと時間が進みます", font=k.font(12, "jp"), fill=INK, anchor="mm")
        d.text((180, 172), "宿屋に泊まると朝になります", font=k.font(12, "jp"), fill=INK, anchor="mm")
    elif n == 10:
        img, d = canvas(360, 200, "ワールドマップの記号", "system 10")
        marks = [("町・村", (250, 230, 120)), ("ダンジョン", (140, 130, 120)), ("灯の祠", (255, 180, 80)), ("現在地", (230, 30, 30))]
        for i, (name, colour) in enumerate(marks):
            y = 54 + i * 34
            d.ellipse((30, y - 9, 48, y + 9), fill=colour, outline=INK, width=2)
            d.text((64, y), name, font=k.font(13, "jp"), fill=INK, anchor="lm")
        d.line([(200, 60), (330, 160)], fill=(120, 60, 30), width=3)
        d.text((265, 176), "街道", font=k.font(12, "jp"), fill=INK, anchor="mm")
    else:
        img, d = canvas(360, 220, "レベルと必要経験値", "system 13")
        for i in range(10):
            level = (i + 1) * 10
            need = int(12 * level ** 2.1)
            bar = int(need / (12 * 100 ** 2.1) * 250)
            y = 42 + i * 17
            d.text((48, y + 6), f"Lv{level}", font=k.font(11, "latin"), fill=INK, anchor="rm")
            d.rectangle((54, y, 54 + max(2, bar), y + 12), fill=(120, 170, 90), outline=INK)
            d.text((60 + max(2, bar), y + 6), f"{need}", font=k.font(10, "latin"), fill=INK, anchor="lm")
    return to_gif_image(img)


def battle_chart(n):
    if n == 2:
        img, d = canvas(380, 180, "行動順の決まりかた", "battle 02")
        order = [("ネムル", 52), ("ティオ", 47), ("敵A", 40), ("リュシア", 33), ("ガルド", 24), ("敵B", 18)]
        for i, (who, speed) in enumerate(order):
            x = 38 + i * 60
            d.rectangle((x - 24, 60, x + 24, 100), fill=(255, 220, 200) if who.startswith("敵") else (210, 230, 255), outline=INK, width=2)
            d.text((x, 74), who, font=k.font(11, "jp"), fill=INK, anchor="mm")
            d.text((x, 90), str(speed), font=k.font(10, "latin"), fill=INK, anchor="mm")
        arrow(d, (20, 120), (360, 120))
        d.text((190, 140), "素早さの高い順に行動（早駆け・追い風で前へ）", font=k.font(12, "jp"), fill=INK, anchor="mm")
    elif n == 3:
        img, d = canvas(380, 160, "TPゲージ", "battle 03")
        d.rectangle((30, 60, 350, 84), outline=INK, width=2)
        for i in range(10):
            d.rectangle((32 + i * 31.6, 62, 32 + i * 31.6 + 28, 82), fill=(250, 190, 80) if i < 6 else (230, 230, 230))
        d.text((190, 104), "攻撃する・受けるたびにたまり、技を使うと減ります", font=k.font(12, "jp"), fill=INK, anchor="mm")
        d.text((190, 128), "最大 100、戦闘が終わると半分に戻ります", font=k.font(12, "jp"), fill=INK, anchor="mm")
    elif n == 4:
        img, d = canvas(380, 190, "状態異常の一覧", "battle 04")
        rows = [("状態", "効果", "治しかた"), ("毒", "毎ターンHPが減る", "毒消しの葉"), ("眠り", "行動できない", "目覚めの鈴"),
                ("暗闇", "攻撃が外れやすい", "霧払いの香"), ("石化", "行動できない", "石ほぐしの油"), ("灰化", "能力が下がる", "浄化の鐘")]
        table(d, 12, 38, [70, 150, 130], rows, row_h=22)
    else:
        img, d = canvas(380, 190, "隊列：前列と後列", "battle 05")
        for i, who in enumerate(["ガルド", "ティオ", "ネムル"]):
            box(d, (110, 60 + i * 40), who, fill=(210, 230, 255))
        for i, who in enumerate(["リュシア", "カデリナ", "ヨアヒム"]):
            box(d, (260, 60 + i * 40), who, fill=(230, 255, 220))
        d.text((110, 178), "前列：与ダメ・被ダメ 大", font=k.font(11, "jp"), fill=INK, anchor="mm")
        d.text((260, 178), "後列：与ダメ・被ダメ 小", font=k.font(11, "jp"), fill=INK, anchor="mm")
    return to_gif_image(img)
