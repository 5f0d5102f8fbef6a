"""Skeletons (3.8 JSON layout), their .atlas and page PNG, built from drawn parts."""

import json
import math

from PIL import Image

import art
import sheets
from draw import Canvas, png_bytes, shade

EASE = {"curve": 0.25, "c2": 0.1, "c3": 0.25, "c4": 1.0}  # bezier ease-out


class Skeleton:
    def __init__(self, name):
        self.name = name
        self.bones = [{"name": "root"}]
        self.slots = []
        self.images = {}
        self.attachments = {}
        self.events = {}
        self.animations = {}

    def bone(self, name, parent="root", x=0, y=0, rotation=0, length=0):
        b = {"name": name, "parent": parent, "x": x, "y": y}
        if rotation:
            b["rotation"] = rotation
        if length:
            b["length"] = length
        self.bones.append(b)

    def part(self, slot, bone, image, x=0, y=0, attachment=None):
        """A slot on bone showing image (a PIL image), its centre at (x, y) of the bone."""
        key = attachment or slot
        self.slots.append({"name": slot, "bone": bone, "attachment": key})
        self.images[key] = image
        self.attachments.setdefault(slot, {})[key] = {
            "x": x, "y": y, "width": image.width, "height": image.height}

    def anim(self, name, bones=None, events=None, slots=None):
        a = {}
        if bones:
            a["bones"] = bones
        if events:
            a["events"] = events
        if slots:
            a["slots"] = slots
        self.animations[name] = a

    def write(self, out, preview):
        frames = {k: v for k, v in self.images.items()}
        write_atlas(out, self.name, frames, "")
        # The half set's page: the same regions at half the pixels, each whole (not trimmed), so
        # that the attachments keep their corners exactly.
        write_atlas(out, self.name, {k: sheets.half_image(v) for k, v in frames.items()}, sheets.HALF)
        doc = {
            "skeleton": {"hash": self.name, "spine": "3.8.99", "x": -200, "y": -200, "width": 400,
                         "height": 400, "images": "./", "audio": ""},
            "bones": self.bones,
            "slots": self.slots,
            "skins": [{"name": "default", "attachments": self.attachments}],
            "events": self.events,
            "animations": self.animations,
        }
        out.write_text("%s.json" % self.name, json.dumps(doc, indent=1, sort_keys=True) + "\n")
        if preview:
            pose_strips(self, doc, preview)


