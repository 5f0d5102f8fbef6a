"""The game's pictures: heroes, weapons, bullets, obstacles, interface frames, backgrounds."""

import math
import random

from draw import Canvas, shade, col

HERO_LOOKS = {  # shirt, hair/hat, trousers, hat kind
    1001: ("red", "brown", "navy", "cap"),
    1002: ("blue", "yellow", "dark", "spiky"),
    1003: ("green", "dark", "brown", "band"),
    1004: ("purple", "red", "navy", "beret"),
    1005: ("orange", "dark", "teal", "bun"),
    1006: ("pink", "gold", "purple", "bow"),
}
# Hand positions as fractions of the body frame (x from the left, y from the bottom);
# the shooters' code mounts the weapon there.
MOUNTS = {"smallgun": (0.66, 0.42), "biggun": (0.58, 0.36), "nogun": (0.72, 0.62)}
BODY_W, BODY_H = 150, 190
WEAPON_COLORS = ["steel", "teal", "navy", "orange", "brown", "red", "pink", "sky", "purple",
                 "gold", "grey", "blue"]


def hero_body(hid, kind, frame):
    shirt, hair, pants, hat = HERO_LOOKS[hid]
    c = Canvas(BODY_W, BODY_H)
    ph = (frame - 1) / 6.0 * 2 * math.pi
    bob = abs(math.sin(ph)) * 4
    cx = 70
    # legs swing opposite to each other
    for side, sgn in ((-1, 1), (1, -1)):
        swing = math.sin(ph) * 14 * sgn
        hx, hy = cx + side * 14, 128 - bob
        c.line(hx, hy, hx + swing, 176, 20, "ink")
        c.line(hx, hy, hx + swing, 174, 12, pants)
        c.ellipse(hx + swing + 4, 178, 13, 7, "dark", lw=4)
    # torso
    c.rrect(cx - 32, 84 - bob, 64, 56, 18, shirt)
    c.rrect(cx - 32, 84 - bob, 64, 16, 8, shade(shirt, 0.25), lw=0)
    # back arm
    c.line(cx - 24, 96 - bob, cx - 34 + math.sin(ph) * 6, 128 - bob, 14, "ink")
    c.line(cx - 24, 96 - bob, cx - 34 + math.sin(ph) * 6, 128 - bob, 7, shade(shirt, -0.15))
    # head
    hy = 52 - bob
    c.circle(cx, hy, 34, "skin")
    c.circle(cx + 12, hy - 2, 5, "ink", lw=0)
    c.circle(cx - 6, hy - 2, 5, "ink", lw=0)
    c.circle(cx + 13.5, hy - 3.5, 1.8, "white", lw=0)
    c.circle(cx - 4.5, hy - 3.5, 1.8, "white", lw=0)
    c.ellipse(cx + 20, hy + 10, 6, 4, "pink", lw=0, alpha=0.7)
    c.cr.new_path()
    c.cr.arc(cx + 4, hy + 10, 8, 0.2, math.pi - 0.2)
    c.fill_stroke(None, lw=3.5)
    if hat == "cap":
        c.poly([(cx - 34, hy - 8), (cx - 30, hy - 34), (cx + 20, hy - 38), (cx + 34, hy - 12)], hair)
        c.poly([(cx + 20, hy - 14), (cx + 56, hy - 10), (cx + 34, hy - 4)], shade(hair, -0.2))
    elif hat == "spiky":
        c.poly([(cx - 34, hy - 4), (cx - 28, hy - 44), (cx - 12, hy - 28), (cx, hy - 50),
                (cx + 12, hy - 28), (cx + 28, hy - 42), (cx + 34, hy - 6)], hair)
    elif hat == "band":
        c.cr.new_path()
        c.cr.arc(cx, hy, 35, math.pi, 2 * math.pi)
        c.fill_stroke(hair)
        c.rrect(cx - 36, hy - 14, 72, 10, 4, "red", lw=3)
    elif hat == "beret":
        c.ellipse(cx - 4, hy - 30, 38, 14, hair)
        c.circle(cx - 4, hy - 44, 5, hair, lw=3)
    elif hat == "bun":
        c.circle(cx - 18, hy - 36, 14, hair)
        c.cr.new_path()
        c.cr.arc(cx, hy, 35, math.pi, 2 * math.pi)
        c.fill_stroke(hair)
    else:
        c.cr.new_path()
        c.cr.arc(cx, hy, 35, math.pi * 1.05, 2 * math.pi)
        c.fill_stroke(hair)
        c.poly([(cx + 6, hy - 38), (cx + 30, hy - 52), (cx + 30, hy - 26)], "red", lw=4)
        c.poly([(cx + 6, hy - 38), (cx - 18, hy - 52), (cx - 18, hy - 26)], "red", lw=4)
    # front arm reaching the weapon mount
    mx, my = MOUNTS[kind]
    px, py = mx * BODY_W, BODY_H - my * BODY_H
    sx, sy = cx + 20, 98 - bob
    c.line(sx, sy, px, py, 16, "ink")
    c.line(sx, sy, px, py, 8, shade(shirt, -0.1))
    c.circle(px, py, 9, "skin", lw=4)
    return c.image()


