#!/usr/bin/env python3
"""Draws the launcher artwork: resources/background.bmp and resources/AutoRun.ico,
and the second demo's picture, medium/halcyon/Halcyon.png: a night sky with
no light panels painted in, for buttons with faces of their own.

Everything is computed from formulas (no random numbers, no external images),
so running the script again reproduces every file byte for byte.

    python3 scripts/make_artwork.py           # regenerate, then verify
    python3 scripts/make_artwork.py --check   # only verify the files on disk
    python3 scripts/make_artwork.py --double FILE
        # the background at twice its size (840 x 630), for displays at a high
        # scale: `brand --picture FILE` stores it beside the normal one
"""

import argparse
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BACKGROUND = os.path.join(ROOT, "resources", "background.bmp")
ICON = os.path.join(ROOT, "resources", "AutoRun.ico")
HALCYON = os.path.join(ROOT, "medium", "halcyon", "Halcyon.png")

# The picture is 315 rows tall but the window stretches it to 318, so layout
# rectangles are kept in window pixels and converted when drawing.
W, H = 420, 315
WINDOW_H = 318
PELS_PER_METRE = 2834  # 72 dpi
ICON_SIZES = (48, 32, 16)

# Inclusive window-pixel rectangles (x0, y0, x1, y1).
# Light panels: the button captions are black and drawn straight on the picture.
INSTALL_PANEL = (174, 201, 368, 232)
EXIT_PANEL = (328, 279, 399, 301)
# White text sits here, so these must stay dark.
TEXT_AREAS = {
    "welcome": (10, 66, 300, 86),
    "links": (10, 245, 260, 287),
    "copyright": (10, 285, 260, 303),
    "version": (330, 3, 415, 22),
}

# 4x4 ordered-dither thresholds; hides 8-bit steps in the long gradients.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def pic_y(y_win):
    return y_win * H / WINDOW_H


