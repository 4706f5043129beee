#!/usr/bin/env python3
"""Draws Kadrel's pictures into src/resources/images/: the icons, the lamps,
the emblem and the crop window's start picture, with the drawing kit of
artwork_draw.py beside this script; and the application icon of
artwork_icon.py (an SVG and PNGs for the desktop's icon theme) into
packaging/icons/. Run it from anywhere:

    python3 scripts/make-artwork.py [output folder [icon folder]]
"""

import math
import os
import sys

from artwork_draw import (alpha_vertical, arc, arc_ellipse, circle, ellipse, ellipse_outline,
                          frame, greyed, line, minus, mix, polygon, radial, rect, render, ring,
                          rounded_rect, solid, turned, vertical, write_png)
from artwork_icon import write_icons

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


def pale_sky(x, y):
    """The start picture's ground: pale blue, lighter towards the upper left,
    with a soft light behind the reel. Every row holds many shades, so the
    crop window's Autocrop finds no uniform bar on it."""
    t = min(1.0, max(0.0, x / 240.0 * 0.6 + y / 180.0 * 0.4))
    base = mix((236, 244, 253), (150, 186, 232), t)
    glow = 0.45 * max(0.0, 1.0 - math.hypot(x - 76.0, y - 78.0) / 150.0)
    r, g, b = mix(base, (255, 255, 255), glow)
    return (r, g, b, 1.0)


def film_frame(x0, y0, x1, y1, sky_top, sky_bottom, sun, hill_near, hill_far):
    """One frame of the strip: a small landscape; x and y in the strip's frame."""
    w, h = x1 - x0, y1 - y0
    clip = rect(x0, y0, x1, y1)
    return [
        (clip, vertical(y0, sky_top, y1, sky_bottom)),
        (circle(x0 + w * 0.7, y0 + h * 0.35, h * 0.17), solid(sun)),
        (lambda x, y: clip(x, y) and ellipse(x0 + w * 0.75, y1 + h * 0.1, w * 0.6, h * 0.45)(x, y),
         solid(hill_far)),
        (lambda x, y: clip(x, y) and ellipse(x0 + w * 0.2, y1 + h * 0.2, w * 0.7, h * 0.5)(x, y),
         solid(hill_near)),
    ]


def film_strip():
    """A strip of film leaving the reel towards the lower right, turned a
    little, with sprocket holes along both edges and three small scenes."""
    cx, cy, angle = 150.0, 124.0, 14.0
    shape, box = turned(angle, cx, cy)
    u0, u1, v0, v1 = 80.0, 270.0, cy - 24.0, cy + 24.0  # the left end hides under the reel
    layers = [
        (shape(rect(u0 + 3, v0 + 4, u1 + 3, v1 + 4)), solid((20, 40, 80), 0.18),
         box(u0 + 3, v0 + 4, u1 + 3, v1 + 4)),
        (shape(rect(u0, v0, u1, v1)), shape(vertical(v0, (70, 74, 88), v1, (30, 32, 40))),
         box(u0, v0, u1, v1)),
    ]
    for i in range(19):  # sprocket holes: the sky shows through
        u = u0 + 4.0 + i * 10.0
        for v in (v0 + 4.0, v1 - 10.0):
            layers.append((shape(rounded_rect(u, v, u + 5.0, v + 6.0, 1.2)), pale_sky,
                           box(u, v, u + 5.0, v + 6.0)))
    scenes = [
        ((255, 214, 160), (255, 160, 120), (255, 240, 190), (120, 90, 120), (170, 120, 140)),
        ((110, 170, 240), (200, 228, 255), (255, 226, 110), (70, 140, 70), (120, 180, 100)),
        ((60, 60, 130), (220, 130, 150), (255, 200, 150), (50, 40, 80), (90, 70, 120)),
    ]
    for i, scene in enumerate(scenes):
        u = u0 + 70.0 + i * 44.0
        y0, y1 = v0 + 13.0, v1 - 13.0
        for frame_shape, paint in film_frame(u, y0, u + 38.0, y1, *scene):
            layers.append((shape(frame_shape), shape(paint), box(u, y0, u + 38.0, y1)))
    return layers


