"""Packs frames into sheet pages, writes the property lists and the encrypted archives."""

import struct
import zlib

from PIL import Image

from draw import png_bytes

MAX_PAGE = 2048
DELTA = 0x9E3779B9


def xxtea_encrypt(words, key):
    n = len(words)
    if n < 2:
        return words
    v = list(words)
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    M = 0xFFFFFFFF
    for _ in range(rounds):
        total = (total + DELTA) & M
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            mx = ((((z >> 5) ^ (y << 2) & M) + ((y >> 3) ^ (z << 4) & M)) & M) ^ \
                 (((total ^ y) + (key[(p & 3) ^ e] ^ z)) & M)
            v[p] = (v[p] + mx) & M
            z = v[p]
    return v


def encode_archive(png, key):
    """Header "SSTA", version 1, PNG size, zlib size, then the XXTEA-encrypted padded stream."""
    stream = zlib.compress(png, 9)
    padded = stream + b"\0" * ((-len(stream)) % 4)
    if len(padded) < 8:
        padded += b"\0" * (8 - len(padded))
    words = list(struct.unpack("<%dI" % (len(padded) // 4), padded))
    enc = xxtea_encrypt(words, key)
    return b"SSTA" + struct.pack("<III", 1, len(png), len(stream)) + struct.pack("<%dI" % len(enc), *enc)


def trim(img):
    """Answers (trimmed image, left, top) with a one-pixel margin kept."""
    box = img.getbbox()
    if box is None:
        return img.crop((0, 0, 1, 1)), 0, 0
    l, t, r, b = box
    l, t = max(0, l - 1), max(0, t - 1)
    r, b = min(img.width, r + 1), min(img.height, b + 1)
    return img.crop((l, t, r, b)), l, t


def pack(frames, pad=2):
    """Shelf packing, tallest first; answers (page size, {name: (x, y, rotated)}).

    Frames wider than tall by a lot are stored rotated to fill shelves better.
    """
    items = []
    for name, img in frames.items():
        w, h = img.size
        rot = w > 2 * h and 200 < w <= 720
        items.append((name, (h, w) if rot else (w, h), rot))
    items.sort(key=lambda it: (-it[1][1], -it[1][0], it[0]))
    for width in (256, 512, 1024, 2048):
        x = y = shelf = 0
        places = {}
        ok = True
        for name, (w, h), rot in items:
            if w + pad > width:
                ok = False
                break
            if x + w + pad > width:
                x, y, shelf = 0, y + shelf, 0
            places[name] = (x + pad, y + pad, rot)
            x += w + pad
            shelf = max(shelf, h + pad)
        height = y + shelf + pad
        if ok and height <= width:
            pw, ph = width, 1
            while ph < height:
                ph *= 2
            return (pw, ph), places
    raise ValueError("sheet does not fit one 2048 x 2048 page")


def plist_frames(entries, texture, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "<key>frames</key>", "<dict>"]
    for name in sorted(entries):
        x, y, w, h, rot, ox, oy, sw, sh, cl, ct = entries[name]
        fw, fh = (h, w) if rot else (w, h)
        out += ["<key>%s</key>" % name, "<dict>",
                "<key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
                "<key>offset</key><string>{%g,%g}</string>" % (ox, oy),
                "<key>rotated</key><%s/>" % ("true" if rot else "false"),
                "<key>sourceColorRect</key><string>{{%d,%d},{%d,%d}}</string>" % (cl, ct, w, h),
                "<key>sourceSize</key><string>{%d,%d}</string>" % (sw, sh), "</dict>"]
    out += ["</dict>", "<key>metadata</key>", "<dict>",
            "<key>format</key><integer>2</integer>",
            "<key>size</key><string>{%d,%d}</string>" % size,
            "<key>textureFileName</key><string>%s</string>" % texture, "</dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


def build_sheet(out, name, frames, key, preview_dir):
    """Writes TP/<name>.plist and TP/<name>.sst; frames maps frame name -> RGBA image."""
    trimmed = {}
    info = {}
    for fname, img in frames.items():
        t, l, top = trim(img)
        trimmed[fname] = t
        info[fname] = (img.size, l, top)
    size, places = pack(trimmed)
    page = Image.new("RGBA", size, (0, 0, 0, 0))
    entries = {}
    for fname, img in trimmed.items():
        x, y, rot = places[fname]
        (sw, sh), l, top = info[fname]
        w, h = img.size
        # Stored turned 90 degrees clockwise.
        page.paste(img.transpose(Image.ROTATE_270) if rot else img, (x, y))
        ox = (l + w / 2.0) - sw / 2.0
        oy = sh / 2.0 - (top + h / 2.0)
        entries[fname] = (x, y, w, h, rot, ox, oy, sw, sh, l, top)
    png = png_bytes(page)
    out.write_text("TP/%s.plist" % name, plist_frames(entries, "%s.sst" % name, size))
    out.write_bytes("TP/%s.sst" % name, encode_archive(png, key))
    out.add_frames("TP/%s.plist" % name, list(frames))
    if preview_dir:
        sheet = Image.new("RGBA", size, (70, 70, 90, 255))
        sheet.alpha_composite(page)
        sheet.save("%s/sheet_%s.png" % (preview_dir, name))
    return page