def write_atlas(out, name, frames, folder):
    """Packs the skeleton's images into its page; writes FOLDER<name>.atlas and .png."""
    size, places = sheets.pack(frames)
    page = Image.new("RGBA", size, (0, 0, 0, 0))
    lines = ["", "%s.png" % name, "size: %d,%d" % size, "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for key in sorted(frames):
        img = frames[key]
        x, y, rot = places[key]
        # Atlas regions turn 90 degrees counter-clockwise when rotated.
        page.paste(img.transpose(Image.ROTATE_90) if rot else img, (x, y))
        w, h = img.size
        lines += [key, "  rotate: %s" % ("true" if rot else "false"), "  xy: %d, %d" % (x, y),
                  "  size: %d, %d" % (w, h), "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    out.write_text("%s%s.atlas" % (folder, name), "\n".join(lines) + "\n")
    out.write_bytes("%s%s.png" % (folder, name), png_bytes(page))


def rot(*keys):
    """Rotate timeline from (time, angle[, curve]) tuples."""
    out = []
    for k in keys:
        d = {"time": k[0], "angle": k[1]}
        if len(k) > 2:
            d.update(k[2])
        out.append(d)
    return {"rotate": out}


def xy(kind, *keys):
    out = []
    for k in keys:
        d = {"time": k[0], "x": k[1], "y": k[2]}
        if len(k) > 3:
            d.update(k[3])
        out.append(d)
    return {kind: out}


def merge(*tls):
    d = {}
    for t in tls:
        d.update(t)
    return d


# ---------------------------------------------------------------- parts

def blob(w, h, color, eyes=True, mouth=True, horns=0, spots=0, seed=0):
    c = Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, color, lw=6)
    c.ellipse(w / 2, h * 0.62, w * 0.3, h * 0.22, shade(color, 0.3), lw=0)
    for i in range(spots):
        a = i * 2.4 + seed
        c.circle(w / 2 + math.cos(a) * w * 0.3, h / 2 + math.sin(a) * h * 0.25, w * 0.05, shade(color, -0.25), lw=0)
    if eyes:
        for dx in (-0.16, 0.16):
            c.circle(w / 2 + dx * w, h * 0.42, w * 0.09, "white", lw=4)
            c.circle(w / 2 + dx * w + 3, h * 0.43, w * 0.045, "ink", lw=0)
    if mouth:
        c.cr.new_path()
        c.cr.arc(w / 2, h * 0.55, w * 0.13, 0.3, math.pi - 0.3)
        c.fill_stroke("red", lw=5)
    return c.image()


def limb(w, h, color):
    c = Canvas(w, h)
    c.rrect(4, 4, w - 8, h - 8, min(w, h) / 2 - 4, color, lw=5)
    return c.image()


def horn(w, h, color):
    c = Canvas(w, h)
    c.poly([(6, h - 4), (w / 2, 4), (w - 6, h - 4)], color, lw=5)
    return c.image()


MONSTER_COLORS = ["green", "purple", "orange", "teal", "pink", "blue", "yellow", "red", "brown", "navy"]


def monster(eid):
    i = eid - 2001
    color = MONSTER_COLORS[i]
    big = 1.35 if eid == 2010 else 1.0
    s = Skeleton(str(eid))
    bw, bh = int((230 + (i % 3) * 30) * big), int((200 + (i % 4) * 20) * big)
    s.bone("body", "root", 0, 0)
    s.bone("head", "body", 0, bh * 0.1)
    s.bone("armL", "body", -bw * 0.45, 0, 0)
    s.bone("armR", "body", bw * 0.45, 0, 0)
    s.part("armL", "armL", limb(40, int(bh * 0.45), shade(color, -0.2)), 0, -bh * 0.15)
    s.part("armR", "armR", limb(40, int(bh * 0.45), shade(color, -0.2)), 0, -bh * 0.15)
    if i % 2 == 0:
        s.part("hornL", "head", horn(50, 70, "cream"), -bw * 0.25, bh * 0.45)
        s.part("hornR", "head", horn(50, 70, "cream"), bw * 0.25, bh * 0.45)
    s.part("body", "head", blob(bw, bh, color, spots=i % 4 + 1, seed=i), 0, 0)
    s.anim("daiji", {"body": merge(xy("scale", (0, 1, 1), (0.5, 1.04, 0.96, EASE), (1.0, 1, 1))),
                     "armL": rot((0, 0), (0.5, 12, EASE), (1.0, 0)),
                     "armR": rot((0, 0), (0.5, -12, EASE), (1.0, 0))})
    s.anim("hit", {"head": merge(rot((0, 0), (0.08, -10), (0.2, 8), (0.3, 0)),
                                 xy("scale", (0, 1, 1), (0.08, 0.88, 1.1), (0.3, 1, 1))),
                   "armL": rot((0, 0), (0.1, 40), (0.3, 0)), "armR": rot((0, 0), (0.1, -40), (0.3, 0))})
    s.anim("lose", {"body": xy("translate", (0, 0, 0), (0.3, 0, 30, EASE), (0.6, 0, 0)),
                    "armL": rot((0, 0), (0.3, 150, EASE), (0.6, 0)),
                    "armR": rot((0, 0), (0.3, -150, EASE), (0.6, 0))})
    return s


def coin_skel():
    s = Skeleton("goldDrop")
    s.bone("coin")
    s.part("coin", "coin", art.coin_icon(56))
    s.anim("rotate", {"coin": xy("scale", (0, 1, 1), (0.2, 0.1, 1), (0.4, 1, 1))})
    return s


def winner_skel():
    s = Skeleton("Winner")
    s.bone("burst")
    s.bone("ring", "burst")
    c = Canvas(420, 420)
    c.star(210, 210, 200, 90, 12, "yellow", lw=6)
    c.star(210, 210, 120, 60, 12, "white", lw=0)
    s.part("burst", "burst", c.image())
    c = Canvas(300, 300)
    c.circle(150, 150, 140, None, lw=16, stroke="orange")
    s.part("ring", "ring", c.image())
    s.events["boom"] = {}
    s.anim("winner", {"burst": merge(xy("scale", (0, 0.1, 0.1), (0.5, 1.2, 1.2, EASE), (0.9, 0.2, 0.2)),
                                     rot((0, 0), (0.9, -120))),
                      "ring": xy("scale", (0, 0.2, 0.2), (0.45, 0.6, 0.6), (0.6, 2.0, 2.0, EASE), (0.9, 2.4, 2.4))},
           events=[{"time": 0.5, "name": "boom"}],
           slots={"ring": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.9, "color": "ffffff00"}]}})
    return s