def film_reel():
    """A metal reel seen from the front: six holes show the wound film."""
    c, cy, r = 76.0, 78.0, 58.0
    film = radial(c, cy, 46.0, (86, 84, 96), (28, 28, 36))
    layers = [
        (circle(c + 3.0, cy + 4.0, r + 0.5), solid((20, 40, 80), 0.2)),
        (circle(c, cy, r), radial(c - 22.0, cy - 26.0, 2.1 * r, (250, 251, 254), (128, 138, 158))),
        (ring(c, cy, r, r - 3.2), solid((88, 98, 120), 0.85)),
        (ring(c, cy, r - 9.0, r - 10.2), solid((110, 120, 140), 0.35)),
    ]
    for i in range(6):
        a = math.radians(i * 60.0 - 90.0)
        hx, hy = c + 31.0 * math.cos(a), cy + 31.0 * math.sin(a)
        layers.append((circle(hx, hy, 14.5), solid((96, 104, 124), 0.9)))
        layers.append((circle(hx, hy, 13.0), film))
        # the edges of the wound layers, faint
        layers.append((lambda x, y, hx=hx, hy=hy: circle(hx, hy, 13.0)(x, y) and
                       int(math.hypot(x - c, y - cy)) % 4 == 0, solid((120, 116, 130), 0.25)))
    layers += [
        (circle(c, cy, 13.0), solid((96, 104, 124), 0.9)),
        (circle(c, cy, 11.8), radial(c - 5.0, cy - 6.0, 18.0, (250, 250, 252), (150, 160, 180))),
        (circle(c, cy, 4.2), solid((40, 44, 56))),
        (ellipse(c - 24.0, cy - 38.0, 14.0, 5.0), solid((255, 255, 255), 0.35)),
    ]
    box = (c - r - 1, cy - r - 1, c + r + 5, cy + r + 6)
    return [layer + (box,) for layer in layers]


def placeholder():
    """240 x 180, 24 bits: the crop window's start picture."""
    return render(240, 180, film_strip() + film_reel(), ground=pale_sky)


def magnifier():
    """16 x 16: a magnifying glass, by the crop window's zoom buttons."""
    return render(16, 16, [
        (line(9.8, 9.8, 14.6, 14.6, 3.0), solid(OUTLINE)),
        (line(10.6, 10.6, 14.0, 14.0, 1.2), solid((120, 128, 146))),
        (circle(6.3, 6.3, 5.8), solid(OUTLINE)),
        (circle(6.3, 6.3, 4.4), radial(4.6, 4.4, 7.0, (236, 246, 255), (130, 178, 236))),
        (ellipse(5.0, 4.4, 2.0, 1.2), solid((255, 255, 255), 0.8)),
    ])


def triangle_down():
    """9 x 9: the small blue triangle of a button that opens a menu."""
    return render(9, 9, [
        (polygon([(0.5, 2.0), (8.5, 2.0), (4.5, 7.0)]), solid(DARK_BLUE)),
        (polygon([(1.9, 2.8), (7.1, 2.8), (4.5, 6.0)]), vertical(2.8, (120, 176, 250), 6.0, BLUE)),
    ])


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
        "magnifier": magnifier(),
        "triangle_down": triangle_down(),
    }
    for name, pixels in pictures.items():
        write_png(os.path.join(out, name + ".png"), len(pixels[0]), len(pixels), pixels)
    pixels = placeholder()
    write_png(os.path.join(out, "placeholder.png"), 240, 180, pixels, alpha=False)
    write_icons(sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        here, os.pardir, "packaging", "icons"))


if __name__ == "__main__":
    main()