# --------------------------------------------------------------------------
# Small geometry helpers. Distances are signed: negative inside a shape.


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smoothstep(e0, e1, v):
    t = clamp01((v - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return (lerp(c0[0], c1[0], t), lerp(c0[1], c1[1], t), lerp(c0[2], c1[2], t))


def sd_round_rect(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def coverage(d, pixel):
    """Anti-aliased coverage of a shape whose signed distance is d, where
    `pixel` is the size of one output pixel in the same units."""
    return clamp01(0.5 - d / pixel)


def over(dst, src, a):
    """Composite colour src with alpha a over dst (straight alpha)."""
    if a <= 0.0:
        return dst
    if a >= 1.0:
        return src
    return mix(dst, src, a)


# --------------------------------------------------------------------------
# Logo mark: three curved vanes turning around a hub, on a rounded badge.
# Shared by the background and the icon so they always match.

BADGE_TOP = (34, 196, 206)
BADGE_BOTTOM = (18, 78, 168)
VANE = (250, 253, 255)


def _vane_distance(u, v):
    best = 1e9
    for k in range(3):
        ang = k * 2.0 * math.pi / 3.0
        ca, sa = math.cos(ang), math.sin(ang)
        # Rotate the sample into the frame of vane k.
        x = ca * u + sa * v
        y = -sa * u + ca * v
        # A crescent: one disc with a second, offset disc cut out of it.
        d_outer = sd_circle(x, y, 0.0, -0.30, 0.40)
        d_cut = sd_circle(x, y, 0.20, -0.40, 0.36)
        best = min(best, max(d_outer, -d_cut))
    hub = sd_circle(u, v, 0.0, 0.0, 0.13)
    return min(best, hub)


def mark_sample(u, v, pixel):
    """Colour and alpha of the mark at unit coordinates (u, v) in [-1, 1],
    y pointing down. `pixel` is one output pixel in unit coordinates."""
    d_badge = sd_round_rect(u, v, 0.0, 0.0, 1.0, 1.0, 0.34)
    a_badge = coverage(d_badge, pixel)
    if a_badge <= 0.0:
        return (0.0, 0.0, 0.0), 0.0
    t = clamp01((u + v) * 0.25 + 0.5)
    col = mix(BADGE_TOP, BADGE_BOTTOM, t)
    # Soft sheen on the upper half gives the flat badge a little depth.
    sheen = 0.10 * smoothstep(0.3, -0.9, v)
    col = mix(col, (255, 255, 255), sheen)
    # Slightly darker rim so the badge holds its edge on light backgrounds.
    inner = coverage(d_badge + pixel, pixel)
    col = mix(mix(col, BADGE_BOTTOM, 0.6), col, inner)
    # Fatten the vanes a touch at small sizes so they survive at 16 px.
    embolden = max(0.0, 0.5 * pixel - 0.03)
    a_vane = coverage(_vane_distance(u, v) - embolden, pixel)
    col = over(col, VANE, a_vane * 0.96)
    return col, a_badge


# --------------------------------------------------------------------------
# Background


def _panel_rect(rect):
    """Window rectangle -> picture-space box (x0, y0, x1, y1) with exclusive
    edges, widened to whole rows so the edges stay crisp and the panel still
    covers the whole button once the window stretches the picture."""
    x0, y0, x1, y1 = rect
    return (float(x0), float(math.floor(pic_y(y0))), float(x1 + 1), float(math.ceil(pic_y(y1 + 1))))


PANEL_RADIUS = 6.0
PANEL_TOP = (248, 250, 252)
PANEL_BOTTOM = (234, 239, 244)
PANEL_BORDER = (188, 200, 212)

# Arcs: (centre x, centre y, radius, half width, strength, colour).
# Soft, wide bands first, then a few crisp hairlines on top.
SOFT_ARCS = [
    (540.0, 350.0, 215.0, 16.0, 0.20, (40, 170, 190)),
    (540.0, 350.0, 262.0, 24.0, 0.14, (60, 150, 210)),
    (560.0, 380.0, 318.0, 12.0, 0.10, (80, 200, 210)),
]
HAIRLINES = [
    (540.0, 350.0, 238.0, 0.6, 0.45, (140, 225, 235)),
    (560.0, 380.0, 300.0, 0.5, 0.30, (150, 210, 240)),
    (520.0, 340.0, 186.0, 0.5, 0.25, (140, 225, 235)),
]

# Soft out-of-focus discs: (centre x, centre y, radius, strength).
BOKEH = [
    (372.0, 66.0, 22.0, 0.05),
    (262.0, 140.0, 34.0, 0.03),
    (300.0, 36.0, 11.0, 0.045),
    (408.0, 170.0, 15.0, 0.045),
]

# A braid of thin lines sweeping up to the right through the middle.
FLOW_LINES = 9

LOGO_BOX = (14.0, 13.0, 50.0)  # left, top, size in picture pixels


def _footer_edge(x):
    # Gentle wave that separates the dark footer (links, copyright) above.
    return 238.0 + 5.0 * math.sin(x / W * math.pi * 1.6 + 0.5)


def background_pixel(px, py, panels, pixel=1.0):
    """The colour at picture coordinates (px, py), a sample's centre; `pixel`
    is the size of one output pixel in picture pixels."""
    nx, ny = px / W, py / H

    # Deep navy on the left and bottom, turning teal towards the right.
    top = mix((9, 27, 52), (13, 62, 90), smoothstep(0.0, 1.0, nx))
    bottom = mix((5, 16, 33), (9, 44, 66), smoothstep(0.1, 1.0, nx))
    col = mix(top, bottom, smoothstep(0.0, 1.0, ny))

    # Broad glow behind the right-hand half.
    g = math.hypot((px - 345.0) / 1.25, py - 150.0)
    col = over(col, (36, 150, 176), 0.42 * math.exp(-((g / 118.0) ** 2)))

    # Keep the arcs out of the text column on the left.
    fade = smoothstep(170.0, 300.0, px)
    for cx, cy, r, hw, strength, c in SOFT_ARCS:
        dr = math.hypot(px - cx, py - cy) - r
        col = over(col, c, strength * fade * math.exp(-((dr / hw) ** 2)))
    for cx, cy, r, hw, strength, c in HAIRLINES:
        dr = abs(math.hypot(px - cx, py - cy) - r)
        col = over(col, c, strength * fade * clamp01((hw + 0.5 * pixel - dr) / pixel))

    if fade > 0.0:
        for k in range(FLOW_LINES):
            ph = 0.32 * k
            fy = 292.0 - 0.50 * px + 16.0 * math.sin(px / 90.0 + ph) + 4.5 * k
            slope = -0.50 + 16.0 / 90.0 * math.cos(px / 90.0 + ph)
            dist = abs(py - fy) / math.sqrt(1.0 + slope * slope)
            if dist < 1.5:
                strength = (0.10 + 0.025 * (k % 3)) * fade
                col = over(col, (150, 225, 240), strength * clamp01(1.0 - dist / 1.1))
        for bx, by, br, strength in BOKEH:
            d = sd_circle(px, py, bx, by, br)
            if d < 3.0:
                a = coverage(d, 4.0) * strength * (1.0 + 0.5 * smoothstep(-6.0, 0.0, d))
                col = over(col, (120, 210, 230), a)

    # Dark footer with a thin lit edge.
    edge = _footer_edge(px)
    col = over(col, (3, 12, 26), 0.55 * clamp01(py - edge + 0.5))
    line = clamp01(1.0 - abs(py - edge)) * (0.12 + 0.26 * smoothstep(0.0, 160.0, px))
    col = over(col, (90, 200, 220), line)

    # Subtle vignette towards the corners.
    vig = ((nx - 0.55) ** 2 + (ny - 0.45) ** 2) * 0.5
    col = mix(col, (2, 8, 18), clamp01(vig))

    # Logo mark in the top-left corner with a faint halo.
    lx, ly, ls = LOGO_BOX
    half = ls / 2.0
    cx, cy = lx + half, ly + half
    halo = math.hypot(px - cx, py - cy)
    if halo < 60.0:
        col = over(col, (40, 170, 200), 0.16 * math.exp(-((halo / 30.0) ** 2)))
    if lx - 1 <= px <= lx + ls + 1 and ly - 1 <= py <= ly + ls + 1:
        mc, ma = mark_sample((px - cx) / half, (py - cy) / half, pixel / half)
        col = over(col, mc, ma)

    # Light button panels, each with a soft shadow underneath.
    for x0, y0, x1, y1 in panels:
        if not (x0 - 6 <= px <= x1 + 6 and y0 - 6 <= py <= y1 + 8):
            continue
        pcx, pcy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        hw, hh = (x1 - x0) / 2.0, (y1 - y0) / 2.0
        ds = sd_round_rect(px, py - 1.5, pcx, pcy, hw, hh, PANEL_RADIUS)
        col = over(col, (0, 4, 10), 0.45 * smoothstep(3.5, -1.0, ds))
        d = sd_round_rect(px, py, pcx, pcy, hw, hh, PANEL_RADIUS)
        a = coverage(d, pixel)
        if a > 0.0:
            fill = mix(PANEL_TOP, PANEL_BOTTOM, clamp01((py - y0) / (y1 - y0)))
            inner = coverage(d + 1.0, pixel)
            col = over(col, mix(PANEL_BORDER, fill, inner), a)
    return col


def quantise(v, x, y):
    t = (BAYER4[y & 3][x & 3] + 0.5) / 16.0
    q = int(math.floor(v + t))
    return 0 if q < 0 else 255 if q > 255 else q


def render_background(scale=1):
    """Rows of (r, g, b) byte tuples, top row first, at `scale` times the
    picture's size."""
    panels = [_panel_rect(INSTALL_PANEL), _panel_rect(EXIT_PANEL)]
    rows = []
    for y in range(H * scale):
        row = []
        for x in range(W * scale):
            r, g, b = background_pixel((x + 0.5) / scale, (y + 0.5) / scale, panels, 1.0 / scale)
            row.append((quantise(r, x, y), quantise(g, x, y), quantise(b, x, y)))
        rows.append(row)
    return rows


def encode_bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pad = b"\0" * (stride - width * 3)
    body = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b in row:
            body += bytes((b, g, r))
        body += pad
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body),
                       PELS_PER_METRE, PELS_PER_METRE, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return header + info + bytes(body)


# --------------------------------------------------------------------------
# Icon


def render_icon_image(size):
    """Rows of (r, g, b, a) byte tuples, top row first. Colour is stored
    straight (not premultiplied), as the icon format expects."""
    # Leave half a pixel so the anti-aliased badge edge is not clipped.
    half = size / 2.0 - 0.5
    c = size / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            col, a = mark_sample((x + 0.5 - c) / half, (y + 0.5 - c) / half, 1.0 / half)
            a8 = int(round(a * 255))
            if a8 == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(v)) for v in col) + (a8,))
        rows.append(row)
    return rows


