# Drawing routines shared by the guide's pictures and the program's assets; everything seeded, nothing timed.
import math
import random
from functools import lru_cache

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

FONT_JP = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_JP_LIGHT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FONT_SERIF_JP = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"
FONT_LATIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"


@lru_cache(maxsize=None)
def font(size, kind="jp"):
    path = {"jp": FONT_JP, "jp_light": FONT_JP_LIGHT, "serif_jp": FONT_SERIF_JP,
            "latin": FONT_LATIN, "serif": FONT_SERIF}[kind]
    # The basic layout keeps the rendering the same whether or not a shaping library is installed.
    return ImageFont.truetype(path, size, index=0, layout_engine=ImageFont.Layout.BASIC)


def rng_for(*keys):
    return random.Random(":".join(str(p) for p in keys))


def noise(rng, w, h):
    return Image.frombytes("L", (w, h), rng.randbytes(w * h))


def clouds(rng, w, h, scales=(96, 48, 24, 12, 6), persistence=0.55):
    """Smooth fractal noise in 0..255, the base of skies, terrain and textures."""
    acc, total, amp = None, 0.0, 1.0
    for s in scales:
        small = noise(rng, w // s + 3, h // s + 3)
        layer = small.resize((w + 3 * s, h + 3 * s), Image.BICUBIC).crop((s, s, s + w, s + h))
        total += amp
        acc = layer if acc is None else Image.blend(acc, layer, amp / total)
        amp *= persistence
    return ImageOps.autocontrast(acc, cutoff=1)


def rgb(c):
    return tuple(int(v) for v in c)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def gradient_map(gray, stops):
    """Colours a grey image through colour stops [(level 0..255, (r, g, b))]."""
    luts = [[], [], []]
    for v in range(256):
        for i in range(len(stops) - 1):
            if stops[i][0] <= v <= stops[i + 1][0]:
                a, b = stops[i], stops[i + 1]
                t = (v - a[0]) / max(1, b[0] - a[0])
                c = mix(a[1], b[1], t)
                break
        else:
            c = stops[0][1] if v < stops[0][0] else stops[-1][1]
        for k in range(3):
            luts[k].append(c[k])
    return Image.merge("RGB", [gray.point(luts[k]) for k in range(3)])


def vertical_gradient(w, h, top, bottom):
    g = Image.linear_gradient("L").resize((w, h))
    return gradient_map(g, [(0, top), (255, bottom)])


def radial_gradient(w, h, inner, outer):
    g = Image.radial_gradient("L").resize((w, h))
    return gradient_map(g, [(0, inner), (255, outer)])


def glow(img, box, colour, blur, strength=1.0):
    """Soft light: a blurred ellipse of colour over img (RGB), in place."""
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).ellipse(box, fill=int(255 * strength))
    mask = mask.filter(ImageFilter.GaussianBlur(blur))
    img.paste(Image.new("RGB", img.size, colour), (0, 0), mask)


