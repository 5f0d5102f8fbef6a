"""Bitmap font, font file, particle effects and synthesised sounds."""

import base64
import gzip
import io
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

from PIL import Image, ImageDraw, ImageFont

from draw import png_bytes

FONT_DIR = "/usr/share/fonts/truetype/quicksand"
FONT_FILE = os.path.join(FONT_DIR, "Quicksand-Bold.ttf")
LICENCE = "/usr/share/doc/fonts-quicksand/copyright"


def bitmap_font(out, preview):
    """art_0.fnt: printable ASCII in a rounded face, white with a dark outline."""
    size, stroke = 64, 5
    font = ImageFont.truetype(FONT_FILE, size)
    ascent, descent = font.getmetrics()
    line_h = ascent + descent + 2 * stroke
    page_w, page_h = 1024, 512
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(page)
    x, y = 2, 2
    chars = []
    for code in range(32, 127):
        ch = chr(code)
        l, t, r, b = font.getbbox(ch, stroke_width=stroke)
        w, h = max(1, r - l), line_h
        adv = int(round(font.getlength(ch))) + 2
        if x + w + 2 > page_w:
            x, y = 2, y + line_h + 2
        if code != 32:
            draw.text((x - l, y), ch, font=font, fill=(255, 255, 255, 255), stroke_width=stroke,
                      stroke_fill=(43, 36, 64, 255))
        chars.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=0 xadvance=%d page=0 chnl=15"
                      % (code, x, y, w if code != 32 else 0, h if code != 32 else 0, l, adv))
        x += w + 2
    lines = ['info face="Quicksand Bold" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=2,2 outline=%d' % (size, stroke),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_h, ascent + stroke, page_w, page_h),
             'page id=0 file="art_0.png"', "chars count=%d" % len(chars)] + chars + ["kernings count=0"]
    out.write_text("art_0.fnt", "\n".join(lines) + "\n")
    out.write_bytes("art_0.png", png_bytes(page))
    shutil.copyfile(FONT_FILE, out.path("FZYHJW.ttf"))
    out.files.append("FZYHJW.ttf")
    with open(LICENCE) as f:
        text = f.read()
    out.write_text("FZYHJW.LICENSE.txt",
                   "FZYHJW.ttf is the Quicksand Bold typeface, shipped under this name.\n\n" + text)
    if preview:
        page.save(os.path.join(preview, "font_art_0.png"))


def dot_image(soft=True):
    """The particles' picture: a white dot, clear to its edge (so it samples alike in a sheet)."""
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    px = img.load()
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - 15.5, y - 15.5) / 15.5
            a = max(0.0, 1.0 - d) if soft else (1.0 if d < 0.9 else 0.0)
            px[x, y] = (255, 255, 255, int(255 * a))
    return img


# The dot as a frame of the bullets' sheet: trails drawn from it share their bullets' batches.
DOT_FRAME = "particle_dot.png"


def _dot_png(soft=True):
    return png_bytes(dot_image(soft))


def _gzip(data):
    buf = io.BytesIO()
    with gzip.GzipFile(fileobj=buf, mode="wb", mtime=0, filename="") as g:
        g.write(data)
    return buf.getvalue()


DOT = None


