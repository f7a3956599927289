#!/usr/bin/python3
# Draws the program's own pictures into assets/: the title picture and the Help button's glyph, each at 1x and 2x
# (for screens at 150 and 200 %), the icon in every size Windows asks for, and the picture of the main window that
# the help page shows.
#
# Run by hand from the repository root after changing it, then commit assets/:
#     /usr/bin/python3 tools/drawing/make_assets.py
# Needs Pillow (Debian's python3-pil) and fonts-noto-cjk; seeded, so a second run writes the same bytes.
# assets/Helptavelor2/index.html is written by hand, not by this script.
import io
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

import draw_kit as k  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

# The Help glyph's background: the colour of its bottom-left pixel, which the program keys out.
GLYPH_KEY = (255, 0, 255)


def title_picture(scale=1):
    """400 x 170 at scale 1: the great lantern tree on its hill at dusk, the emblem and the game's name. At scale 2
    the same drawing, every length doubled, for screens at 150 and 200 %; the random draws are the same."""
    s = scale
    w, h = 400, 170
    rng = k.rng_for("title")
    img = k.vertical_gradient(w * s, h * s, (14, 18, 58), (236, 150, 96))
    d = ImageDraw.Draw(img)

    def at(points):
        return [(x * s, y * s) for x, y in points]

    for _ in range(90):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.45)
        r = rng.choice((0.5, 0.8, 1.2))
        d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s), fill=(255, 250, 230))
    k.fill_below(d, at(k.ridge(rng, w, h * 0.62, 12)), h * s, (96, 80, 120))
    k.fill_below(d, at(k.ridge(rng, w, h * 0.74, 8)), h * s, (52, 44, 70))
    hill = [(x, h * 0.80 - 34 * math.exp(-((x - 318) / 70) ** 2)) for x in range(0, w + 4, 4)]
    k.fill_below(d, at(hill), h * s, (26, 22, 38))
    # The tree: trunk, crown and its lanterns.
    tx, ty = 318, h * 0.80 - 34
    d.polygon(at([(tx - 13, ty + 6), (tx - 5, ty - 32), (tx + 5, ty - 32), (tx + 13, ty + 6)]), fill=(40, 30, 34))
    for dx, dy, r in ((0, -60, 30), (-26, -48, 21), (26, -48, 21), (-14, -76, 20), (15, -74, 20), (0, -44, 23)):
        d.ellipse(((tx + dx - r) * s, (ty + dy - r) * s, (tx + dx + r) * s, (ty + dy + r) * s), fill=(34, 42, 40))
    for _ in range(14):
        a, r = rng.uniform(0, math.tau), rng.uniform(5, 36)
        x, y = tx + r * math.cos(a), ty - 60 + r * 0.8 * math.sin(a)
        k.glow(img, ((x - 6) * s, (y - 6) * s, (x + 6) * s, (y + 6) * s), (255, 214, 120), 3 * s)
        ImageDraw.Draw(img).ellipse(((x - 1.5) * s, (y - 1.5) * s, (x + 1.5) * s, (y + 1.5) * s),
                                    fill=(255, 246, 210))
    k.glow(img, ((tx - 24) * s, (ty - 86) * s, (tx + 24) * s, (ty - 38) * s), (255, 200, 110), 12 * s, 0.5)
    emblem = k.emblem(96 * s)
    img.paste(emblem, (14 * s, 20 * s), emblem)
    # The name, gold with a dark rim.
    d = ImageDraw.Draw(img)
    name_font = k.font(34 * s, "serif")
    d.text((122 * s, 46 * s), "Vorlakin", font=name_font, fill=(255, 226, 150), stroke_width=3 * s,
           stroke_fill=(40, 22, 20))
    d.text((150 * s, 84 * s), "Tavelor", font=name_font, fill=(255, 226, 150), stroke_width=3 * s,
           stroke_fill=(40, 22, 20))
    d.text((126 * s, 132 * s), "ヴォルラキン・タヴェロル", font=k.font(13 * s, "serif_jp"), fill=(255, 244, 220),
           stroke_width=2 * s, stroke_fill=(40, 22, 20))
    # 256 colours with a fixed palette order, as the window's picture control expects an 8-bit bitmap.
    return img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.FLOYDSTEINBERG)