def encode_icon_dib(rows):
    size = len(rows)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    # AND mask: 1 bit per pixel, set where fully transparent, rows padded to 32 bits.
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                line[x >> 3] |= 0x80 >> (x & 7)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                       len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def encode_icon(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for rows in images:
        size = len(rows)
        blob = encode_icon_dib(rows)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                               len(blob), offset + len(blobs))
        blobs += blob
    return header + entries + blobs


# --------------------------------------------------------------------------
# The second demo's picture: 420 x 318, the window's own size. Its layout
# (medium/halcyon/Halcyon.layout) gives the buttons faces; white text stands
# in these window rectangles, so they must stay dark.

HALCYON_TEXT_AREAS = {
    "welcome": (16, 92, 250, 136),
    "links": (16, 240, 262, 278),
    "copyright": (16, 288, 262, 304),
    "version": (330, 4, 415, 22),
}
MOON = (44.0, 44.0, 17.0)  # centre x, centre y, radius
# Aurora bands: (base height, amplitude, wavelength, phase, half width, colour, strength).
AURORA = [
    (84.0, 26.0, 48.0, 0.3, 9.0, (46, 214, 176), 0.45),
    (104.0, 18.0, 36.0, 1.7, 7.0, (150, 100, 240), 0.35),
    (66.0, 14.0, 28.0, 2.9, 5.0, (120, 240, 210), 0.28),
]