def weapon_sprite(hid, wid, wtype, tier):
    """A gun standing upright (grip at the bottom, muzzle at the top) or a thrown item."""
    color = WEAPON_COLORS[tier % len(WEAPON_COLORS)]
    if wtype == 0:
        c = Canvas(72, 72)
        if tier % 3 == 0:
            c.star(36, 36, 30, 13, 4, color, lw=4)
        elif tier % 3 == 1:
            c.poly([(10, 60), (36, 8), (62, 60), (36, 44)], color, lw=4)
        else:
            c.circle(36, 36, 28, color, lw=4)
            c.circle(36, 36, 10, "white", lw=3)
        c.circle(36, 36, 5, "ink", lw=0)
        return c.image()
    big = wtype == 2
    w, h = (64, 150) if big else (44, 112)
    c = Canvas(w, h)
    bw = w * 0.42
    c.rrect(w / 2 - bw / 2, 6, bw, h * 0.62, 8, color, lw=4)
    c.rrect(w / 2 - bw / 2 - 4, 4, bw + 8, 14, 5, shade(color, -0.3), lw=4)
    c.rrect(6, h * 0.55, w - 12, h * 0.25, 10, shade(color, -0.2), lw=4)
    c.rrect(w / 2 - 9, h * 0.74, 18, h * 0.24, 6, "brown", lw=4)
    if big:
        c.circle(w / 2, h * 0.45, 9, "yellow", lw=3)
    c.line(w / 2 - bw / 4, 22, w / 2 - bw / 4, h * 0.5, 3, "white", alpha=0.5)
    return c.image()


def bullet_sprite(tier, wtype):
    color = ["yellow", "teal", "orange", "pink", "brown", "red", "sky", "white", "blue",
             "orange", "grey", "purple"][tier % 12]
    if wtype == 0:
        c = Canvas(56, 56)
        if tier % 3 == 0:
            c.star(28, 28, 24, 10, 4, color, lw=4)
        elif tier % 3 == 1:
            c.poly([(6, 48), (28, 6), (50, 48), (28, 36)], color, lw=4)
        else:
            c.circle(28, 28, 22, color, lw=4)
            c.star(28, 28, 12, 5, 6, "white", lw=0)
        return c.image()
    c = Canvas(30, 64)
    c.ellipse(15, 34, 11, 27, shade(color, 0.4), lw=4)
    c.ellipse(15, 28, 6, 16, "white", lw=0, alpha=0.8)
    return c.image()


def hit_frame(tier, i):
    c = Canvas(120, 120)
    k = i / 4.0
    color = ["yellow", "teal", "orange", "pink", "brown", "red", "sky", "white", "blue",
             "orange", "grey", "purple"][tier % 12]
    c.star(60, 60, 20 + 36 * k, 8 + 16 * k, 8, color, lw=4, alpha=1.0 - 0.6 * k, rot=i * 11)
    c.circle(60, 60, 10 + 10 * k, "white", lw=0, alpha=1.0 - 0.7 * k)
    return c.image()


OBSTACLE_LOOKS = {1: ("balloon", "red"), 2: ("cloud", "white"), 3: ("bat", "purple"),
                  4: ("ufo", "teal"), 5: ("kite", "yellow"), 6: ("bee", "orange")}