def dog_skel():
    s = Skeleton("win_boss_stay")
    # The model stands at the screen's origin: this puts the dog in the bottom-right corner, on the
    # ground under the shooters' feet and clear of the ammo bar on the left.
    s.bone("dog", "root", 1085, 150)
    s.bone("head", "dog", 40, 60)
    s.bone("tail", "dog", -70, 10)
    s.part("tail", "tail", limb(24, 80, "brown"), 0, 30)
    s.part("body", "dog", blob(170, 110, "brown", eyes=False, mouth=False), 0, 0)
    s.part("head", "head", blob(120, 110, shade("brown", 0.2)), 0, 0)
    s.anim("stay", {"tail": rot((0, -20), (0.3, 20, EASE), (0.6, -20)),
                    "head": rot((0, 0), (0.6, 5), (1.2, 0))})
    s.anim("boss", {"dog": xy("translate", (0, 0, 0), (0.15, 0, 40), (0.3, 0, 0), (0.45, 0, 40), (0.6, 0, 0)),
                    "head": rot((0, 0), (0.15, 15), (0.45, -15), (0.6, 0))})
    s.anim("win", {"dog": merge(xy("translate", (0, 0, 0), (0.3, 0, 80, EASE), (0.6, 0, 0)),
                                rot((0, 0), (0.6, 360))),
                   "tail": rot((0, -30), (0.15, 30), (0.3, -30), (0.45, 30), (0.6, -30))})
    for name, sgn in (("boom_left", 1), ("boom_right", -1)):
        s.anim(name, {"head": rot((0, 0), (0.2, 25 * sgn, EASE), (0.5, 0)),
                      "dog": xy("scale", (0, 1, 1), (0.2, 1.15, 0.9), (0.5, 1, 1))})
    return s


# The bird stands at the screen's top-right corner; its flights cross the screen in the band between
# the enemy and the stage's gold counter, entering and leaving just past the right edge, so
# the loop's jump back to the start is never seen. (time, x, y) keys, x and y from that corner.
BIRD_FLIGHTS = {
    "1": [(0, 120, -560), (2.5, -420, -450), (5.0, -980, -640), (6.2, -1360, -540), (7.4, -980, -440),
          (10.0, -420, -620), (12.0, 120, -500)],
    "2": [(0, 120, -460), (3.0, -560, -660), (5.6, -1360, -480), (8.2, -700, -730), (10.0, -200, -520),
          (12.0, 120, -460)],
    "3": [(0, 120, -700), (2.0, -300, -480), (4.0, -700, -720), (6.0, -1100, -470), (7.0, -1360, -620),
          (9.0, -760, -440), (12.0, 120, -700)],
}
FLAP = 0.3


def bird_skel():
    s = Skeleton("niao")
    s.bone("bird")
    s.bone("wingL", "bird", -20, 20)
    s.bone("wingR", "bird", 20, 20)
    s.bone("frame", "bird", -90, -70)
    # The touch area's lower-left corner follows this slot's region.
    c = Canvas(180, 140)
    c.rrect(2, 2, 176, 136, 20, "white", lw=0, alpha=0.01)
    s.part("birdframe", "frame", c.image(), 90, 70)
    s.part("wingL", "wingL", limb(40, 90, "sky"), 0, 40)
    s.part("body", "bird", blob(130, 100, "yellow"), 0, 0)
    s.part("wingR", "wingR", limb(40, 90, "sky"), 0, 40)
    c = Canvas(70, 70)
    c.poly([(8, 8), (62, 20), (35, 62)], "diamond", lw=5)
    s.part("gem", "bird", c.image(), 0, -70)
    for name, path in BIRD_FLIGHTS.items():
        duration = path[-1][0]
        beats = int(round(duration / FLAP))
        # The wings beat for the whole flight, not just its first beat.
        wing = lambda sign: rot(*[(k * FLAP / 2, sign * 50 if k % 2 else 0) for k in range(2 * beats + 1)])
        s.anim(name, {"bird": xy("translate", *path), "wingL": wing(1), "wingR": wing(-1)})
    return s