def _star(x, y):
    """A faint star on some pixels, from a hash of the position."""
    h = (x * 73856093) ^ (y * 19349663)
    h = (h ^ (h >> 13)) * 1274126177 & 0xFFFFFFFF
    return ((h >> 8) & 0xFF) / 255.0 if h % 331 == 0 else 0.0


def _ridge(x, base, amp, wave, phase):
    return base + amp * math.sin(x / wave + phase) + 0.35 * amp * math.sin(x / (wave * 0.37) + 2 * phase)


def halcyon_pixel(x, y):
    px, py = x + 0.5, y + 0.5
    ny = py / WINDOW_H
    col = mix((27, 24, 64), (7, 11, 28), smoothstep(0.0, 1.0, ny))
    # The aurora sweeps the right-hand sky and fades out on the left, where
    # the texts stand, and towards the version number in the corner.
    fade = smoothstep(230.0, 330.0, px) * smoothstep(24.0, 44.0, py)
    for base, amp, wave, phase, hw, c, strength in AURORA:
        centre = _ridge(px, base, amp, wave, phase)
        d = py - centre
        # Curtains: bright at the lower edge, trailing upwards.
        a = math.exp(-((d / hw) ** 2)) if d > 0 else math.exp(-((d / (3.0 * hw)) ** 2))
        col = over(col, c, strength * fade * a)
    star = _star(x, y)
    clear = all(not (x0 - 2 <= px <= x1 + 2 and y0 - 2 <= py <= y1 + 2)
                for x0, y0, x1, y1 in HALCYON_TEXT_AREAS.values())
    if star and py < 200.0 and clear:
        col = over(col, (230, 235, 255), 0.25 + 0.5 * star)
    # A crescent moon above the welcome line.
    mx, my, mr = MOON
    d = max(sd_circle(px, py, mx, my, mr), -sd_circle(px, py, mx + 7.0, my - 4.0, mr * 0.9))
    col = over(col, (246, 226, 170), coverage(d, 1.0))
    col = over(col, (246, 226, 170), 0.12 * math.exp(-max(d, 0.0) / 6.0))
    # Two ranges of hills along the foot, the nearer darker.
    for base, amp, wave, phase, c in ((236.0, 10.0, 60.0, 0.8, (14, 18, 40)),
                                      (256.0, 8.0, 45.0, 2.1, (6, 8, 20))):
        col = over(col, c, clamp01(py - _ridge(px, base, amp, wave, phase) + 0.5))
    return col


