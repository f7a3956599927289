# Landscape pictures of the guide: chapter scenes, the two world maps and the area maps.
import math

from PIL import Image, ImageDraw, ImageFilter, ImageOps

import draw_kit as k
import guide_world as world

# Sky top, sky bottom, far ridge, near ridge, ground for each kind of place.
PALETTES = {
    "town": ((70, 120, 200), (250, 210, 160), (120, 140, 170), (90, 110, 90), (150, 130, 100)),
    "forest": ((60, 110, 170), (200, 230, 210), (80, 120, 110), (40, 80, 50), (50, 90, 45)),
    "village": ((90, 150, 220), (255, 236, 190), (130, 160, 150), (100, 140, 80), (120, 150, 70)),
    "cave": ((20, 18, 28), (70, 60, 70), (50, 44, 50), (36, 30, 36), (60, 52, 48)),
    "castle": ((40, 60, 120), (230, 160, 120), (100, 100, 130), (70, 70, 90), (110, 100, 90)),
    "marsh": ((90, 110, 120), (190, 200, 190), (110, 130, 120), (70, 90, 70), (70, 90, 60)),
    "ruins": ((110, 130, 170), (230, 220, 190), (150, 150, 150), (120, 115, 100), (140, 130, 100)),
    "desert": ((60, 120, 210), (250, 220, 160), (210, 170, 110), (200, 150, 90), (220, 180, 120)),
    "tower": ((14, 20, 60), (80, 90, 160), (50, 60, 100), (30, 36, 70), (50, 56, 80)),
    "mountain": ((70, 130, 210), (220, 230, 240), (130, 140, 170), (100, 105, 110), (110, 120, 90)),
    "ice": ((120, 170, 230), (230, 245, 255), (170, 200, 230), (140, 180, 220), (200, 225, 245)),
    "snow": ((150, 160, 180), (235, 235, 240), (190, 195, 210), (170, 175, 190), (235, 238, 245)),
    "bridge": ((60, 110, 200), (240, 200, 150), (110, 120, 150), (80, 90, 100), (100, 95, 85)),
    "temple": ((40, 40, 110), (250, 190, 120), (120, 100, 120), (90, 80, 90), (170, 150, 120)),
    "garden": ((80, 160, 240), (230, 245, 255), (150, 200, 180), (100, 170, 110), (90, 160, 80)),
    "lake": ((60, 130, 200), (210, 240, 235), (90, 150, 140), (60, 120, 100), (70, 130, 90)),
    "sky": ((40, 100, 220), (200, 230, 255), (180, 200, 230), (140, 170, 210), (120, 150, 100)),
    "coast": ((50, 110, 190), (250, 210, 170), (100, 130, 160), (80, 100, 110), (190, 170, 130)),
    "throne": ((30, 20, 30), (90, 60, 60), (70, 50, 56), (50, 36, 40), (80, 60, 56)),
    "dream": ((60, 40, 120), (240, 180, 220), (140, 110, 180), (110, 90, 160), (150, 120, 170)),
    "roots": ((30, 24, 16), (90, 70, 40), (70, 56, 36), (50, 40, 26), (80, 62, 40)),
    "tree": ((30, 60, 130), (250, 230, 160), (100, 120, 110), (60, 90, 60), (70, 100, 60)),
    "stars": ((4, 6, 20), (40, 30, 90), (30, 26, 60), (20, 18, 40), (30, 26, 50)),
}
INDOOR = {"cave", "throne", "roots"}


def ashen(c, t=0.55):
    grey = sum(c) // 3
    return k.mix(c, (grey, grey, grey + 6), t)


def figure(d, x, y, h, colour, cloak=False):
    """A small standing person seen from behind: the party in the foreground of event pictures."""
    r = h * 0.14
    d.ellipse((x - r, y - h, x + r, y - h + 2 * r), fill=colour)
    body = [(x - r * 1.1, y - h + 2 * r), (x + r * 1.1, y - h + 2 * r), (x + r * (2.0 if cloak else 1.4), y),
            (x - r * (2.0 if cloak else 1.4), y)]
    d.polygon(body, fill=colour)