# Wheel sectors, counter-clockwise from the top pointer: (multiplier, slot).
WHEEL = [(2, 1), (5, 1), (2, 2), (10, 1), (2, 3), (5, 2), (2, 4), (2, 5)]


def wheel_skel():
    s = Skeleton("zhuanpan")
    s.bone("wheel")
    s.bone("pointer", "root", 0, 330)
    c = Canvas(640, 640)
    colors = {2: "sky", 5: "orange", 10: "red"}
    for k, (m, _) in enumerate(WHEEL):
        # sector k centred k x 45 degrees counter-clockwise from the top (y down in the image)
        a0 = math.radians(-90 - k * 45 - 22.5)
        a1 = math.radians(-90 - k * 45 + 22.5)
        c.cr.new_path()
        c.cr.move_to(320, 320)
        c.cr.arc(320, 320, 300, a0, a1)
        c.cr.close_path()
        c.fill_stroke(colors[m], lw=6)
        am = math.radians(-90 - k * 45)
        c.text("x%d" % m, 320 + 210 * math.cos(am), 320 + 210 * math.sin(am), 60)
    c.circle(320, 320, 300, None, lw=14, stroke="gold_dark")
    c.circle(320, 320, 40, "gold", lw=6)
    s.part("wheel", "wheel", c.image())
    c = Canvas(80, 100)
    c.poly([(6, 6), (74, 6), (40, 94)], "red", lw=6)
    s.part("pointer", "pointer", c.image())
    for k, (m, slot) in enumerate(WHEEL):
        end = -(4 * 360 + k * 45)
        # Turning clockwise by k x 45 brings sector k under the pointer.
        s.anim("to%d_%d" % (m, slot), {"wheel": rot((0, 0, EASE), (3.0, end))})
    return s


def person_skel(name, anim, shirt, hair):
    s = Skeleton(name)
    s.bone("body")
    s.bone("head", "body", 0, 130)
    s.bone("arm", "body", 60, 60)
    s.part("body", "body", limb(150, 200, shirt), 0, 40)
    c = Canvas(150, 150)
    c.circle(75, 80, 64, "skin", lw=6)
    c.cr.new_path()
    c.cr.arc(75, 80, 66, math.pi, 2 * math.pi)
    c.fill_stroke(hair, lw=6)
    for dx in (-22, 22):
        c.circle(75 + dx, 86, 7, "ink", lw=0)
        c.circle(75 + dx, 104, 14, "white", lw=4, alpha=0.4)
    c.cr.new_path()
    c.cr.arc(75, 108, 14, 0.3, math.pi - 0.3)
    c.fill_stroke(None, lw=5)
    s.part("head", "head", c.image(), 0, 20)
    s.part("arm", "arm", limb(40, 120, shade(shirt, -0.2)), 0, 40)
    s.anim(anim, {"arm": rot((0, 0), (0.4, 60, EASE), (0.8, 0)),
                  "head": rot((0, -5), (0.4, 5, EASE), (0.8, -5)),
                  "body": xy("scale", (0, 1, 1), (0.4, 1.03, 0.97), (0.8, 1, 1))})
    return s


def glow_skel():
    s = Skeleton("ui_meiri_guang")
    s.bone("glow")
    # The unlock notice shows it at scale 2 behind each icon: 150 across keeps the rays (330 across
    # at the animation's largest) inside the notice's box and under its title.
    n = 150
    r = n / 2
    c = Canvas(n, n)
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        c.poly([(r, r), (r + r * math.cos(a), r + r * math.sin(a)),
                (r + r * math.cos(b), r + r * math.sin(b))], "yellow", lw=0, alpha=0.6)
    c.circle(r, r, r * 0.4, "white", lw=0, alpha=0.5)
    s.part("glow", "glow", c.image())
    s.anim("ui_meiri_guang", {"glow": merge(rot((0, 0), (1.0, -180), (2.0, -360)),
                                            xy("scale", (0, 1, 1), (1.0, 1.1, 1.1, EASE), (2.0, 1, 1)))})
    return s