def render_halcyon():
    return [[tuple(quantise(v, x, y) for v in halcyon_pixel(x, y)) for x in range(W)]
            for y in range(WINDOW_H)]


def encode_png(rows):
    """An 8-bit RGB PNG, each row filtered by its left neighbour."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(1)  # Sub
        prev = (0, 0, 0)
        for px in row:
            raw += bytes((px[i] - prev[i]) & 0xFF for i in range(3))
            prev = px
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --------------------------------------------------------------------------
# Verification of the files on disk.


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (hsize, width, height, planes, bpp, comp, image_size,
     xppm, yppm, _, _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    assert magic == b"BM", "not a BMP"
    assert file_size == len(data), "file size field %d != %d" % (file_size, len(data))
    assert hsize == 40, "expected BITMAPINFOHEADER"
    assert height > 0, "rows must be stored bottom-up"
    assert (width, height) == (W, H), "size %dx%d" % (width, height)
    assert planes == 1 and bpp == 24 and comp == 0, "expected 24-bit BI_RGB"
    assert xppm == PELS_PER_METRE and yppm == PELS_PER_METRE, "pixels per metre"
    stride = (width * 3 + 3) & ~3
    assert image_size == stride * height, "biSizeImage %d" % image_size
    assert offset + image_size == len(data), "pixel data does not fill the file"
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                     for x in range(width)])
    return rows


def luma(rgb):
    r, g, b = rgb
    return 0.299 * r + 0.587 * g + 0.114 * b


def relative_luminance(rgb):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def window_pixels(rows, rect):
    """Picture pixels that end up inside a window rectangle after stretching."""
    x0, y0, x1, y1 = rect
    ys = range(int(math.floor(pic_y(y0))), min(H, int(math.ceil(pic_y(y1 + 1)))))
    return [rows[y][x] for y in ys for x in range(x0, x1 + 1)]


def check_background(path=BACKGROUND):
    rows = read_bmp(path)
    for name, rect in (("install panel", INSTALL_PANEL), ("exit panel", EXIT_PANEL)):
        px = window_pixels(rows, rect)
        mean = sum(map(luma, px)) / len(px)
        assert mean > 220, "%s too dark (mean luma %.1f)" % (name, mean)
    for name, rect in TEXT_AREAS.items():
        px = window_pixels(rows, rect)
        mean = sum(map(luma, px)) / len(px)
        assert mean < 90, "%s area too light (mean luma %.1f)" % (name, mean)
        # White text must read everywhere in the area, not just on average.
        worst = max(map(relative_luminance, px))
        ratio = 1.05 / (worst + 0.05)
        assert ratio >= 4.5, "%s area contrast with white only %.2f" % (name, ratio)
    # The logo belongs at the top: a bright patch at the bottom instead means
    # the rows were written in the wrong order.
    lx, ly, ls = (int(v) for v in LOGO_BOX)
    def box_mean(y0):
        px = [rows[y][x] for y in range(y0, y0 + ls) for x in range(lx, lx + ls)]
        return sum(map(luma, px)) / len(px)
    assert box_mean(ly) > 100 > box_mean(H - ly - ls), "picture is upside down"


def check_icon(path=ICON):
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert reserved == 0 and kind == 1, "not an icon file"
    assert count == len(ICON_SIZES), "expected %d images, found %d" % (len(ICON_SIZES), count)
    end = 6 + 16 * count
    for i, want in enumerate(ICON_SIZES):
        w, h, colours, _, planes, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert (w, h) == (want, want), "entry %d is %dx%d" % (i, w, h)
        assert colours == 0 and planes == 1 and bpp == 32, "entry %d format" % i
        assert offset >= end and offset + length <= len(data), "entry %d outside file" % i
        (hsize, bw, bh, bplanes, bbpp, comp, image_size,
         _, _, _, _) = struct.unpack_from("<IiiHHIIiiII", data, offset)
        assert data[offset:offset + 8] != b"\x89PNG\r\n\x1a\n", "entry %d is PNG" % i
        assert hsize == 40 and bplanes == 1 and bbpp == 32 and comp == 0, "entry %d DIB" % i
        assert (bw, bh) == (want, 2 * want), "entry %d DIB height must be doubled" % i
        mask_stride = ((want + 31) // 32) * 4
        xor_len = want * want * 4
        assert length == 40 + xor_len + mask_stride * want, "entry %d length" % i
        assert image_size == xor_len + mask_stride * want, "entry %d biSizeImage" % i
        xor = data[offset + 40:offset + 40 + xor_len]
        mask = data[offset + 40 + xor_len:offset + length]
        # Stored bottom-up, so the first stored row is the bottom one.
        for row in range(want):
            for x in range(want):
                alpha = xor[(row * want + x) * 4 + 3]
                bit = (mask[row * mask_stride + (x >> 3)] >> (7 - (x & 7))) & 1
                assert bit == (alpha == 0), "entry %d mask disagrees with alpha" % i
        assert xor[3] == 0, "entry %d corner should be transparent" % i
        centre = ((want // 2) * want + want // 2) * 4
        assert xor[centre + 3] == 255, "entry %d centre should be opaque" % i
        end = offset + length
    assert end == len(data), "trailing bytes after the last image"


def read_png(path):
    """Rows of (r, g, b) of a PNG that encode_png wrote."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, size = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            size = struct.unpack_from(">II", body)
            assert body[8:10] == b"\x08\x02", "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = size
    raw = zlib.decompress(idat)
    rows, stride = [], 1 + 3 * width
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        assert line[0] == 1, "row %d: unexpected filter" % y
        row, prev = [], (0, 0, 0)
        for x in range(width):
            prev = tuple((line[1 + 3 * x + i] + prev[i]) & 0xFF for i in range(3))
            row.append(prev)
        rows.append(row)
    return rows