def obstacle_frame(oid, stage, frame, hit=False):
    kind, color = OBSTACLE_LOOKS[oid]
    c = Canvas(170, 130)
    flap = 8 if frame == 2 else -4
    body = shade(color, -0.12 * (stage - 1))
    stroke = "white" if hit else "ink"
    if hit:
        body = shade(body, 0.55)
    if kind == "balloon":
        c.line(85, 100, 80 + flap / 2, 128, 3, stroke)
        c.ellipse(85, 56, 42, 50, body, stroke=stroke)
        c.ellipse(70, 38, 10, 16, "white", lw=0, alpha=0.5)
    elif kind == "cloud":
        for x, y, r in ((50, 72, 30), (85, 58, 40), (122, 72, 30)):
            c.circle(x, y + flap / 3, r, body, stroke=stroke)
        c.rrect(28, 66 + flap / 3, 116, 36, 18, body, lw=0)
    elif kind == "bat":
        c.poly([(85, 60), (20, 30 + flap * 2), (30, 80), (55, 70), (85, 95)], shade(body, -0.2), stroke=stroke)
        c.poly([(85, 60), (150, 30 + flap * 2), (140, 80), (115, 70), (85, 95)], shade(body, -0.2), stroke=stroke)
        c.circle(85, 70, 28, body, stroke=stroke)
    elif kind == "ufo":
        c.ellipse(85, 52, 28, 26, "sky", stroke=stroke, alpha=0.9)
        c.ellipse(85, 76, 70, 22, body, stroke=stroke)
        for i in range(4):
            c.circle(40 + i * 30, 80, 5, "yellow" if (i + frame) % 2 else "white", lw=2)
    elif kind == "kite":
        c.poly([(85, 8), (140, 60), (85, 112), (30, 60)], body, stroke=stroke)
        c.line(85, 8, 85, 112, 3, stroke)
        c.line(30, 60, 140, 60, 3, stroke)
        c.line(85, 112, 70 + flap, 128, 3, stroke)
    else:
        c.ellipse(70, 40 + flap, 22, 14, "white", lw=4, alpha=0.8)
        c.ellipse(100, 40 + flap, 22, 14, "white", lw=4, alpha=0.8)
        c.ellipse(85, 76, 46, 32, body, stroke=stroke)
        for x in (72, 92):
            c.rrect(x, 48, 9, 58, 4, "ink", lw=0)
    if kind != "kite":
        c.circle(100, 62 if kind != "ufo" else 50, 6, "ink", lw=0)
        c.circle(74, 62 if kind != "ufo" else 50, 6, "ink", lw=0)
    # damage marks grow with the stage
    rnd = random.Random(oid * 10 + stage)
    for _ in range((stage - 1) * 3):
        x, y = rnd.uniform(40, 130), rnd.uniform(40, 100)
        c.poly([(x, y), (x + 10, y + 6), (x + 4, y + 12), (x + 14, y + 20)], None, lw=3, close=False)
    if stage == 3:
        c.circle(45, 30, 8, "grey", lw=0, alpha=0.7)
        c.circle(30, 18, 5, "grey", lw=0, alpha=0.5)
    return c.image()


def coin_icon(size, diamond=False):
    c = Canvas(size, size)
    s = size
    if diamond:
        c.poly([(s * .2, s * .38), (s * .35, s * .15), (s * .65, s * .15), (s * .8, s * .38), (s * .5, s * .88)],
               "diamond", lw=s * 0.06)
        c.poly([(s * .35, s * .15), (s * .5, s * .38), (s * .65, s * .15)], "white", lw=0, alpha=0.5)
    else:
        c.circle(s / 2, s / 2, s * 0.44, "gold", lw=s * 0.06)
        c.circle(s / 2, s / 2, s * 0.3, "gold_dark", lw=0, alpha=0.5)
        c.text("$", s / 2, s / 2, s * 0.45, fill="yellow", lw=s * 0.03)
    return c.image()


def panel(w, h, color="cream", border="orange", radius=40):
    c = Canvas(w, h)
    c.rrect(6, 6, w - 12, h - 12, radius, border, lw=8)
    c.rrect(26, 26, w - 52, h - 52, radius * 0.7, color, lw=4)
    return c


