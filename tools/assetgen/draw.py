"""Flat vector drawing helpers on pycairo: one palette, dark outlines, soft highlights."""

import io
import math

import cairo
from PIL import Image

INK = (0.17, 0.14, 0.25)
PALETTE = {
    "ink": INK, "white": (1, 1, 1), "cream": (1.0, 0.96, 0.86), "gold": (1.0, 0.78, 0.18),
    "gold_dark": (0.88, 0.55, 0.10), "red": (0.93, 0.30, 0.33), "orange": (0.98, 0.58, 0.22),
    "yellow": (1.0, 0.88, 0.30), "green": (0.45, 0.80, 0.35), "teal": (0.22, 0.72, 0.70),
    "blue": (0.30, 0.56, 0.93), "navy": (0.20, 0.27, 0.55), "purple": (0.60, 0.40, 0.85),
    "pink": (0.98, 0.55, 0.70), "brown": (0.60, 0.40, 0.25), "grey": (0.62, 0.64, 0.70),
    "dark": (0.30, 0.28, 0.38), "skin": (1.0, 0.82, 0.66), "sky": (0.56, 0.83, 1.0),
    "diamond": (0.40, 0.85, 1.0), "steel": (0.72, 0.76, 0.82),
}
FONT = "Quicksand"


def col(name_or_rgb):
    return PALETTE[name_or_rgb] if isinstance(name_or_rgb, str) else name_or_rgb


def shade(rgb, k):
    rgb = col(rgb)
    if k >= 0:
        return tuple(c + (1 - c) * k for c in rgb)
    return tuple(c * (1 + k) for c in rgb)


class Canvas:
    """A transparent surface of w x h pixels with y down."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.cr = cairo.Context(self.surface)
        self.cr.set_line_join(cairo.LINE_JOIN_ROUND)
        self.cr.set_line_cap(cairo.LINE_CAP_ROUND)

    def fill_stroke(self, fill, lw=5, stroke=INK, alpha=1.0):
        cr = self.cr
        if fill is not None:
            cr.set_source_rgba(*col(fill), alpha)
            if lw > 0:
                cr.fill_preserve()
            else:
                cr.fill()
        if lw > 0:
            cr.set_source_rgba(*col(stroke), alpha)
            cr.set_line_width(lw)
            cr.stroke()

    def circle(self, x, y, r, fill, lw=5, stroke=INK, alpha=1.0):
        self.cr.new_path()
        self.cr.arc(x, y, r, 0, 2 * math.pi)
        self.fill_stroke(fill, lw, stroke, alpha)

    def ellipse(self, x, y, rx, ry, fill, lw=5, stroke=INK, alpha=1.0):
        cr = self.cr
        cr.save()
        cr.translate(x, y)
        cr.scale(max(rx, 0.01), max(ry, 0.01))
        cr.new_path()
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        self.fill_stroke(fill, lw, stroke, alpha)

    def rrect(self, x, y, w, h, r, fill, lw=5, stroke=INK, alpha=1.0):
        cr = self.cr
        r = min(r, w / 2, h / 2)
        cr.new_path()
        cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
        cr.close_path()
        self.fill_stroke(fill, lw, stroke, alpha)

    def poly(self, pts, fill, lw=5, stroke=INK, alpha=1.0, close=True):
        cr = self.cr
        cr.new_path()
        cr.move_to(*pts[0])
        for p in pts[1:]:
            cr.line_to(*p)
        if close:
            cr.close_path()
        self.fill_stroke(fill, lw, stroke, alpha)

    def line(self, x0, y0, x1, y1, lw, color=INK, alpha=1.0):
        cr = self.cr
        cr.new_path()
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.set_source_rgba(*col(color), alpha)
        cr.set_line_width(lw)
        cr.stroke()

    def star(self, x, y, r_out, r_in, n, fill, lw=5, rot=-90, stroke=INK, alpha=1.0):
        pts = []
        for i in range(2 * n):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180.0 / n)
            pts.append((x + r * math.cos(a), y + r * math.sin(a)))
        self.poly(pts, fill, lw, stroke, alpha)

    def text(self, s, x, y, size, fill="white", lw=6, stroke=INK, bold=True, anchor="c"):
        cr = self.cr
        cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                            cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        cr.set_font_size(size)
        ext = cr.text_extents(s)
        if anchor == "c":
            tx = x - ext.width / 2 - ext.x_bearing
        elif anchor == "l":
            tx = x - ext.x_bearing
        else:
            tx = x - ext.width - ext.x_bearing
        ty = y - ext.height / 2 - ext.y_bearing
        cr.new_path()
        cr.move_to(tx, ty)
        cr.text_path(s)
        if lw > 0:
            cr.set_source_rgb(*col(stroke))
            cr.set_line_width(lw)
            cr.stroke_preserve()
        cr.set_source_rgb(*col(fill))
        cr.fill()

    def fit_text(self, s, x, y, max_w, size, **kw):
        cr = self.cr
        cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        while size > 10:
            cr.set_font_size(size)
            if cr.text_extents(s).width <= max_w:
                break
            size -= 2
        self.text(s, x, y, size, **kw)

    def gloss(self, x, y, w, h, r):
        """A soft top highlight that gives panels and buttons their sheen."""
        self.rrect(x + w * 0.08, y + h * 0.08, w * 0.84, h * 0.32, r * 0.6, "white", lw=0, alpha=0.28)

    def image(self):
        buf = io.BytesIO()
        self.surface.write_to_png(buf)
        buf.seek(0)
        img = Image.open(buf)
        img.load()
        return img.convert("RGBA")


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True)
    return buf.getvalue()