def trees(d, rng, y0, y1, w, count, colour, conifer=0.5):
    for _ in range(count):
        x = rng.uniform(0, w)
        y = rng.uniform(y0, y1)
        s = 8 + (y - y0) / max(1, y1 - y0) * 26
        c = k.mix(colour, (0, 0, 0), rng.uniform(0, 0.35))
        if rng.random() < conifer:
            d.polygon([(x, y - s * 2.2), (x + s * 0.7, y), (x - s * 0.7, y)], fill=c)
        else:
            d.rectangle((x - s * 0.1, y - s * 0.8, x + s * 0.1, y), fill=(70, 50, 30))
            d.ellipse((x - s * 0.7, y - s * 2.0, x + s * 0.7, y - s * 0.6), fill=c)


def houses(d, rng, y, w, count, wall, roof, lit=True):
    x = rng.uniform(-20, 10)
    for _ in range(count):
        bw, bh = rng.uniform(28, 60), rng.uniform(22, 48)
        top = y - bh
        d.rectangle((x, top, x + bw, y), fill=k.mix(wall, (0, 0, 0), rng.uniform(0, 0.3)))
        d.polygon([(x - 4, top), (x + bw / 2, top - bw * 0.45), (x + bw + 4, top)],
                  fill=k.mix(roof, (0, 0, 0), rng.uniform(0, 0.3)))
        for wx in range(int(x + 6), int(x + bw - 8), 14):
            d.rectangle((wx, top + 8, wx + 6, top + 16), fill=(255, 214, 120) if lit and rng.random() < 0.6 else (40, 40, 50))
        x += bw + rng.uniform(4, 30)
        if x > w:
            break


def tower(d, x, y, tw, th, colour, cap):
    d.rectangle((x - tw / 2, y - th, x + tw / 2, y), fill=colour)
    d.polygon([(x - tw * 0.7, y - th), (x, y - th - tw * 1.3), (x + tw * 0.7, y - th)], fill=cap)
    for i in range(3, int(th / 30)):
        d.rectangle((x - 3, y - i * 30, x + 3, y - i * 30 + 10), fill=(255, 220, 140))