def icon_image(size):
    if size >= 32:
        return k.emblem(size)
    # At 16 pixels the stars and crown would blur into one; a plainer drawing reads better.
    s = 64
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, s - 1, s - 1), fill=(196, 150, 58, 255))
    d.ellipse((5, 5, s - 6, s - 6), fill=(30, 42, 100, 255))
    d.polygon([(20, 55), (28, 48), (29, 34), (35, 34), (36, 48), (44, 55)], fill=(236, 196, 92, 255))
    d.line([(32, 40), (20, 32)], fill=(236, 196, 92, 255), width=4)
    d.line([(32, 40), (44, 32)], fill=(236, 196, 92, 255), width=4)
    d.ellipse((12, 10, 52, 34), fill=(236, 196, 92, 255))
    d.polygon([(32, 12), (40, 26), (36, 34), (28, 34), (24, 26)], fill=(255, 150, 40, 255))
    d.polygon([(32, 20), (35, 28), (32, 32), (29, 28)], fill=(255, 246, 210, 255))
    return img.resize((size, size), Image.LANCZOS)


def ico(sizes):
    """An .ico of 32-bit images: the small sizes as bitmaps (every Windows reads them), 256 as PNG."""
    blobs = []
    for size in sizes:
        img = icon_image(size).convert("RGBA")
        if size == 256:
            buf = io.BytesIO()
            img.save(buf, "PNG")
            blobs.append(buf.getvalue())
            continue
        rows = []
        for y in range(size - 1, -1, -1):  # bottom-up
            row = bytearray()
            for x in range(size):
                r, g, b, a = img.getpixel((x, y))
                row += bytes((b, g, r, a))
            rows.append(bytes(row))
        mask_stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for y in range(size - 1, -1, -1):
            bits = bytearray(mask_stride)
            for x in range(size):
                if img.getpixel((x, y))[3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        pixels = b"".join(rows)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
        blobs.append(header + pixels + bytes(mask))
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, blob in zip(sizes, blobs):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


# The Help glyph drawn pixel by pixel: a blue disc with a white question mark, no soft edges against the key
# colour (they would leave a pink fringe once the key is replaced by the button face).
QUESTION_MARK = [  # placed with its top-left corner at (5, 3)
    ".WWWW.",
    "WW..WW",
    "....WW",
    "...WW.",
    "..WW..",
    "..WW..",
    "......",
    "..WW..",
    "..WW..",
]


# The same mark for the 32-pixel glyph (screens at 150 and 200 %), drawn for that size rather than doubled: a
# rounder hook and a round dot. Placed with its top-left corner at (10, 6).
QUESTION_MARK_2X = [
    "...WWWWWW...",
    "..WWWWWWWW..",
    ".WWW....WWW.",
    ".WW......WW.",
    "........WWW.",
    ".......WWW..",
    "......WWW...",
    ".....WWW....",
    ".....WW.....",
    ".....WW.....",
    ".....WW.....",
    "............",
    "............",
    ".....WW.....",
    "....WWWW....",
    ".....WW.....",
]


def help_glyph(size=16):
    """16 pixels, or 32 for the higher scales: the disc's radii grow with the size, the mark is drawn for each."""
    s = size / 16
    mark, left, top = (QUESTION_MARK, 5, 3) if size == 16 else (QUESTION_MARK_2X, 10, 6)
    centre = size / 2 - 0.5
    img = Image.new("RGB", (size, size), GLYPH_KEY)
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - centre, y - centre)
            if r <= 6.4 * s:
                img.putpixel((x, y), (80, 140, 240) if y < 7 * s else (40, 100, 220))  # lit from above
            elif r <= 7.6 * s:
                img.putpixel((x, y), (0, 40, 140))
    for dy, row in enumerate(mark):
        for dx, c in enumerate(row):
            if c == "W":
                img.putpixel((left + dx, top + dy), (255, 255, 255))
    return img


