#!/usr/bin/env python3
"""Draws Kadrel's pictures into src/resources/images/.

Only the standard library is used: every picture is a list of shapes painted
one over the other, sampled several times per pixel for smooth edges, and
written as an 8-bit RGBA PNG with zlib and struct. Run it from anywhere:

    python3 scripts/make-artwork.py [output folder]
"""

import math
import os
import struct
import sys
import zlib

SUBSAMPLES = 6  # per pixel and axis: 36 samples smooth the edges


# ---------------------------------------------------------------- PNG output


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ------------------------------------------------------------------- shapes
# A shape answers whether a point (x, y) lies inside; x and y are in pixels
# with (0, 0) the top-left corner of the picture.


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in < (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def frame(x0, y0, x1, y1, w, r=0.0):
    """The outline of a (rounded) rectangle, w pixels wide, drawn inward."""
    outer = rounded_rect(x0, y0, x1, y1, r)
    inner = rounded_rect(x0 + w, y0 + w, x1 - w, y1 - w, max(r - w, 0.0))
    return lambda x, y: outer(x, y) and not inner(x, y)


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > y) != (yb > y):
                if x < xa + (y - ya) * (xb - xa) / (yb - ya):
                    hit = not hit
        return hit
    return inside


def line(xa, ya, xb, yb, w):
    """A stroke with round ends."""
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy
    half2 = (w / 2.0) ** 2

    def inside(x, y):
        t = 0.0 if length2 == 0 else ((x - xa) * dx + (y - ya) * dy) / length2
        t = min(1.0, max(0.0, t))
        px, py = xa + t * dx - x, ya + t * dy - y
        return px * px + py * py <= half2
    return inside