def particle(out, name, color, end_color, count=40, life=0.5, speed=300, size=40, end_size=8,
             angle=90, spread=180, gravity=(0, 0), duration=0.2, additive=True, radius_mode=False,
             frame=""):
    """A particle file; frame names a sheet frame to draw from, the embedded dot serving without it."""
    global DOT
    if DOT is None:
        DOT = base64.b64encode(_gzip(_dot_png())).decode()
    v = {
        "maxParticles": count, "duration": duration, "emitterType": 1 if radius_mode else 0,
        "angle": angle, "angleVariance": spread, "sourcePositionx": 0, "sourcePositiony": 0,
        "sourcePositionVariancex": 6, "sourcePositionVariancey": 6,
        "particleLifespan": life, "particleLifespanVariance": life * 0.3,
        "startParticleSize": size, "startParticleSizeVariance": size * 0.3,
        "finishParticleSize": end_size, "finishParticleSizeVariance": 0,
        "rotationStart": 0, "rotationStartVariance": 180, "rotationEnd": 0, "rotationEndVariance": 0,
        "startColorRed": color[0], "startColorGreen": color[1], "startColorBlue": color[2], "startColorAlpha": 1,
        "startColorVarianceRed": 0.05, "startColorVarianceGreen": 0.05, "startColorVarianceBlue": 0.05,
        "startColorVarianceAlpha": 0,
        "finishColorRed": end_color[0], "finishColorGreen": end_color[1], "finishColorBlue": end_color[2],
        "finishColorAlpha": 0, "finishColorVarianceRed": 0, "finishColorVarianceGreen": 0,
        "finishColorVarianceBlue": 0, "finishColorVarianceAlpha": 0,
        "blendFuncSource": 770, "blendFuncDestination": 1 if additive else 771,
        "gravityx": gravity[0], "gravityy": gravity[1], "speed": speed, "speedVariance": speed * 0.3,
        "radialAcceleration": 0, "radialAccelVariance": 0, "tangentialAcceleration": 0,
        "tangentialAccelVariance": 0, "rotationIsDir": 0,
        "maxRadius": 160, "maxRadiusVariance": 20, "minRadius": 0, "minRadiusVariance": 0,
        "rotatePerSecond": 180, "rotatePerSecondVariance": 30, "yCoordFlipped": 1,
    }
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k in sorted(v):
        val = v[k]
        tag = "integer" if isinstance(val, int) else "real"
        lines.append("<key>%s</key><%s>%s</%s>" % (k, tag, repr(val), tag))
    lines += ["<key>textureFileName</key><string>%s</string>" % frame,
              "<key>textureImageData</key><string>%s</string>" % DOT, "</dict>", "</plist>", ""]
    out.write_text(name, "\n".join(lines))


COLORS = [(1, .9, .3), (.3, .9, .9), (1, .6, .2), (1, .5, .7), (.8, .6, .4), (1, .3, .3), (.6, .85, 1),
          (1, 1, 1), (.4, .6, 1), (1, .55, .2), (.75, .75, .8), (.7, .45, 1)]


def particles(out, weapons, obstacle_ids):
    weapons = {int(k): v for k, v in weapons.items()}
    for tier, wid in enumerate(sorted(weapons)):
        c = COLORS[tier % len(COLORS)]
        particle(out, "effect/streak_%d.plist" % wid, c, c, count=30, life=0.25, speed=20, size=26,
                 end_size=4, spread=20, angle=270, duration=-1, frame=DOT_FRAME)
        effect = weapons[wid]["hitEffect"]
        if effect and effect[0] != 0:
            particle(out, effect[1][0], c, (1, 1, 1), count=30, life=0.35, speed=380, size=34)
            particle(out, effect[1][1], (1, 1, 1), c, count=12, life=0.25, speed=120, size=60, end_size=20)
    for oid in obstacle_ids:
        particle(out, "effect/%d_hit_effect.plist" % oid, (1, 1, 1), (.8, .8, .9), count=16, life=0.3,
                 speed=220, size=22, additive=False)
    particle(out, "effect/guangquan.plist", (1, .95, .5), (1, .6, .2), count=50, life=0.3, radius_mode=True,
             size=30, duration=0.3)
    for i, c in enumerate(((1, .85, .2), (1, 1, 1), (1, .6, .2)), 1):
        particle(out, "effect/qiandao_%d.plist" % i, c, c, count=40 + 10 * i, life=0.8, speed=260 + 60 * i,
                 gravity=(0, -400), size=30)
        particle(out, "effect/renwujiesuo_%d.plist" % i, c, (.5, .9, 1), count=30 + 10 * i, life=0.6,
                 speed=200 + 80 * i, size=36)
        particle(out, "effect/wuqishengji_%d.plist" % i, (.4, 1, .5), c, count=30 + 10 * i, life=0.7,
                 speed=160 + 60 * i, angle=90, spread=40, size=32, gravity=(0, 200))


RATE = 22050


def _wav(samples):
    buf = io.BytesIO()
    w = wave.open(buf, "wb")
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 30000)) for s in samples))
    w.close()
    return buf.getvalue()


