"""Packs frames into sheet pages, writes the property lists and the encrypted archives."""

import math
import struct
import zlib

from PIL import Image

from draw import png_bytes

DELTA = 0x9E3779B9

# The set drawn on small surfaces: every picture at half the pixels per design point, in this
# folder beside the full set, read before it.
HALF = "half/"


def half_image(img):
    """The picture at half its size, each pixel the mean of four (premultiplied): an odd side gains a clear row or column first, so that every
    pixel keeps its place at exactly half the distance."""
    w, h = img.size
    if w % 2 or h % 2:
        even = Image.new("RGBA", (w + w % 2, h + h % 2), (0, 0, 0, 0))
        even.paste(img, (0, 0))
        img = even
    return img.resize((img.width // 2, img.height // 2), Image.BOX)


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


def _rotated(w, h):
    """Frames wider than tall by a lot are stored turned, to lie better beside the others."""
    return w > 2 * h and 200 < w <= 720


def _fits(items, width, height, pad, turn):
    """Places the items (name, (w, h), rotated) on a page by maximal rectangles, best short side
    first; answers {name: (x, y, rotated)} or None. Every frame keeps pad clear pixels around it,
    page edges included. With turn, long frames may also be stored turned."""
    free = [(pad, pad, width - pad, height - pad)]  # x, y, w, h
    places = {}
    for name, (w, h), rot in items:
        shapes = [(w, h, rot)]
        if turn and not rot and w > 2 * h:
            shapes.append((h, w, True))
        best = None
        for sw, sh, srot in shapes:
            fw, fh = sw + pad, sh + pad
            for fx, fy, frw, frh in free:
                if fw <= frw and fh <= frh:
                    score = (min(frw - fw, frh - fh), max(frw - fw, frh - fh), fy, fx)
                    if best is None or score < best[0]:
                        best = (score, fx, fy, fw, fh, srot)
        if best is None:
            return None
        _, x, y, fw, fh, rot = best
        places[name] = (x, y, rot)
        split = []
        for r in free:
            rx, ry, rw, rh = r
            if x >= rx + rw or x + fw <= rx or y >= ry + rh or y + fh <= ry:
                split.append(r)
                continue
            if x > rx:
                split.append((rx, ry, x - rx, rh))
            if x + fw < rx + rw:
                split.append((x + fw, ry, rx + rw - x - fw, rh))
            if y > ry:
                split.append((rx, ry, rw, y - ry))
            if y + fh < ry + rh:
                split.append((rx, y + fh, rw, ry + rh - y - fh))
        # Keep only the rectangles no other one contains.
        free = []
        for i, a in enumerate(split):
            inside = False
            for j, b in enumerate(split):
                if i != j and b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and \
                        a[1] + a[3] <= b[1] + b[3] and (a != b or j < i):
                    inside = True
                    break
            if not inside:
                free.append(a)
    return places


def pack(frames, pad=2):
    """Answers (page size, {name: (x, y, rotated)}) on the smallest page that holds the frames.

    Page widths are powers of two and heights multiples of 32 (a screen keeps the whole page in
    memory, so a page is cut to what it holds), the widest of those within a tenth of the least
    area; frames are placed by maximal rectangles, largest first, turned only as they always were
    unless no page holds them otherwise.
    """
    items = []
    for name, img in frames.items():
        w, h = img.size
        rot = _rotated(w, h)
        items.append((name, (h, w) if rot else (w, h), rot))
    items.sort(key=lambda it: (-max(it[1]), -it[1][0] * it[1][1], it[0]))
    area = sum((w + pad) * (h + pad) for _, (w, h), _ in items)
    for turn in (False, True):
        # The smallest page of each width; then the widest within a tenth of the smallest of all,
        # since wide pages compress better (long rows of clear pixels) for the download.
        fits = []
        for width in (2048, 1024, 512, 256):
            height = max(32, (area // width + 31) // 32 * 32)
            while height <= 2048:
                places = _fits(items, width, height, pad, turn)
                if places is not None:
                    fits.append(((width, height), places))
                    break
                height += 32
        if fits:
            least = min(w * h for (w, h), _ in fits)
            return next(fit for fit in fits if fit[0][0] * fit[0][1] <= least * 11 // 10)
    raise ValueError("sheet of %d frames (%d pixels with padding) does not fit one 2048 x 2048 page: %s" % (
        len(items), area, ", ".join("%s %dx%d" % (n, w, h) for n, (w, h), _ in items[:12])))


def plist_frames(entries, texture, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "<key>frames</key>", "<dict>"]
    for name in sorted(entries):
        x, y, w, h, rot, ox, oy, sw, sh, cl, ct = entries[name]
        fw, fh = (h, w) if rot else (w, h)
        out += ["<key>%s</key>" % name, "<dict>",
                "<key>frame</key><string>{{%g,%g},{%g,%g}}</string>" % (x, y, w, h),
                "<key>offset</key><string>{%g,%g}</string>" % (ox, oy),
                "<key>rotated</key><%s/>" % ("true" if rot else "false"),
                "<key>sourceColorRect</key><string>{{%g,%g},{%g,%g}}</string>" % (cl, ct, w, h),
                "<key>sourceSize</key><string>{%g,%g}</string>" % (sw, sh), "</dict>"]
    out += ["</dict>", "<key>metadata</key>", "<dict>",
            "<key>format</key><integer>2</integer>",
            "<key>size</key><string>{%d,%d}</string>" % size,
            "<key>textureFileName</key><string>%s</string>" % texture, "</dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


def build_sheet(out, name, frames, key, preview_dir):
    """Writes TP/<name>.plist and TP/<name>.sst, and their half set; frames maps frame name -> RGBA
    image."""
    page = _write_sheet(out, "", name, frames, key, preview_dir, 1)
    _write_sheet(out, HALF, name, frames, key, None, 2)
    return page


def _write_sheet(out, folder, name, frames, key, preview_dir, shrink):
    """One set's sheet. A frame shrunk by shrink keeps its sizes and offset in the design's points:
    it is trimmed as the full frame is, and its rectangle, sourceSize and offset are written in
    pixels of the page, halves included."""
    trimmed = {}
    info = {}
    for fname, img in frames.items():
        t, l, top = trim(img)
        if shrink == 1:
            trimmed[fname] = t
            info[fname] = (img.size, (l, top, t.width, t.height), (0, 0, 0))
            continue
        k = float(shrink)
        # The full frame's trimmed rectangle at the shrunk size, and the whole pixels around it.
        rl, rt, rw, rh = l / k, top / k, t.width / k, t.height / k
        cl, ct = int(math.floor(rl)), int(math.floor(rt))
        cr, cb = int(math.ceil(rl + rw)), int(math.ceil(rt + rh))
        trimmed[fname] = half_image(img).crop((cl, ct, cr, cb))
        info[fname] = ((img.width / k, img.height / k), (rl, rt, rw, rh), (rl - cl, rt - ct, cb - (rt + rh)))
    size, places = pack(trimmed)
    page = Image.new("RGBA", size, (0, 0, 0, 0))
    entries = {}
    for fname, img in trimmed.items():
        x, y, rot = places[fname]
        (sw, sh), (l, top, w, h), inset = info[fname]
        # Stored turned 90 degrees clockwise: the upright bottom margin is then on the left, the
        # left one on top.
        page.paste(img.transpose(Image.ROTATE_270) if rot else img, (x, y))
        dx, dy = (inset[2], inset[0]) if rot else (inset[0], inset[1])
        x, y = x + dx, y + dy
        ox = (l + w / 2.0) - sw / 2.0
        oy = sh / 2.0 - (top + h / 2.0)
        entries[fname] = (x, y, w, h, rot, ox, oy, sw, sh, l, top)
    png = png_bytes(page)
    out.write_text("%sTP/%s.plist" % (folder, name), plist_frames(entries, "%s.sst" % name, size))
    out.write_bytes("%sTP/%s.sst" % (folder, name), encode_archive(png, key))
    if not folder:
        out.add_frames("TP/%s.plist" % name, list(frames))
    if preview_dir:
        sheet = Image.new("RGBA", size, (70, 70, 90, 255))
        sheet.alpha_composite(page)
        sheet.save("%s/sheet_%s.png" % (preview_dir, name))
    return page