def check_halcyon(path=HALCYON):
    rows = read_png(path)
    assert (len(rows[0]), len(rows)) == (W, WINDOW_H), "size %dx%d" % (len(rows[0]), len(rows))
    def area(rect):
        x0, y0, x1, y1 = rect
        return [rows[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]
    for name, rect in HALCYON_TEXT_AREAS.items():
        worst = max(map(relative_luminance, area(rect)))
        ratio = 1.05 / (worst + 0.05)
        assert ratio >= 4.5, "%s area contrast with white only %.2f" % (name, ratio)
    # No panels: where the stock picture has them, this one is dark.
    for name, rect in (("install panel", INSTALL_PANEL), ("exit panel", EXIT_PANEL)):
        mean = sum(map(luma, area(rect))) / len(area(rect))
        assert mean < 60, "%s area is light (mean luma %.1f)" % (name, mean)


def check():
    check_background()
    check_icon()
    check_halcyon()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only verify the existing files")
    parser.add_argument("--double", metavar="FILE",
                        help="write the background at twice its size to FILE instead")
    args = parser.parse_args(argv)
    if args.double:
        with open(args.double, "wb") as f:
            f.write(encode_bmp(render_background(2)))
        print("artwork at twice its size: %s" % args.double)
        return 0
    if not args.check:
        os.makedirs(os.path.dirname(BACKGROUND), exist_ok=True)
        with open(BACKGROUND, "wb") as f:
            f.write(encode_bmp(render_background()))
        with open(ICON, "wb") as f:
            f.write(encode_icon([render_icon_image(s) for s in ICON_SIZES]))
        os.makedirs(os.path.dirname(HALCYON), exist_ok=True)
        with open(HALCYON, "wb") as f:
            f.write(encode_png(render_halcyon()))
    check()
    print("artwork OK: %s" % ", ".join(os.path.relpath(p, ROOT) for p in (BACKGROUND, ICON, HALCYON)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