def tone(dur, f0, f1=None, wave_kind="sine", attack=0.005, decay=None, noise=0.0, seed=1, vol=0.7):
    rnd = random.Random(seed)
    n = int(dur * RATE)
    f1 = f0 if f1 is None else f1
    out = []
    phase = 0.0
    decay = decay or dur
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (i / n)
        phase += 2 * math.pi * f / RATE
        if wave_kind == "sine":
            s = math.sin(phase)
        elif wave_kind == "square":
            s = 1.0 if math.sin(phase) > 0 else -1.0
        else:
            s = 2 * ((phase / (2 * math.pi)) % 1) - 1
        s = s * (1 - noise) + rnd.uniform(-1, 1) * noise
        env = min(1.0, t / attack) * math.exp(-t / decay * 3)
        out.append(s * env * vol)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def sounds(out, weapons):
    weapons = {int(k): v for k, v in weapons.items()}
    for tier, wid in enumerate(sorted(weapons)):
        wt = weapons[wid]["weaponType"]
        f = 900 - tier * 40
        if wt == 0:
            fire = tone(0.18, f * 0.6, f * 0.3, "sine", noise=0.5, seed=wid)
        elif wt == 1:
            fire = tone(0.12, f, f * 0.4, "square", noise=0.3, seed=wid, vol=0.5)
        else:
            fire = mix(tone(0.22, f * 0.4, 60, "saw", noise=0.5, seed=wid, vol=0.6),
                       tone(0.1, f, f * 0.5, "square", vol=0.3))
        out.write_bytes("sound/%d_fire.wav" % wid, _wav(fire))
        out.write_bytes("sound/%d_hit.wav" % wid, _wav(tone(0.12, 300 + tier * 30, 90, "sine", noise=0.6,
                                                            seed=wid + 7)))
    out.write_bytes("sound/buttonClick.wav", _wav(tone(0.06, 1200, 900, "sine")))
    out.write_bytes("sound/closePop.wav", _wav(tone(0.12, 700, 250, "sine")))
    out.write_bytes("sound/collection.wav", _wav(mix(tone(0.5, 660, 660), tone(0.5, 990, 990, vol=0.4),
                                                     [0] * 2205 + tone(0.4, 1320, 1320, vol=0.4))))
    out.write_bytes("sound/eatGold.wav", _wav(mix(tone(0.08, 1500, 1500, vol=0.5),
                                                  [0] * 1200 + tone(0.12, 2000, 2000, vol=0.5))))
    out.write_bytes("sound/enemyCry.wav", _wav(tone(0.6, 420, 180, "saw", noise=0.15, vol=0.5, seed=3)))
    out.write_bytes("sound/enemy_run.wav", _wav(mix(*[[0] * int(i * 0.09 * RATE) + tone(0.05, 160, 90, noise=0.5, seed=i)
                                                    for i in range(5)])))
    out.write_bytes("sound/obstacle_hitted.wav", _wav(tone(0.1, 220, 120, "square", noise=0.5, vol=0.4, seed=9)))
    clicks = []
    for i in range(24):
        gap = int((0.04 + i * 0.006) * RATE)
        clicks += tone(0.02, 1800, 1800, vol=0.4)[:gap] + [0] * max(0, gap - 441)
    out.write_bytes("sound/bigWheel.wav", _wav(clicks))
    music(out)


def music(out):
    """A 32 s loop: bass, chords and a little melody at 120 beats a minute, as MP3."""
    beat = 0.5
    chords = [(261.6, 329.6, 392.0), (220.0, 261.6, 329.6), (174.6, 220.0, 261.6), (196.0, 246.9, 293.7)]
    melody = [0, 2, 4, 2, 5, 4, 2, 0, 4, 5, 7, 5, 4, 2, 4, 0]
    scale = [523.3, 587.3, 659.3, 698.5, 784.0, 880.0, 987.8, 1046.5]
    n = int(32 * RATE)
    buf = [0.0] * n
    def add(start, samples):
        s0 = int(start * RATE)
        for i, v in enumerate(samples):
            if s0 + i < n:
                buf[s0 + i] += v
    notes = {}
    def note(f, dur, kind, vol):
        key = (round(f, 1), dur, kind, vol)
        if key not in notes:
            notes[key] = tone(dur, f, f, kind, attack=0.01, decay=dur * 1.5, vol=vol)
        return notes[key]
    for bar in range(16):
        ch = chords[bar % 4]
        t0 = bar * 4 * beat
        for b in range(4):
            add(t0 + b * beat, note(ch[0] / 2, beat, "sine", 0.35))
            for f in ch:
                add(t0 + b * beat + beat / 2, note(f, beat / 2, "sine", 0.08))
        for k in range(8):
            if (bar + k) % 3 != 2:
                add(t0 + k * beat / 2, note(scale[melody[(bar * 8 + k) % 16]], beat / 2, "square", 0.05))
    tmp = tempfile.mkdtemp()
    try:
        wav_path = os.path.join(tmp, "m.wav")
        with open(wav_path, "wb") as f:
            f.write(_wav(buf))
        mp3 = out.path("sound/state_main.mp3")
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "-t", "--noreplaygain", wav_path, mp3],
                       check=True)
        out.files.append("sound/state_main.mp3")
    finally:
        shutil.rmtree(tmp)