def grain(img, rng, amount):
    """Film grain of the given amplitude; it gives the JPEGs the weight of real screenshots."""
    if amount <= 0:
        return img
    g = noise(rng, img.width, img.height).point(lambda v: v * amount // 255)
    g = Image.merge("RGB", (g, g, g))
    return ImageChops.add(img, g, 1.0, -(amount // 2))


def ridge(rng, w, base, rough, steps=7):
    """A skyline of midpoint displacement: heights at w+1 evenly spaced points."""
    n = 2 ** steps
    pts = [base + rng.uniform(-rough, rough), base + rng.uniform(-rough, rough)]
    spread = rough
    while len(pts) < n + 1:
        nxt = []
        for a, b in zip(pts, pts[1:]):
            nxt += [a, (a + b) / 2 + rng.uniform(-spread, spread)]
        nxt.append(pts[-1])
        pts = nxt
        spread *= 0.55
    return [(i * w / n, pts[i]) for i in range(n + 1)]


def fill_below(draw, points, h, colour):
    draw.polygon(points + [(points[-1][0], h), (points[0][0], h)], fill=colour)


def text_shadowed(draw, xy, text, fnt, fill=(255, 255, 255), shadow=(0, 0, 0), anchor="la"):
    x, y = xy
    for dx, dy in ((1, 1), (2, 2), (-1, 1), (1, -1)):
        draw.text((x + dx, y + dy), text, font=fnt, fill=shadow, anchor=anchor)
    draw.text((x, y), text, font=fnt, fill=fill, anchor=anchor)


def caption(img, label, subtitle=None):
    """The label band at the bottom of a picture: its role in Latin letters, a Japanese line beside it."""
    w, h = img.size
    size = max(10, min(18, h // 14))
    band = size + 10
    over = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(over)
    d.rectangle((0, h - band, w, h), fill=(8, 10, 24, 150))
    base = img.convert("RGBA")
    base = Image.alpha_composite(base, over).convert("RGB")
    d = ImageDraw.Draw(base)
    text_shadowed(d, (6, h - band // 2), label, font(size, "latin"), fill=(255, 238, 190), anchor="lm")
    if subtitle:
        room = w - 24 - d.textlength(label, font=font(size, "latin"))
        jp = size
        while jp > 8 and d.textlength(subtitle, font=font(jp, "jp")) > room:
            jp -= 1
        text_shadowed(d, (w - 6, h - band // 2), subtitle, font(jp, "jp"), anchor="rm")
    return base


def star_points(cx, cy, r_out, r_in, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def emblem(size, ash=False):
    """The lantern-tree emblem of the game: a tree whose crown holds a lantern flame, in a ring. RGBA."""
    s = size * 4  # drawn large and scaled down for smooth edges
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = s / 2
    d.ellipse((s * 0.02, s * 0.02, s * 0.98, s * 0.98), fill=(196, 150, 58, 255))
    d.ellipse((s * 0.07, s * 0.07, s * 0.93, s * 0.93), fill=(24, 34, 78, 255))
    inner = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    grad = radial_gradient(s, s, (70, 92, 170), (18, 24, 60)).convert("RGBA")
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).ellipse((s * 0.09, s * 0.09, s * 0.91, s * 0.91), fill=255)
    inner.paste(grad, (0, 0), mask)
    img = Image.alpha_composite(img, inner)
    d = ImageDraw.Draw(img)
    gold = (236, 196, 92, 255) if not ash else (190, 190, 196, 255)
    leaf = (150, 112, 40, 255) if not ash else (120, 120, 128, 255)
    trunk = [(c - s * 0.17, s * 0.85), (c - s * 0.08, s * 0.80), (c - s * 0.055, s * 0.62), (c - s * 0.045, s * 0.50),
             (c + s * 0.045, s * 0.50), (c + s * 0.055, s * 0.62), (c + s * 0.08, s * 0.80), (c + s * 0.17, s * 0.85)]
    d.polygon(trunk, fill=gold)
    for side in (-1, 1):  # the boughs between trunk and crown
        d.line([(c, s * 0.62), (c + side * s * 0.12, s * 0.50), (c + side * s * 0.24, s * 0.44)], fill=gold,
               width=int(s * 0.035), joint="curve")
    crown = [(0.0, 0.31, 0.13), (-0.13, 0.28, 0.11), (0.13, 0.28, 0.11), (-0.23, 0.36, 0.09), (0.23, 0.36, 0.09),
             (-0.07, 0.20, 0.09), (0.07, 0.20, 0.09), (-0.31, 0.43, 0.055), (0.31, 0.43, 0.055)]
    for dx, cy, r in crown:  # a dark rim first, then the lit crown over it
        d.ellipse((c + (dx - r) * s - s * 0.015, (cy - r) * s - s * 0.015,
                   c + (dx + r) * s + s * 0.015, (cy + r) * s + s * 0.015), fill=leaf)
    for dx, cy, r in crown:
        d.ellipse((c + (dx - r) * s, (cy - r) * s, c + (dx + r) * s, (cy + r) * s), fill=gold)
    flame = [(c, s * 0.14), (c + s * 0.05, s * 0.24), (c + s * 0.085, s * 0.33), (c + s * 0.07, s * 0.40),
             (c, s * 0.435), (c - s * 0.07, s * 0.40), (c - s * 0.085, s * 0.33), (c - s * 0.05, s * 0.24)]
    halo = Image.new("L", (s, s), 0)
    ImageDraw.Draw(halo).ellipse((c - s * 0.15, s * 0.15, c + s * 0.15, s * 0.47), fill=230)
    halo = halo.filter(ImageFilter.GaussianBlur(s * 0.035))
    img.paste(Image.new("RGBA", (s, s), (255, 250, 226, 255)), (0, 0), ImageChops.multiply(halo, mask))
    d = ImageDraw.Draw(img)
    d.polygon(flame, fill=(255, 160, 50, 255))
    d.polygon([(c + (x - c) * 0.55, s * 0.42 + (y - s * 0.42) * 0.6) for x, y in flame], fill=(255, 244, 200, 255))
    for i in range(7):  # the seven lantern cores around the crown
        a = math.pi * (1.12 + i * 0.76 / 6)
        x, y = c + s * 0.38 * math.cos(a), s * 0.52 + s * 0.38 * math.sin(a)
        d.polygon(star_points(x, y, s * 0.035, s * 0.014), fill=(255, 236, 170, 255))
    return img.resize((size, size), Image.LANCZOS)