def arc(cx, cy, r, w, start, sweep):
    """A stroke along a circle, angles in degrees, 0 = right, counted clockwise
    on screen (y grows downward)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2.0:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx))
        return (a - start) % 360.0 <= sweep
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# ------------------------------------------------------------------- paints
# A paint gives the colour (r, g, b, a), 0..255 for colour and 0..1 for
# alpha, at a point.


def solid(rgb, alpha=1.0):
    colour = (rgb[0], rgb[1], rgb[2], alpha)
    return lambda x, y: colour


def mix(c0, c1, t):
    t = min(1.0, max(0.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def vertical(y0, rgb0, y1, rgb1, alpha=1.0):
    def paint(x, y):
        r, g, b = mix(rgb0, rgb1, (y - y0) / (y1 - y0))
        return (r, g, b, alpha)
    return paint


def radial(cx, cy, r, rgb0, rgb1, alpha=1.0):
    def paint(x, y):
        red, g, b = mix(rgb0, rgb1, math.hypot(x - cx, y - cy) / r)
        return (red, g, b, alpha)
    return paint


def alpha_vertical(rgb, y0, a0, y1, a1):
    def paint(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return (rgb[0], rgb[1], rgb[2], a0 + (a1 - a0) * t)
    return paint


# ------------------------------------------------------------------ drawing


def render(width, height, layers):
    """Paints the layers (shape, paint) in order over a transparent ground."""
    step = 1.0 / SUBSAMPLES
    offsets = [(i + 0.5) * step for i in range(SUBSAMPLES)]
    count = SUBSAMPLES * SUBSAMPLES
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for oy in offsets:
                for ox in offsets:
                    x, y = px + ox, py + oy
                    r = g = b = a = 0.0
                    for shape, paint in layers:
                        if shape(x, y):
                            cr, cg, cb, ca = paint(x, y)
                            r = cr * ca + r * (1 - ca)
                            g = cg * ca + g * (1 - ca)
                            b = cb * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            a = acc[3] / count
            if a <= 0.0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(int(round(min(255.0, c / count / a))) for c in acc[:3]) +
                       (int(round(a * 255)),))
        rows.append(row)
    return rows


def greyed(pixels):
    """The disabled look: no colour, lighter, flatter, a little transparent."""
    out = []
    for row in pixels:
        new_row = []
        for r, g, b, a in row:
            lum = 0.299 * r + 0.587 * g + 0.114 * b
            v = int(round(118 + lum * 0.45))
            new_row.append((v, v, v, int(round(a * 0.85))))
        out.append(new_row)
    return out


# ----------------------------------------------------------------- pictures

OUTLINE = (52, 58, 70)
BLUE = (38, 87, 176)  # the blue of the program's name in the about window
DARK_BLUE = (24, 52, 112)


def lamp(base, light, dark, lit=True):
    """A round 16 x 16 lamp: a dark rim, a domed body and a glint."""
    c = 8.0
    layers = [
        (circle(c, c, 7.3), solid(OUTLINE, 0.85)),
        (circle(c, c, 6.3), radial(6.2, 5.8, 8.0, light, dark)),
        (circle(c, c, 6.3), radial(8.0, 9.0, 7.0, base, dark, 0.35)),
        (ellipse(6.4, 5.0, 3.2, 2.0), solid((255, 255, 255), 0.75 if lit else 0.45)),
    ]
    if lit:
        layers.append((ring(c, c, 6.3, 5.2), solid(base, 0.35)))
    return render(16, 16, layers)


def menu_mark():
    """The small downward triangle in the corner that says "a menu opens"."""
    return (polygon([(11.0, 12.3), (16.0, 12.3), (13.5, 15.3)]), solid(OUTLINE))


def glyph_aspect():
    # A wide picture frame with its diagonal, the sign of a ratio.
    return render(16, 16, [
        (rounded_rect(0.5, 2.0, 13.5, 10.5, 1.2), solid(OUTLINE)),
        (rect(1.7, 3.2, 12.3, 9.3), vertical(3.2, (214, 232, 255), 9.3, (150, 190, 240))),
        (line(3.2, 7.6, 10.8, 4.4, 1.1), solid(BLUE)),
        (circle(3.2, 7.6, 1.1), solid(BLUE)),
        (circle(10.8, 4.4, 1.1), solid(BLUE)),
        menu_mark(),
    ])


def glyph_pick():
    # A list of rows with the chosen one marked.
    layers = [
        (rounded_rect(0.5, 0.5, 12.5, 11.5, 1.5), solid(OUTLINE)),
        (rect(1.5, 1.5, 11.5, 10.5), solid((252, 252, 250))),
        (rect(1.5, 4.4, 11.5, 7.6), solid((96, 148, 226))),
    ]
    for y, colour in ((2.9, (128, 132, 142)), (6.0, (255, 255, 255)), (9.1, (128, 132, 142))):
        layers.append((line(3.4, y, 9.6, y, 1.2), solid(colour)))
    layers.append(menu_mark())
    return render(16, 16, layers)


def glyph_audio():
    # A loudspeaker with two sound waves.
    outer = polygon([(0.5, 4.0), (3.2, 4.0), (6.6, 1.0), (6.6, 12.0), (3.2, 9.0), (0.5, 9.0)])
    inner = polygon([(1.5, 5.0), (3.6, 5.0), (5.6, 3.2), (5.6, 9.8), (3.6, 8.0), (1.5, 8.0)])
    return render(16, 16, [
        (outer, solid(OUTLINE)),
        (inner, vertical(3.2, (170, 206, 252), 9.8, (70, 120, 200))),
        (arc(5.0, 6.5, 4.0, 1.2, -42, 84), solid(BLUE)),
        (arc(5.0, 6.5, 6.6, 1.2, -45, 90), solid(BLUE)),
        menu_mark(),
    ])


def glyph_size():
    # A disc: silver face, a sheen of colour and the centre hole.
    c = 6.5
    hole = circle(c, c, 1.4)
    face = minus(circle(c, c, 5.1), hole)
    return render(16, 16, [
        (minus(circle(c, c, 6.1), hole), solid(OUTLINE, 0.9)),
        (face, radial(4.5, 4.5, 7.5, (252, 252, 254), (168, 174, 190))),
        (lambda x, y: face(x, y) and polygon([(c, c), (12.0, 0.5), (12.5, 5.5)])(x, y),
         solid((120, 190, 255), 0.5)),
        (lambda x, y: face(x, y) and polygon([(c, c), (0.5, 8.0), (2.5, 12.5)])(x, y),
         solid((255, 200, 110), 0.5)),
        (ring(c, c, 2.5, 1.4), solid((128, 134, 148))),
        menu_mark(),
    ])


def gear(cx, cy, r_body, r_teeth, r_hole, teeth, tooth_half):
    """A gear wheel; each tooth is a bar tooth_half pixels either side of its axis."""
    pitch = 2 * math.pi / teeth

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if d <= r_hole or d > r_teeth:
            return False
        if d <= r_body:
            return True
        a = math.atan2(y - cy, x - cx)
        off = a - round(a / pitch) * pitch
        return abs(d * math.sin(off)) <= tooth_half
    return inside


def glyph_video():
    # A gear: the settings of the bitrate calculation.
    c = 6.5
    return render(16, 16, [
        (gear(c, c, 4.6, 6.3, 1.6, 8, 1.5), solid(OUTLINE)),
        (gear(c, c, 3.7, 5.3, 2.5, 8, 0.6), radial(4.5, 4.5, 7.0, (226, 232, 242), (140, 150, 170))),
        menu_mark(),
    ])


def filters():
    # A funnel.
    outer = polygon([(1.0, 2.0), (15.0, 2.0), (9.6, 8.4), (9.6, 14.5), (6.4, 12.6), (6.4, 8.4)])
    inner = polygon([(3.0, 3.1), (13.0, 3.1), (8.7, 8.0), (8.7, 12.8), (7.3, 12.0), (7.3, 8.0)])
    return render(16, 16, [
        (outer, solid(OUTLINE)),
        (inner, vertical(3.0, (150, 196, 255), 12.0, (40, 96, 190))),
        (rect(3.0, 3.1, 13.0, 4.2), solid((255, 255, 255), 0.5)),
    ])


def expander(down):
    """The script window's panel switch: a triangle pointing right while the
    panel is folded away, down while it is open."""
    outer = [(4.5, 2.5), (11.5, 8.0), (4.5, 13.5)]
    inner = [(5.6, 4.8), (9.6, 8.0), (5.6, 11.2)]
    if down:  # the same triangle mirrored across the diagonal
        outer, inner = ([(y, x) for x, y in pts] for pts in (outer, inner))
    return render(16, 16, [
        (polygon(outer), solid(OUTLINE)),
        (polygon(inner), vertical(2.5, (150, 196, 255), 13.5, (40, 96, 190))),
    ])


def glyph_save():
    # A folder: where the script goes.
    return render(16, 16, [
        (polygon([(0.5, 2.5), (5.8, 2.5), (7.3, 4.0), (15.0, 4.0), (15.0, 13.5), (0.5, 13.5)]),
         solid(OUTLINE)),
        (rect(1.5, 3.5, 5.4, 5.0), solid((255, 236, 170))),
        (rect(1.5, 5.0, 14.0, 12.5), vertical(5.0, (255, 228, 146), 12.5, (222, 166, 50))),
        (rect(1.5, 5.0, 14.0, 6.0), solid((255, 255, 255), 0.45)),
    ])


def button_face(symbol):
    """The 23 x 25 action picture: a rounded glossy blue button with a symbol."""
    layers = [
        (rounded_rect(0.5, 1.5, 22.5, 24.5, 5.0), solid((0, 0, 0), 0.18)),  # shadow
        (rounded_rect(0.5, 0.5, 22.5, 23.5, 5.0), solid(DARK_BLUE)),
        (rounded_rect(1.5, 1.5, 21.5, 22.5, 4.0),
         vertical(1.5, (120, 176, 250), 22.5, (34, 92, 196))),
        (rounded_rect(2.5, 2.0, 20.5, 11.0, 3.5),
         alpha_vertical((255, 255, 255), 2.0, 0.55, 11.0, 0.08)),
    ]
    return layers + symbol


def action_symbol():
    # An arrow pointing on: "do it".
    shadow = polygon([(8.5, 7.0), (17.0, 12.5), (8.5, 18.0)])
    arrow = polygon([(8.0, 6.0), (16.5, 11.5), (8.0, 17.0)])
    return [(shadow, solid(DARK_BLUE, 0.5)), (arrow, solid((255, 255, 255)))]


def help_symbol():
    # A question mark.
    def mark(dx, dy, paint):
        return [
            (arc(11.5 + dx, 8.6 + dy, 3.5, 2.3, 170, 235), paint),
            (line(12.2 + dx, 12.0 + dy, 11.5 + dx, 13.4 + dy, 2.3), paint),
            (line(11.5 + dx, 13.4 + dy, 11.5 + dx, 14.2 + dy, 2.3), paint),
            (circle(11.5 + dx, 18.0 + dy, 1.45), paint),
        ]
    return mark(0.5, 0.8, solid(DARK_BLUE, 0.5)) + mark(0.0, 0.0, solid((255, 255, 255)))


def letters_about(x, base, paint):
    """The word "about" in strokes, x-height 6 pixels, base line at base."""
    w = 1.25
    top = base - 5.2  # the x-height
    mid = base - 2.6
    rx, ry = 2.1, 2.6
    strokes = []
    # a
    cx = x + 2.1
    strokes += [(ellipse_outline(cx, mid + 0.6, rx, 2.0, w), paint),
                (arc_ellipse(cx, mid - 0.4, rx, 2.2, w, 190, 170), paint),
                (line(cx + rx, mid - 0.4, cx + rx, base - 0.5, w), paint)]
    x += 5.6
    # b
    cx = x + 2.3
    strokes += [(line(x + 0.2, base - 8.0, x + 0.2, base - 0.5, w), paint),
                (ellipse_outline(cx, mid, rx, ry, w), paint)]
    x += 5.8
    # o
    cx = x + 2.2
    strokes += [(ellipse_outline(cx, mid, rx, ry, w), paint)]
    x += 5.6
    # u
    cx = x + 2.1
    strokes += [(line(x, top + 0.5, x, mid, w), paint),
                (arc_ellipse(cx, mid, rx, ry, w, 0, 180), paint),
                (line(x + 4.2, top + 0.5, x + 4.2, base - 0.5, w), paint)]
    x += 5.6
    # t
    strokes += [(line(x + 1.2, base - 7.2, x + 1.2, base - 1.4, w), paint),
                (arc_ellipse(x + 2.6, base - 1.4, 1.4, 0.9, w, 90, 90), paint),
                (line(x - 0.1, top + 0.4, x + 3.0, top + 0.4, w * 0.95), paint)]
    return strokes


def ellipse_outline(cx, cy, rx, ry, w):
    return arc_ellipse(cx, cy, rx, ry, w, 0, 360)


def arc_ellipse(cx, cy, rx, ry, w, start, sweep):
    """A stroke along an ellipse (approximate distance, fine at these sizes)."""
    def inside(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        d = math.hypot(dx, dy)
        if d == 0:
            return False
        # distance to the ellipse along the ray, scaled back to pixels
        scale = math.hypot(dx * rx, dy * ry) / d
        if abs(d - 1.0) * scale > w / 2.0:
            return False
        a = math.degrees(math.atan2(dy, dx))
        return (a - start) % 360.0 <= sweep
    return inside


def about():
    """The 37 x 18 about badge: a blue pill with the word on it."""
    white = solid((255, 255, 255))
    shadow = solid(DARK_BLUE, 0.55)
    return render(37, 18, [
        (rounded_rect(0.5, 1.3, 36.5, 17.8, 8.0), solid((0, 0, 0), 0.18)),
        (rounded_rect(0.5, 0.5, 36.5, 17.0, 8.0), solid(DARK_BLUE)),
        (rounded_rect(1.5, 1.5, 35.5, 16.0, 7.0),
         vertical(1.5, (120, 176, 250), 16.0, (34, 92, 196))),
        (rounded_rect(3.0, 2.0, 34.0, 8.0, 3.0),
         alpha_vertical((255, 255, 255), 2.0, 0.5, 8.0, 0.05)),
    ] + letters_about(6.3, 13.3, shadow) + letters_about(5.8, 12.8, white))


def emblem():
    """48 x 48: a frame of film with a landscape and a crop rectangle over it."""
    film = (38, 40, 48)
    layers = [
        (rounded_rect(2.0, 5.0, 47.0, 44.0, 4.0), solid((0, 0, 0), 0.22)),  # shadow
        (rounded_rect(1.0, 4.0, 46.0, 43.0, 4.0), vertical(4, (70, 74, 86), 43, film)),
    ]
    for i in range(7):  # sprocket holes along both edges
        x = 4.0 + i * 6.0
        layers.append((rounded_rect(x, 6.0, x + 3.4, 9.0, 0.8), solid((238, 236, 228))))
        layers.append((rounded_rect(x, 38.0, x + 3.4, 41.0, 0.8), solid((238, 236, 228))))
    # the picture: sky, sun, hills
    layers += [
        (rect(4.0, 11.5, 43.0, 35.5), vertical(11.5, (88, 150, 230), 35.5, (190, 222, 255))),
        (circle(33.5, 18.0, 3.6), solid((255, 214, 90))),
        (circle(33.5, 18.0, 5.2), solid((255, 214, 90), 0.25)),
        (minus(ellipse(13.0, 38.0, 16.0, 11.0), rect(0, 35.5, 48, 48), rect(0, 0, 4.0, 48)),
         vertical(27, (110, 180, 90), 35.5, (60, 130, 60))),
        (minus(ellipse(34.0, 41.0, 17.0, 11.5), rect(0, 35.5, 48, 48), rect(43.0, 0, 48, 48)),
         vertical(29, (90, 160, 80), 35.5, (46, 110, 50))),
    ]
    # the crop: the picture outside the rectangle dimmed, a red rectangle on
    # whole pixels (crisp) with square handles at its corners
    x0, y0, x1, y1 = 9, 14, 37, 32  # the pixels the red lines run on
    red = (226, 40, 40)
    layers += [
        (minus(rect(4.0, 11.5, 43.0, 35.5), rect(x0, y0, x1 + 1, y1 + 1)),
         solid((20, 24, 40), 0.5)),
        (frame(x0, y0, x1 + 1, y1 + 1, 1.0), solid(red)),
    ]
    for hx, hy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        layers.append((rect(hx - 1, hy - 1, hx + 2, hy + 2), solid(red)))
        layers.append((rect(hx, hy, hx + 1, hy + 1), solid((255, 255, 255))))
    return render(48, 48, layers)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, os.pardir, "src", "resources", "images")
    active = render(23, 25, button_face(action_symbol()))
    pictures = {
        "led_green": lamp((40, 190, 60), (190, 255, 170), (10, 110, 30)),
        "led_yellow": lamp((245, 200, 20), (255, 250, 180), (190, 120, 0)),
        "led_red": lamp((225, 40, 35), (255, 180, 160), (140, 10, 10)),
        "led_none": lamp((150, 152, 158), (225, 226, 230), (110, 112, 118), lit=False),
        "glyph_aspect": glyph_aspect(),
        "glyph_pick": glyph_pick(),
        "glyph_audio": glyph_audio(),
        "glyph_size": glyph_size(),
        "glyph_video": glyph_video(),
        "filters": filters(),
        "expand_right": expander(False),
        "expand_down": expander(True),
        "glyph_save": glyph_save(),
        "action_active": active,
        "action_inactive": greyed(active),
        "help": render(23, 25, button_face(help_symbol())),
        "about": about(),
        "emblem": emblem(),
    }
    for name, pixels in pictures.items():
        write_png(os.path.join(out, name + ".png"), len(pixels[0]), len(pixels), pixels)


if __name__ == "__main__":
    main()
