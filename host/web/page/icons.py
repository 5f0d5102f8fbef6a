#!/usr/bin/python3
"""Draws the page's icons (the installed game's icon) in the art's own style, beside this file:
icon-192.png and icon-512.png (the orange tile of the logo with its star) and icon-maskable.png
(the same on a full square, its content inside the middle 80 % that every mask keeps).

Usage: host/web/page/icons.py   (deterministic; the PNGs are committed)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "assetgen"))

from draw import Canvas, png_bytes  # noqa: E402

SIZE = 512


def tile(c, x, y, w, radius, lw):
    """The logo's button: orange, outlined, glossed, a big S and the star at its corner."""
    c.rrect(x, y, w, w, radius, "orange", lw=lw)
    c.gloss(x, y, w, w, radius)
    c.text("S", x + w / 2, y + w * 0.55, w * 0.78, lw=lw * 1.4)
    c.star(x + w * 0.83, y + w * 0.17, w * 0.16, w * 0.07, 5, "yellow", lw=lw * 0.8)


def plain():
    c = Canvas(SIZE, SIZE)
    tile(c, 24, 24, SIZE - 48, 96, 14)
    return c.image()


def maskable():
    c = Canvas(SIZE, SIZE)
    c.rrect(0, 0, SIZE, SIZE, 0, "orange", lw=0)
    # What a mask keeps for sure: the circle of 40 % of the size around the middle.
    mid = SIZE / 2
    c.ellipse(mid, mid - SIZE * 0.2, SIZE * 0.3, SIZE * 0.1, "white", lw=0, alpha=0.28)
    c.text("S", mid, mid + SIZE * 0.02, SIZE * 0.6, lw=20)
    c.star(mid + SIZE * 0.21, mid - SIZE * 0.21, SIZE * 0.09, SIZE * 0.04, 5, "yellow", lw=10)
    return c.image()


def main():
    big = plain()
    outputs = {
        "icon-512.png": big,
        "icon-192.png": big.resize((192, 192), resample=1),  # Lanczos
        "icon-maskable.png": maskable(),
    }
    for name, image in outputs.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png_bytes(image))
    print("icons: %s" % ", ".join(sorted(outputs)))


if __name__ == "__main__":
    main()
