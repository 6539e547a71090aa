#!/usr/bin/env python3
"""Draws Quorvid's own images into resources/*.png.

Only the standard library is used: shapes are tested per sub-pixel (a grid
of samples in every pixel gives smooth edges) and the result is written as
a plain PNG with zlib. The output is byte-for-byte the same on every run,
so the committed PNGs can be checked by running this again.

Usage: scripts/make-images.py [output folder, default resources/]
"""

import math
import os
import struct
import sys
import zlib


# ---------------------------------------------------------------- PNG output

def write_png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a)) if alpha else bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


# ---------------------------------------------------------------- shapes
# A shape is a function (x, y) -> bool in the drawing's own units; a paint
# is a colour or a function (x, y) -> colour.

def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def vertical_gradient(top, bottom, y0, y1):
    def paint(_x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return paint


class Canvas:
    """RGBA canvas in float; layers are drawn with 'over' compositing."""

    def __init__(self, width, height, units_w, units_h, samples=4):
        self.width = width
        self.height = height
        self.sx = units_w / width
        self.sy = units_h / height
        self.samples = samples
        self.rgba = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def fill(self, shape, paint, opacity=1.0):
        n = self.samples
        for py in range(self.height):
            row = self.rgba[py]
            for px in range(self.width):
                hits = 0
                cr = cg = cb = 0.0
                for j in range(n):
                    y = (py + (j + 0.5) / n) * self.sy
                    for i in range(n):
                        x = (px + (i + 0.5) / n) * self.sx
                        if shape(x, y):
                            hits += 1
                            c = paint(x, y) if callable(paint) else paint
                            cr += c[0]
                            cg += c[1]
                            cb += c[2]
                if not hits:
                    continue
                a = hits / (n * n) * opacity
                src = (cr / hits, cg / hits, cb / hits)
                dr, dg, db, da = row[px]
                out_a = a + da * (1 - a)
                mix = [(s * a + d * da * (1 - a)) / out_a for s, d in zip(src, (dr, dg, db))]
                row[px] = (mix[0], mix[1], mix[2], out_a)

    def pixels(self):
        return [[(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row]
                for row in self.rgba]


# ---------------------------------------------------------------- pictures

def draw_program_icon(size):
    """A strip of film with a play sign: drawn on a 32-unit grid, so that
    at 32 x 32 the edges fall on whole pixels."""
    c = Canvas(size, size, 32, 32, samples=4 if size <= 64 else 2)
    body = rounded_rect(1, 4, 31, 28, 3)
    holes = []
    for x in (3, 9, 15, 21, 27):
        holes.append(rounded_rect(x, 6, x + 2, 9, 0.5))
        holes.append(rounded_rect(x, 23, x + 2, 26, 0.5))
    c.fill(minus(body, *holes), vertical_gradient((46, 52, 68), (22, 25, 34), 4, 28))
    window = rounded_rect(3, 11, 29, 21, 1.2)
    c.fill(window, vertical_gradient((84, 128, 214), (34, 58, 136), 11, 21))
    play = polygon([(13, 12), (13, 20), (20.5, 16)])
    c.fill(play, vertical_gradient((255, 214, 64), (255, 150, 0), 12, 20))
    return c


def draw_about_back(width, height):
    top = (51, 72, 135)
    bottom = (0, 15, 56)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour + (255,)] * width)
    return rows


def draw_maker_logo():
    """Brindlecot Software: a small cottage under a striped (brindled) roof,
    inside a ring, in the blue of the About box's maker texts."""
    w, h = 60, 62
    c = Canvas(w, h, w, h, samples=4)
    cx, cy = 30, 31
    ring = minus(circle(cx, cy, 29), circle(cx, cy, 26.5))
    c.fill(circle(cx, cy, 26.5), vertical_gradient((22, 44, 104), (4, 20, 66), 4, 58))
    c.fill(ring, vertical_gradient((80, 170, 255), (0, 110, 230), 2, 60))

    roof = polygon([(30, 11), (50, 29), (46, 29), (30, 15.5), (14, 29), (10, 29)])
    walls = minus(polygon([(16, 27.5), (30, 15.5), (44, 27.5), (44, 48), (16, 48)]),
                  rounded_rect(26, 36, 34, 48.5, 1.0),   # door
                  rounded_rect(19, 31, 24, 36, 0.6),     # windows
                  rounded_rect(36, 31, 41, 36, 0.6))

    def brindle(x, y):
        # Wavy diagonal stripes, the brindled coat the name speaks of.
        s = math.sin((x + y) * 0.55 + math.sin(y * 0.35) * 1.6)
        return (250, 196, 92) if s > -0.25 else (196, 120, 44)

    c.fill(walls, brindle)
    c.fill(roof, (240, 244, 252))
    c.fill(rounded_rect(37, 15, 41, 24, 0.5), (240, 244, 252))  # chimney
    c.fill(rounded_rect(12, 48, 48, 50.5, 1.0), (240, 244, 252))  # ground line
    return c


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    os.makedirs(out_dir, exist_ok=True)

    def save(name, width, height, pixels, alpha=True):
        write_png(os.path.join(out_dir, name + ".png"), width, height, pixels, alpha)

    icon = draw_program_icon(32).pixels()
    save("programicon", 32, 32, icon)
    save("programiconbmp", 32, 32, icon)
    for size in (48, 64, 128, 256):
        save("programicon_%d" % size, size, size, draw_program_icon(size).pixels())
    save("aboutback", 33, 211, draw_about_back(33, 211), alpha=False)
    save("makerlogo", 60, 62, draw_maker_logo().pixels())


if __name__ == "__main__":
    main()