def all_skeletons():
    yield coin_skel()
    yield glow_skel()
    yield wheel_skel()
    for eid in range(2001, 2011):
        yield monster(eid)
    yield person_skel("nainai", "shouji", "pink", "grey")
    yield winner_skel()
    yield dog_skel()
    yield person_skel("yeye", "zhuangdan", "teal", "white")
    yield bird_skel()


# ---------------------------------------------------------------- previews

def _sample(keys, t, fields, default):
    if not keys:
        return default
    if t <= keys[0].get("time", 0):
        return tuple(keys[0].get(f, d) for f, d in zip(fields, default))
    for a, b in zip(keys, keys[1:]):
        ta, tb = a.get("time", 0), b.get("time", 0)
        if ta <= t <= tb:
            k = 0 if tb == ta else (t - ta) / (tb - ta)
            return tuple(a.get(f, d) + (b.get(f, d) - a.get(f, d)) * k for f, d in zip(fields, default))
    return tuple(keys[-1].get(f, d) for f, d in zip(fields, default))


def pose(skel, anim, t):
    """Bone world matrices (a, b, c, d, x, y) at time t, curves taken as linear."""
    tl = skel.animations.get(anim, {}).get("bones", {})
    world = {}
    for b in skel.bones:
        bt = tl.get(b["name"], {})
        r = b.get("rotation", 0) + _sample(bt.get("rotate"), t, ("angle",), (0,))[0]
        tx, ty = _sample(bt.get("translate"), t, ("x", "y"), (0, 0))
        sx, sy = _sample(bt.get("scale"), t, ("x", "y"), (1, 1))
        x, y = b.get("x", 0) + tx, b.get("y", 0) + ty
        ca, sa = math.cos(math.radians(r)), math.sin(math.radians(r))
        la, lb, lc, ld = ca * sx, -sa * sy, sa * sx, ca * sy
        p = world.get(b.get("parent"))
        if p is None:
            world[b["name"]] = (la, lb, lc, ld, x, y)
        else:
            pa, pb, pc, pd, px, py = p
            world[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                pa * x + pb * y + px, pc * x + pd * y + py)
    return world


def pose_strips(skel, doc, preview):
    for anim in skel.animations:
        dur = 0.0
        for bt in skel.animations[anim].get("bones", {}).values():
            for keys in bt.values():
                dur = max(dur, max(k.get("time", 0) for k in keys))
        n = 6
        cell = 440
        strip = Image.new("RGBA", (cell * n, cell), (60, 64, 84, 255))
        for i in range(n):
            t = dur * i / (n - 1) if dur else 0
            world = pose(skel, anim, t)
            for slot in skel.slots:
                key = slot["attachment"]
                att = skel.attachments[slot["name"]][key]
                img = skel.images[key]
                a, b, c, d, wx, wy = world[slot["bone"]]
                # world position of the attachment centre
                cx = a * att["x"] + b * att["y"] + wx
                cy = c * att["x"] + d * att["y"] + wy
                sx = math.hypot(a, c)
                sy = math.hypot(b, d)
                ang = math.degrees(math.atan2(c, a))
                im = img.resize((max(1, int(img.width * sx)), max(1, int(img.height * sy))))
                im = im.rotate(ang, expand=True)
                k = 0.6
                im = im.resize((max(1, int(im.width * k)), max(1, int(im.height * k))))
                px = int(cell * i + cell / 2 + cx * k - im.width / 2)
                py = int(cell * 0.6 - cy * k - im.height / 2)
                strip.alpha_composite(im, (max(0, px), max(0, py)) if px >= 0 and py >= 0 else (0, 0)) \
                    if px >= 0 and py >= 0 and px + im.width <= strip.width and py + im.height <= strip.height \
                    else None
        strip.save("%s/pose_%s_%s.png" % (preview, skel.name, anim))