def button(w, h, color, label, sub=None, icon=None, grey=False, label_y=0.5):
    c = Canvas(w, h)
    base = "grey" if grey else color
    c.rrect(5, 10, w - 10, h - 15, h * 0.3, shade(base, -0.35), lw=5)
    c.rrect(5, 5, w - 10, h - 18, h * 0.3, base, lw=5)
    c.gloss(5, 5, w - 10, h - 18, h * 0.3)
    tx = w / 2
    if icon is not None:
        ic = icon(int(h * 0.5))
        c.cr.set_source_surface(to_surface(ic), 18, h * 0.2)
        c.cr.paint()
        tx = w / 2 + h * 0.22
    if label:
        c.fit_text(label, tx, (h - 13) * label_y + 5, w - 40 - (h * 0.5 if icon else 0), h * 0.36)
    if sub:
        c.fit_text(sub, w / 2, h * 0.78, w - 40, h * 0.2)
    return c.image()


def to_surface(img):
    import cairo
    data = bytearray()
    r, g, b, a = img.split()
    # cairo wants premultiplied BGRA
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            R, G, B, A = px[x, y]
            data += bytes((B * A // 255, G * A // 255, R * A // 255, A))
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, img.width)
    assert stride == img.width * 4
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, img.width, img.height, stride)


def title(w, h, text, color="red"):
    c = Canvas(w, h)
    c.poly([(0, h * 0.3), (w * 0.12, h * 0.5), (0, h * 0.85), (w * 0.2, h * 0.85), (w * 0.2, h * 0.3)],
           shade(color, -0.3), lw=5)
    c.poly([(w, h * 0.3), (w * 0.88, h * 0.5), (w, h * 0.85), (w * 0.8, h * 0.85), (w * 0.8, h * 0.3)],
           shade(color, -0.3), lw=5)
    c.rrect(w * 0.1, 6, w * 0.8, h * 0.72, 22, color, lw=6)
    c.gloss(w * 0.1, 6, w * 0.8, h * 0.72, 22)
    c.fit_text(text, w / 2, h * 0.39, w * 0.72, h * 0.42, lw=8)
    return c.image()


def icon_tile(w, h, color, draw_fn, locked=False):
    c = Canvas(w, h)
    c.rrect(5, 5, w - 10, h - 10, 22, "grey" if locked else color, lw=5)
    c.gloss(5, 5, w - 10, h - 10, 22)
    if draw_fn:
        draw_fn(c)
    return c.image()


def background(index):
    """A 1242 x 2208 stage backdrop: sky gradient, hills, ground strip."""
    import cairo
    skies = [((0.55, 0.82, 1.0), (0.85, 0.95, 1.0)), ((1.0, 0.72, 0.55), (1.0, 0.9, 0.75)),
             ((0.42, 0.45, 0.80), (0.75, 0.70, 0.95)), ((0.55, 0.90, 0.85), (0.90, 1.0, 0.90)),
             ((0.25, 0.25, 0.45), (0.55, 0.45, 0.70))]
    hills = ["green", "orange", "purple", "teal", "navy"]
    top, bottom = skies[index % 5]
    c = Canvas(1242, 2208)
    g = cairo.LinearGradient(0, 0, 0, 2208)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    c.cr.rectangle(0, 0, 1242, 2208)
    c.cr.set_source(g)
    c.cr.fill()
    rnd = random.Random(index)
    for _ in range(7):
        x, y = rnd.uniform(0, 1242), rnd.uniform(150, 1200)
        for dx, r in ((0, 60), (70, 80), (150, 55)):
            c.circle(x + dx, y, r, "white", lw=0, alpha=0.55)
    for layer, (base, amp, k) in enumerate(((1600, 120, -0.15), (1750, 90, 0.0))):
        pts = [(0, 2208)]
        for i in range(0, 1243, 40):
            pts.append((i, base + amp * math.sin(i / 230.0 + index + layer * 2)))
        pts.append((1242, 2208))
        c.poly(pts, shade(hills[index % 5], k), lw=6)
    c.rrect(-20, 1960, 1282, 300, 0, shade(hills[index % 5], -0.35), lw=6)
    return c.image()
