#!/usr/bin/env python3
"""Draws the gallery's pictures into gallery/pictures/: glyph strips, image-list
strips, background pictures, an image form's tile, icons and two JPEG
pictures.

Every picture is drawn from formulas with hard edges (no blending), so that
its transparent colour, magenta, never bleeds into its edges; running the
script again reproduces the files byte for byte. The JPEG pictures are saved
by ImageMagick's convert, as a designer's image program saves them.

    python3 scripts/make_gallery_pictures.py
"""

import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_artwork import encode_bmp, encode_icon  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "gallery", "pictures")

KEY = (255, 0, 255)  # transparent: the bottom-left pixel of every strip
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)

# The state pictures of a glyph strip: up, disabled, down, held down.
UP = (40, 90, 220)
DOWN = (240, 140, 20)
HELD = (40, 170, 60)

# The image lists' looks: normal, hot, pressed, disabled.
LOOKS = {"Images": (40, 90, 220), "HotImages": (240, 140, 20),
         "DownImages": (40, 170, 60), "DisabledImages": (150, 150, 150)}


# --------------------------------------------------------------------------
# Shapes: functions of (u, v) in -1..1 (the picture's square) -> inside?


def disk(u, v):
    return u * u + v * v <= 0.8


def house(u, v):
    roof = v <= -0.05 and abs(u) <= 0.95 + v and v >= -0.95
    body = -0.05 < v <= 0.85 and abs(u) <= 0.62
    door = 0.3 < v and abs(u) <= 0.18
    return (roof or body) and not door


def star(u, v):
    a = math.atan2(v, u) + math.pi / 2
    r = math.hypot(u, v)
    # Five points: the radius swings between 0.45 and 0.98 with the angle.
    k = abs(((a * 5 / (2 * math.pi)) % 1.0) - 0.5) * 2
    return r <= 0.45 + 0.53 * k


def arrow(u, v):
    head = u >= 0.05 and abs(v) <= 0.9 - (u - 0.05) * 1.0 and u <= 0.95
    shaft = -0.9 <= u < 0.1 and abs(v) <= 0.3
    return head or shaft


SYMBOLS = [house, star, disk, arrow]


def picture(size, shape, fill, ring=None):
    """Rows of (r, g, b): the shape in fill with a black outline, on KEY.
    With ring, the shape's inner edge gets a second outline in that colour."""
    inside = [[shape((x + 0.5) * 2 / size - 1, (y + 0.5) * 2 / size - 1) for x in range(size)]
              for y in range(size)]

    def at(x, y):
        return 0 <= x < size and 0 <= y < size and inside[y][x]

    def edge(x, y, d):
        return any(not at(x + dx, y + dy) for dx in range(-d, d + 1) for dy in range(-d, d + 1)
                   if abs(dx) + abs(dy) == d)

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if not inside[y][x]:
                row.append(KEY)
            elif edge(x, y, 1):
                row.append(BLACK)
            elif ring and edge(x, y, 2):
                row.append(ring)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def side_by_side(pictures):
    return [sum((p[y] for p in pictures), []) for y in range(len(pictures[0]))]


def state_strip(count):
    """The first count state pictures of a 16 x 16 glyph: a disk in each
    state's colour; the disabled one grey with a white ring, as such
    pictures are drawn, so that it shows in the system's colours."""
    looks = [picture(16, disk, UP), picture(16, disk, GREY, WHITE), picture(16, disk, DOWN),
             picture(16, disk, HELD)]
    return side_by_side(looks[:count])


def background(width, height, top, bottom):
    """A vertical gradient with a lighter top line and a darker bottom line."""
    rows = []
    for y in range(height):
        t = y / (height - 1)
        c = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))
        if y == 0:
            c = tuple(min(255, v + 40) for v in c)
        elif y == height - 1:
            c = tuple(max(0, v - 40) for v in c)
        rows.append([c] * width)
    return rows


def tile(size):
    """A seamless lattice of thin diagonal lines on a warm paper colour: the
    picture of the gallery's image form, repeated behind its group."""
    paper, line = (236, 228, 208), (206, 190, 156)
    return [[line if (x + y) % 8 == 0 or (x - y) % 8 == 0 else paper for x in range(size)]
            for y in range(size)]


def icon(size):
    """A sun: a yellow disk with an orange rim and rays, transparent around."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) * 2 / size - 1
            v = (y + 0.5) * 2 / size - 1
            r = math.hypot(u, v)
            a = math.atan2(v, u)
            if r <= 0.45:
                row.append((255, 215, 0, 255))
            elif r <= 0.55:
                row.append((230, 120, 0, 255))
            elif r <= 0.95 and math.cos(8 * a) > 0.55:
                row.append((240, 160, 0, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


# The JPEG pictures' colours: a landscape and a sunset over the sea.
SKY, SUN, HILL = (70, 130, 210), (250, 205, 50), (60, 150, 70)
DUSK, GLOW, SEA = (240, 130, 40), (255, 225, 130), (30, 50, 110)


def landscape(width, height):
    """Sky with a sun at the top right and a green hill along the bottom."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            hill = height * 0.62 + height * 0.1 * math.sin(x * 2 * math.pi / width)
            if y >= hill:
                row.append(HILL)
            elif math.hypot(x - width * 0.75, y - height * 0.28) <= height * 0.16:
                row.append(SUN)
            else:
                row.append(SKY)
        rows.append(row)
    return rows


def sunset(width, height):
    """An orange sky over a dark sea, the sun half set on the horizon."""
    return [[GLOW if y < height // 2 and math.hypot(x - width / 2, y - height / 2) <= height * 0.2
             else DUSK if y < height // 2 else SEA for x in range(width)] for y in range(height)]


def jpeg(rows):
    """The picture saved as a JPEG file by ImageMagick."""
    return subprocess.run(["convert", "bmp:-", "-strip", "-quality", "90", "jpg:-"],
                          input=encode_bmp(rows), stdout=subprocess.PIPE, check=True).stdout


def pictures():
    out = {}
    for n in (1, 2, 3, 4):
        out["States%d.bmp" % n] = encode_bmp(state_strip(n))
    out["Big40.bmp"] = encode_bmp(picture(40, star, (220, 40, 40)))
    for name, colour in LOOKS.items():
        out[name + "16.bmp"] = encode_bmp(side_by_side([picture(16, s, colour) for s in SYMBOLS]))
    out["Images32.bmp"] = encode_bmp(side_by_side([picture(32, s, LOOKS["Images"])
                                                   for s in SYMBOLS]))
    out["Background.bmp"] = encode_bmp(background(100, 26, (200, 225, 250), (120, 160, 210)))
    out["DownBackground.bmp"] = encode_bmp(background(100, 26, (120, 160, 210), (60, 100, 160)))
    out["Tile.bmp"] = encode_bmp(tile(24))
    out["Icon16.ico"] = encode_icon([icon(16)])
    out["Icon32.ico"] = encode_icon([icon(32)])
    out["Photo.jpg"] = jpeg(landscape(64, 40))
    out["Sunset.jpg"] = jpeg(sunset(64, 40))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in sorted(pictures().items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print(os.path.relpath(os.path.join(OUT, name), ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