def castle(d, rng, cx, y, scale, colour):
    wall_w, wall_h = 220 * scale, 70 * scale
    d.rectangle((cx - wall_w / 2, y - wall_h, cx + wall_w / 2, y), fill=colour)
    for i in range(int(wall_w // (14 * scale))):
        x = cx - wall_w / 2 + i * 14 * scale
        if i % 2 == 0:
            d.rectangle((x, y - wall_h - 8 * scale, x + 7 * scale, y - wall_h), fill=colour)
    for dx, th in ((-0.5, 120), (0.5, 120), (0, 170), (-0.22, 95), (0.22, 95)):
        tower(d, cx + dx * wall_w, y, 34 * scale, th * scale, k.mix(colour, (255, 255, 255), 0.08),
              k.mix(colour, (90, 20, 30), 0.5))
    d.rectangle((cx - 16 * scale, y - 40 * scale, cx + 16 * scale, y), fill=(30, 24, 20))


def floating_rocks(d, rng, w, h, colour, grass):
    for _ in range(6):
        x, y, s = rng.uniform(0, w), rng.uniform(h * 0.2, h * 0.65), rng.uniform(20, 60)
        d.polygon([(x - s, y), (x + s, y), (x + s * 0.2, y + s * 1.3), (x - s * 0.3, y + s * 0.9)], fill=colour)
        d.ellipse((x - s, y - s * 0.18, x + s, y + s * 0.18), fill=grass)


def scene(kind, w, h, seed, chapter=None, with_party=False, grain=10):
    """A landscape or interior of the given kind; second-act chapters are drawn grey under falling ash."""
    rng = k.rng_for("scene", seed)
    sky_top, sky_bottom, far, near, ground = PALETTES[kind]
    ash = chapter is not None and world.act_of(chapter) == 2
    if ash:
        sky_top, sky_bottom, far, near, ground = (ashen(c) for c in (sky_top, sky_bottom, far, near, ground))
    # The time of day varies from picture to picture within a chapter.
    dusk = rng.random() < 0.3 and kind not in INDOOR
    if dusk:
        sky_top, sky_bottom = k.mix(sky_top, (40, 20, 70), 0.5), k.mix(sky_bottom, (250, 140, 90), 0.5)
    img = k.vertical_gradient(w, h, sky_top, sky_bottom)
    cl = k.clouds(rng, w, h)
    if kind not in INDOOR:
        cloud_mask = cl.point(lambda v: max(0, v - 140) * 2).resize((w, h))
        cloud_mask = Image.composite(cloud_mask, Image.new("L", (w, h), 0),
                                     Image.linear_gradient("L").rotate(180).resize((w, h)))
        img.paste(k.mix(sky_bottom, (255, 255, 255), 0.6), (0, 0, w, h), cloud_mask)
        sx, sy = rng.uniform(w * 0.15, w * 0.85), rng.uniform(h * 0.1, h * 0.3)
        k.glow(img, (sx - 60, sy - 60, sx + 60, sy + 60), k.mix(sky_bottom, (255, 250, 220), 0.7), 30, 0.8)
        ImageDraw.Draw(img).ellipse((sx - 14, sy - 14, sx + 14, sy + 14), fill=(255, 250, 230))
    if kind == "stars" or kind == "tower" or kind == "dream":
        d = ImageDraw.Draw(img)
        for _ in range(int(w * h / 900)):
            x, y = rng.uniform(0, w), rng.uniform(0, h * 0.7)
            r = rng.choice((0.6, 0.8, 1.2, 1.8))
            d.ellipse((x - r, y - r, x + r, y + r), fill=k.mix((255, 255, 255), sky_top, rng.uniform(0, 0.5)))
    d = ImageDraw.Draw(img)
    horizon = h * rng.uniform(0.55, 0.68)
    k.fill_below(d, k.ridge(rng, w, horizon - h * 0.16, h * 0.1), h, k.mix(far, sky_bottom, 0.35))
    k.fill_below(d, k.ridge(rng, w, horizon - h * 0.05, h * 0.06), h, near)
    texture = k.gradient_map(cl.transpose(Image.FLIP_TOP_BOTTOM),
                             [(0, k.mix(ground, (0, 0, 0), 0.35)), (255, k.mix(ground, (255, 255, 255), 0.15))])
    ground_mask = Image.new("L", (w, h), 0)
    k.fill_below(ImageDraw.Draw(ground_mask), k.ridge(rng, w, horizon + h * 0.04, h * 0.02, 5), h, 255)
    img.paste(texture, (0, 0), ground_mask)
    d = ImageDraw.Draw(img)
    feature(kind, d, img, rng, w, h, horizon, near, ground, ash)
    if ash:
        for _ in range(int(w * h / 500)):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            g = rng.randint(170, 230)
            d.ellipse((x, y, x + rng.choice((1, 2, 2, 3)), y + rng.choice((1, 2, 2, 3))), fill=(g, g, g))
    if with_party:
        for i in range(rng.randint(2, 4)):
            figure(d, w * 0.35 + i * w * 0.07, h * 0.95, h * 0.2 * rng.uniform(0.85, 1.0), (24, 22, 30), cloak=i % 2 == 0)
    if kind in INDOOR:  # the darkness at the edges of a cave or hall
        vignette = Image.radial_gradient("L").resize((w, h)).point(lambda v: min(255, max(0, (v - 90) * 2)))
        img.paste((0, 0, 0), (0, 0, w, h), vignette)
    return k.grain(img, rng, grain)


def feature(kind, d, img, rng, w, h, horizon, near, ground, ash):
    dark = k.mix(near, (0, 0, 0), 0.4)
    if kind in ("town", "village", "coast"):
        houses(d, rng, horizon + h * 0.08, w, 14, (200, 180, 150), (150, 70, 50), lit=True)
        if kind == "village":
            x = w * rng.uniform(0.6, 0.8)
            tower(d, x, horizon + h * 0.05, 24, h * 0.25, (220, 210, 190), (120, 60, 40))
            for a in range(4):  # windmill sails
                ang = a * math.pi / 2 + rng.uniform(0, 1)
                y = horizon + h * 0.05 - h * 0.25
                d.line([(x, y), (x + 60 * math.cos(ang), y + 60 * math.sin(ang))], fill=(240, 235, 220), width=6)
        if kind == "coast" or kind == "town":
            sea = k.vertical_gradient(w, int(h * 0.2), (60, 120, 170), (20, 60, 110))
            img.paste(sea, (0, int(h * 0.8)))
            d.rectangle((w * 0.82, h * 0.35, w * 0.86, h * 0.8), fill=(240, 240, 235))
            d.rectangle((w * 0.81, h * 0.32, w * 0.87, h * 0.36), fill=(180, 40, 40))
            k.glow(img, (w * 0.76, h * 0.26, w * 0.92, h * 0.40), (255, 230, 150), 12)
    elif kind in ("forest", "garden", "marsh", "lake", "tree"):
        if kind in ("marsh", "lake"):
            water = k.vertical_gradient(w, int(h * 0.3), (110, 150, 170), (40, 80, 100))
            img.paste(water, (0, int(h * 0.7)))
            for _ in range(30):
                x, y = rng.uniform(0, w), rng.uniform(h * 0.72, h)
                d.line([(x, y), (x + rng.uniform(20, 60), y)], fill=(180, 210, 220), width=1)
        trees(d, rng, horizon, h * 0.75, w, 60 if kind == "forest" else 24, near if not ash else (90, 90, 90),
              conifer=0.7 if kind == "forest" else 0.3)
        if kind == "garden":
            for _ in range(120):
                x, y = rng.uniform(0, w), rng.uniform(horizon + 10, h)
                d.ellipse((x, y, x + 4, y + 4), fill=rng.choice([(250, 120, 150), (255, 230, 90), (240, 240, 255)]))
        if kind == "tree":
            cx = w * 0.5
            d.polygon([(cx - 40, h), (cx - 22, h * 0.1), (cx + 22, h * 0.1), (cx + 40, h)], fill=(90, 64, 40))
            for _ in range(40):
                x, y = cx + rng.uniform(-w * 0.4, w * 0.4), rng.uniform(0, h * 0.45)
                d.ellipse((x - 40, y - 30, x + 40, y + 30), fill=k.mix((60, 110, 60), (0, 0, 0), rng.uniform(0, 0.4)))
            for _ in range(14):
                x, y = cx + rng.uniform(-w * 0.35, w * 0.35), rng.uniform(h * 0.05, h * 0.42)
                k.glow(img, (x - 12, y - 12, x + 12, y + 12), (255, 220, 120), 5)
    elif kind == "desert":
        for i in range(4):
            pts = [(x, horizon + i * h * 0.09 + math.sin(x / w * 6 + i) * h * 0.03) for x in range(0, w + 10, 10)]
            k.fill_below(d, pts, h, k.mix(ground, (120, 80, 40), i * 0.08))
        if rng.random() < 0.6:
            bone_y = h * 0.85
            for i in range(6):
                d.arc((w * 0.1 + i * 22, bone_y - 50, w * 0.1 + i * 22 + 18, bone_y + 30), 180, 360, fill=(240, 230, 210), width=4)
    elif kind in ("castle", "throne", "temple", "ruins", "bridge"):
        if kind == "castle":
            castle(d, rng, w * rng.uniform(0.4, 0.6), horizon + h * 0.05, h / 400, k.mix((150, 140, 150), near, 0.3))
        elif kind == "throne":
            for x in range(0, w, max(40, w // 12)):
                d.line([(w / 2, horizon), (x, h)], fill=(120, 90, 70), width=1)
            d.rectangle((w * 0.44, h * 0.25, w * 0.56, h * 0.62), fill=(60, 40, 40))
            d.polygon([(w * 0.44, h * 0.25), (w * 0.5, h * 0.15), (w * 0.56, h * 0.25)], fill=(140, 110, 60))
            k.glow(img, (w * 0.4, h * 0.15, w * 0.6, h * 0.6), (200, 60, 60), 30, 0.4)
        elif kind in ("temple", "ruins"):
            n = 6
            for i in range(n):
                x = w * 0.2 + i * w * 0.6 / (n - 1)
                top = horizon - h * 0.25 if kind == "temple" or rng.random() < 0.5 else horizon - h * rng.uniform(0.05, 0.18)
                d.rectangle((x - 10, top, x + 10, horizon + h * 0.1), fill=(220, 210, 190))
            if kind == "temple":
                d.polygon([(w * 0.15, horizon - h * 0.25), (w * 0.5, horizon - h * 0.4), (w * 0.85, horizon - h * 0.25)], fill=(230, 220, 200))
                k.glow(img, (w * 0.45, horizon - h * 0.3, w * 0.55, horizon - h * 0.2), (255, 220, 150), 8)
        else:
            y = horizon + h * 0.05
            d.rectangle((0, y - 10, w, y), fill=(130, 110, 90))
            for i in range(5):
                x = i * w / 4
                d.arc((x - w / 8, y - 10, x + w / 8, y + h * 0.25), 0, 180, fill=(130, 110, 90), width=8)
    elif kind in ("mountain", "ice", "snow"):
        k.fill_below(d, k.ridge(rng, w, horizon - h * 0.3, h * 0.12), h, k.mix(near, (255, 255, 255), 0.2))
        k.fill_below(d, k.ridge(rng, w, horizon + h * 0.1, h * 0.04), h, ground)
        if kind != "mountain":
            for _ in range(26):
                x, y, s = rng.uniform(0, w), rng.uniform(horizon, h), rng.uniform(6, 24)
                d.polygon([(x, y - s * 2), (x + s / 2, y), (x - s / 2, y)], fill=(220, 240, 255))
        if kind == "snow":
            houses(d, rng, h * 0.9, w, 6, (160, 120, 90), (240, 240, 250))
    elif kind in ("cave", "roots"):
        for _ in range(16):
            x = rng.uniform(0, w)
            s = rng.uniform(10, 40)
            d.polygon([(x - s / 2, 0), (x + s / 2, 0), (x, s * 3)], fill=dark)
        if kind == "roots":
            for _ in range(9):
                pts, x, y = [], rng.uniform(0, w), 0
                while y < h:
                    pts.append((x, y))
                    x += rng.uniform(-40, 40)
                    y += rng.uniform(20, 50)
                d.line(pts, fill=(110, 80, 46), width=rng.randint(8, 20))
        for _ in range(6):
            x, y = rng.uniform(0, w), rng.uniform(h * 0.3, h * 0.8)
            k.glow(img, (x - 10, y - 10, x + 10, y + 10), (120, 220, 255), 6)
    elif kind == "tower":
        tower(d, w * 0.5, h * 0.95, 70, h * 0.75, (120, 120, 150), (60, 60, 100))
        k.glow(img, (w * 0.6, h * 0.05, w * 0.8, h * 0.25), (200, 220, 255), 10)
    elif kind == "sky":
        floating_rocks(d, rng, w, h, (110, 90, 80), (110, 170, 90))
    elif kind in ("dream", "stars"):
        for i in range(8):
            r = 30 + i * 30
            d.ellipse((w / 2 - r, h * 0.45 - r * 0.4, w / 2 + r, h * 0.45 + r * 0.4), outline=k.mix((255, 230, 255), near, i / 10), width=2)
        k.glow(img, (w * 0.4, h * 0.3, w * 0.6, h * 0.6), (255, 240, 200), 20)


# ---- the two world maps -------------------------------------------------------------------------------

_BASE = {}


def _land(w, h):
    if (w, h) not in _BASE:
        rng = k.rng_for("world", w, h)
        height = k.clouds(rng, w, h, scales=(160, 80, 40, 20, 10, 5))
        fall = Image.radial_gradient("L").resize((w, h)).point(lambda v: 255 - v)
        height = Image.blend(height, fall, 0.45)
        height = k.gradient_map(height, [(0, (0, 0, 0)), (255, (255, 255, 255))]).convert("L")
        _BASE[(w, h)] = ImageOps.autocontrast(height)
    return _BASE[(w, h)]


SEA_LEVEL = 120


def chapter_positions(act, w, h):
    """Where each chapter of an act lies on its world map: a road spiralling in towards the great tree."""
    height = _land(w, h)
    chapters = [c[0] for c in world.CHAPTERS if world.act_of(c[0]) == act]
    out = {}
    for i, n in enumerate(chapters):
        t = i / max(1, len(chapters) - 1)
        a = 2.6 + t * (3.4 if act == 1 else 3.0) * math.pi
        r = 0.42 - t * (0.3 if act == 1 else 0.24)
        x, y = w / 2 + r * w * math.cos(a), h / 2 + r * h * 0.9 * math.sin(a)
        for step in range(0, 200, 4):  # the nearest land
            found = None
            for dx in range(-step, step + 1, 4):
                for dy in (-step, step):
                    px, py = int(x + dx), int(y + dy)
                    if 8 <= px < w - 8 and 8 <= py < h - 8 and height.getpixel((px, py)) > SEA_LEVEL + 8:
                        found = (px, py)
                        break
                if found:
                    break
            if found:
                x, y = found
                break
        out[n] = (x, y)
    if act == 2:  # places visited again in the second act stay where they were
        first = chapter_positions(1, w, h)
        out.update({21: first[1], 22: first[2]})
    return out


def world_map(act, chapter, w=800, h=600, grain=5):
    height = _land(w, h)
    stops = [(0, (16, 40, 96)), (SEA_LEVEL - 1, (60, 120, 180)), (SEA_LEVEL, (220, 210, 160)),
             (SEA_LEVEL + 14, (110, 170, 90)), (175, (60, 120, 60)), (215, (130, 110, 80)), (245, (240, 240, 240))]
    img = k.gradient_map(height, stops)
    rng = k.rng_for("world map", act, chapter)
    if act == 2:  # the grey mist has spread over the land
        mist = k.clouds(k.rng_for("mist"), w, h).point(lambda v: max(0, v - 90) * 2)
        img = Image.composite(Image.new("RGB", (w, h), (150, 150, 156)), img, mist)
    img = Image.blend(img, k.gradient_map(k.clouds(rng, w, h, scales=(8, 4, 2)), [(0, (0, 0, 0)), (255, (255, 255, 255))]), 0.06)
    d = ImageDraw.Draw(img)
    pos = chapter_positions(act, w, h)
    route = [pos[n] for n in sorted(pos)]
    d.line(route, fill=(120, 60, 30), width=3)
    for n, (x, y) in sorted(pos.items()):
        done = n <= chapter
        d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=(250, 230, 120) if done else (140, 130, 120), outline=(60, 30, 20), width=2)
        name = world.CHAPTER[n][1]
        label, fnt = f"{n}.{name}", k.font(12, "jp")
        right = x + 9 + d.textlength(label, font=fnt) < w - 4
        k.text_shadowed(d, (x + 9 if right else x - 9, y - 8), label, fnt, fill=(255, 255, 255) if done else (210, 210, 210),
                        anchor="la" if right else "ra")
    x, y = pos[chapter]
    d.ellipse((x - 16, y - 16, x + 16, y + 16), outline=(230, 30, 30), width=4)
    k.text_shadowed(d, (x, y - 30), "現在地", k.font(14, "jp"), fill=(255, 220, 220), anchor="mm")
    d.rectangle((10, 10, 250, 46), fill=(250, 244, 225), outline=(90, 60, 30), width=2)
    d.text((20, 28), f"タヴェロル全図　{world.ACT_TITLES[act].split('　')[0]}", font=k.font(16, "jp"), fill=(60, 40, 20), anchor="lm")
    img = k.grain(img, rng, grain)
    return k.caption(img, f"world map {'I' * act}  ch.{chapter:02d}", world.CHAPTER[chapter][1])


# ---- area maps ------------------------------------------------------------------------------------------

MAP_THEMES = {  # floor, wall, background
    "indoor": ((200, 190, 160), (70, 60, 50), (30, 26, 24)),
    "outdoor": ((150, 190, 110), (60, 100, 50), (90, 130, 80)),
    "town": ((220, 210, 180), (150, 70, 50), (120, 150, 90)),
    "cold": ((225, 235, 250), (90, 110, 150), (160, 180, 210)),
    "sand": ((235, 210, 150), (170, 120, 70), (210, 180, 120)),
}
THEME_OF = {"town": "town", "village": "town", "forest": "outdoor", "marsh": "outdoor", "garden": "outdoor",
            "lake": "outdoor", "coast": "town", "desert": "sand", "ice": "cold", "snow": "cold", "mountain": "outdoor",
            "bridge": "outdoor", "sky": "outdoor"}


def area_map(chapter, number, w=360, h=300, parchment=False):
    """A top-down area map: rooms and passages, the start, the treasure chests numbered as the page lists them."""
    kind = world.CHAPTER[chapter][2]
    floor, wall, back = MAP_THEMES[THEME_OF.get(kind, "indoor")]
    rng = k.rng_for("map", chapter, number)
    img = Image.new("RGB", (w, h), back)
    d = ImageDraw.Draw(img)
    theme = THEME_OF.get(kind, "indoor")
    for _ in range(90):  # what lies around the paths: trees, roofs, dunes, snow or rock
        x, y = rng.uniform(0, w), rng.uniform(24, h - 24)
        if theme == "outdoor":
            d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=k.mix(back, (20, 60, 20), 0.5))
        elif theme == "town":
            d.rectangle((x - 7, y - 5, x + 7, y + 5), fill=(170, 90, 70), outline=(110, 50, 40))
        elif theme == "sand":
            d.arc((x - 14, y - 4, x + 14, y + 8), 200, 340, fill=(190, 150, 90), width=2)
        elif theme == "cold":
            d.ellipse((x - 3, y - 3, x + 3, y + 3), fill=(245, 250, 255))
        else:
            d.polygon([(x - 5, y + 4), (x, y - 5), (x + 5, y + 4)], fill=(48, 42, 38))
    cols, rows, cell = 10, 7, 32
    ox, oy = (w - cols * cell) // 2, 30
    visited = {(rng.randrange(cols), rng.randrange(rows))}
    edges = []
    while len(visited) < cols * rows * 0.55:  # a random tree of cells
        a = rng.choice(sorted(visited))
        dx, dy = rng.choice(((1, 0), (-1, 0), (0, 1), (0, -1)))
        b = (a[0] + dx, a[1] + dy)
        if 0 <= b[0] < cols and 0 <= b[1] < rows and b not in visited:
            visited.add(b)
            edges.append((a, b))
    centre = lambda c: (ox + c[0] * cell + cell // 2, oy + c[1] * cell + cell // 2)
    for a, b in edges:
        d.line([centre(a), centre(b)], fill=wall, width=14)
    for a, b in edges:
        d.line([centre(a), centre(b)], fill=floor, width=8)
    cells = sorted(visited)
    rooms = rng.sample(cells, 5)
    for c in rooms:
        x, y = centre(c)
        d.rectangle((x - 12, y - 10, x + 12, y + 10), fill=floor, outline=wall, width=2)
    start, goal = cells[0], cells[-1]
    small = k.font(11, "jp")
    for c, label, colour in ((start, "入", (40, 90, 200)), (goal, "出", (200, 50, 40))):
        x, y = centre(c)
        d.ellipse((x - 8, y - 8, x + 8, y + 8), fill=colour)
        d.text((x, y), label, font=small, fill=(255, 255, 255), anchor="mm")
    chest_cells = rng.sample([c for c in cells if c not in (start, goal)], world.map_chests(chapter, number))
    for i, c in enumerate(chest_cells, 1):
        x, y = centre(c)
        d.rectangle((x - 7, y - 5, x + 7, y + 6), fill=(200, 150, 40), outline=(80, 50, 10))
        d.text((x + 9, y - 9), str(i), font=k.font(11, "latin"), fill=(255, 255, 255), stroke_width=2, stroke_fill=(0, 0, 0))
    d.rectangle((0, 0, w, 22), fill=(40, 40, 60))
    d.text((8, 11), f"map {number:02d}", font=k.font(13, "latin"), fill=(255, 230, 160), anchor="lm")
    d.text((w - 8, 11), f"第{chapter}章 {world.CHAPTER[chapter][1]}", font=k.font(12, "jp"), fill=(255, 255, 255), anchor="rm")
    d.text((8, h - 12), "入:入口  出:出口  数字:宝箱", font=small, fill=(255, 255, 255), anchor="lm",
           stroke_width=2, stroke_fill=(0, 0, 0))
    if parchment:  # the hand-drawn map of the forest, scanned from a notebook
        paper = k.gradient_map(k.clouds(rng, w, h, scales=(40, 20, 10, 5, 2)), [(0, (170, 140, 90)), (255, (250, 236, 200))])
        img = Image.blend(img, paper, 0.45).filter(ImageFilter.SMOOTH)
        return k.grain(img, rng, 14)
    return img