def window_picture(title):
    """The main window as the help page shows it, drawn from the window's layout, with numbered buttons."""
    cw, ch = 402, 405
    frame_top = 26
    img = Image.new("RGB", (cw + 8, ch + frame_top + 4), (236, 233, 216))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, img.width - 1, img.height - 1), outline=(60, 60, 60))
    d.rectangle((1, 1, img.width - 2, frame_top), fill=(40, 80, 160))
    d.text((28, frame_top // 2 + 1), "Vorlakin Tavelor", font=k.font(12, "latin"), fill=(255, 255, 255), anchor="lm")
    ico = icon_image(16)
    img.paste(ico, (6, 6), ico)
    ox, oy = 4, frame_top + 2
    img.paste(title.convert("RGB"), (ox + 1, oy))
    jp = k.font(12, "jp_light")
    label_font = k.font(17, "serif")
    d.text((ox + 7, oy + 178), "Vorlakin", font=label_font, fill=(0, 0, 0))
    gap = d.textlength("Vorlakin", font=label_font) + 17  # the full-width space between the two words
    d.text((ox + 7 + gap, oy + 178), "Tavelor", font=label_font, fill=(0, 0, 0))
    d.text((ox + 360, oy + 184), "ver 1.00", font=k.font(11, "jp_light"), fill=(0, 0, 0))

    def group(x, y, w, h, caption):
        d.rectangle((ox + x, oy + y + 6, ox + x + w, oy + y + h), outline=(160, 160, 160))
        tw = d.textlength(caption, font=jp)
        d.rectangle((ox + x + 8, oy + y, ox + x + 12 + tw, oy + y + 12), fill=(236, 233, 216))
        d.text((ox + x + 10, oy + y - 1), caption, font=jp, fill=(0, 0, 0))

    def button(x, y, w, h, caption, number, enabled=True):
        d.rectangle((ox + x, oy + y, ox + x + w, oy + y + h), fill=(236, 233, 216), outline=(100, 100, 100))
        d.line([(ox + x + 1, oy + y + 1), (ox + x + w - 1, oy + y + 1)], fill=(255, 255, 255))
        d.text((ox + x + w / 2, oy + y + h / 2), caption, font=jp, fill=(0, 0, 0) if enabled else (150, 150, 150), anchor="mm")
        cx, cy = ox + x + w - 12, oy + y + h / 2  # the number the help page refers to
        d.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), fill=(200, 40, 40))
        d.text((cx, cy), str(number), font=k.font(12, "latin"), fill=(255, 255, 255), anchor="mm")

    group(5, 200, 396, 81, "セットアップ（ご使用前の準備です）")
    button(13, 216, 380, 25, "正規版のセットアップ", 1)
    group(5, 288, 396, 81, "Tavelor起動")
    button(13, 304, 380, 25, "正規版起動", 2)
    button(224, 376, 85, 25, "　ヘルプ", 3)
    glyph = help_glyph()
    pixels = [(x, y) for y in range(16) for x in range(16) if glyph.getpixel((x, y)) != GLYPH_KEY]
    for x, y in pixels:
        img.putpixel((ox + 224 + 6 + x, oy + 376 + 5 + y), glyph.getpixel((x, y)))
    button(314, 376, 85, 25, "終了", 4)
    return img


def save(name, write):
    path = os.path.join(ASSETS, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write(path)
    print(f"{name}: {os.path.getsize(path)} bytes")


def main():
    title = title_picture()
    save("title.bmp", lambda p: title.save(p, "BMP"))
    save("title2x.bmp", lambda p: title_picture(2).save(p, "BMP"))
    # The sizes Windows asks for at 100 to 200 % (title bar, taskbar, Alt+Tab, Explorer's views).
    data = ico([16, 20, 24, 32, 40, 48, 64, 256])
    save("Tavelor2.ico", lambda p: open(p, "wb").write(data))
    save("help_glyph.bmp", lambda p: help_glyph().save(p, "BMP"))
    save("help_glyph2x.bmp", lambda p: help_glyph(32).save(p, "BMP"))
    save("Helptavelor2/window.png", lambda p: window_picture(title).save(p, "PNG"))


if __name__ == "__main__":
    main()
