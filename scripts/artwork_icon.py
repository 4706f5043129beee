"""Kadrel's application icon: a metal film reel and, over its lower right, a
frame of film whose picture is cropped by a red rectangle, in the colours of
the emblem and of the crop window's start picture.

The design is one list of plain elements in a 256 x 256 box. The same list
is rendered into PNGs of any size with the drawing kit of artwork_draw.py and
written out as a hand-made SVG, so the pictures and the vector never differ.

An element is (shape, paint). Shapes:
    ("circle", cx, cy, r)            ("ellipse", cx, cy, rx, ry)
    ("ring", cx, cy, r_out, r_in)    ("rect", x0, y0, x1, y1, corner_radius)
    ("frame", x0, y0, x1, y1, w)     the outline of a rectangle, drawn inward
    ("cutout", outer, hole)          a rectangle (x0, y0, x1, y1) less another
    ("clipped", shape, box)          a shape kept within the rectangle box
Paints:
    ("solid", rgb, alpha)            ("radial", cx, cy, r, rgb0, rgb1)
    ("vertical", y0, rgb0, y1, rgb1) a gradient from top to bottom
"""

import math
import os

from artwork_draw import (circle, ellipse, frame, minus, radial, rect, render, ring, rounded_rect,
                          solid, vertical, write_png)

DESIGN = 256.0  # the side of the box the design is drawn in
SIZES = (16, 32, 48, 64, 128, 256)  # the PNGs of the hicolor theme

RED = (226, 40, 40)
WHITE = (255, 255, 255)


def reel(c, r):
    """The reel of the start picture, seen from the front, centred at (c, c)."""
    metal = (96, 104, 124)
    film = ("radial", c, c, 0.8 * r, (86, 84, 96), (28, 28, 36))
    elements = [
        (("circle", c + 4.0, c + 6.0, r + 1.0), ("solid", (20, 40, 80), 0.22)),
        (("circle", c, c, r), ("radial", c - 0.38 * r, c - 0.44 * r, 2.1 * r,
                               (250, 251, 254), (128, 138, 158))),
        (("ring", c, c, r, r - 5.0), ("solid", (88, 98, 120), 0.85)),
        (("ring", c, c, r - 14.0, r - 16.0), ("solid", (110, 120, 140), 0.35)),
    ]
    for i in range(6):  # six holes show the wound film
        a = math.radians(i * 60.0 - 90.0)
        hx, hy = round(c + 0.54 * r * math.cos(a), 2), round(c + 0.54 * r * math.sin(a), 2)
        elements.append((("circle", hx, hy, 0.255 * r), ("solid", metal, 0.9)))
        elements.append((("circle", hx, hy, 0.23 * r), film))
    elements += [
        (("circle", c, c, 0.23 * r), ("solid", metal, 0.9)),
        (("circle", c, c, 0.205 * r), ("radial", c - 8.0, c - 9.0, 0.32 * r,
                                       (250, 250, 252), (150, 160, 180))),
        (("circle", c, c, 0.075 * r), ("solid", (40, 44, 56), 1.0)),
        (("ellipse", c - 0.41 * r, c - 0.65 * r, 0.24 * r, 0.085 * r), ("solid", WHITE, 0.35)),
    ]
    return elements


def cropped_frame(x0, y0, x1, y1):
    """A frame of film with sprocket holes above and below and a landscape
    whose crop the red rectangle marks; the parts cut away are dimmed."""
    px0, py0, px1, py1 = x0 + 7.0, y0 + 24.0, x1 - 7.0, y1 - 24.0  # the picture
    picture = (px0, py0, px1, py1)
    w, h = px1 - px0, py1 - py0
    elements = [
        (("rect", x0 + 4.0, y0 + 6.0, x1 + 4.0, y1 + 6.0, 10.0), ("solid", (0, 0, 0), 0.25)),
        (("rect", x0, y0, x1, y1, 10.0), ("vertical", y0, (70, 74, 86), y1, (38, 40, 48))),
    ]
    holes, hole_w = 7, 10.0
    gap = (x1 - x0 - holes * hole_w) / (holes + 1)
    for i in range(holes):
        hx = x0 + gap + i * (hole_w + gap)
        for hy in (y0 + 7.0, y1 - 17.0):
            elements.append((("rect", hx, hy, hx + hole_w, hy + 10.0, 2.5),
                             ("solid", (238, 236, 228), 1.0)))
    sun_x, sun_y = px0 + 0.76 * w, py0 + 0.3 * h
    elements += [
        (("rect",) + picture + (0.0,), ("vertical", py0, (88, 150, 230), py1, (190, 222, 255))),
        (("circle", sun_x, sun_y, 14.0), ("solid", (255, 214, 90), 0.25)),
        (("circle", sun_x, sun_y, 9.5), ("solid", (255, 214, 90), 1.0)),
        (("clipped", ("ellipse", px0 + 0.26 * w, py1 + 10.0, 0.42 * w, 0.5 * h), picture),
         ("vertical", py1 - 0.5 * h, (110, 180, 90), py1, (60, 130, 60))),
        (("clipped", ("ellipse", px0 + 0.78 * w, py1 + 14.0, 0.42 * w, 0.5 * h), picture),
         ("vertical", py1 - 0.4 * h, (90, 160, 80), py1, (46, 110, 50))),
    ]
    # The crop: the red outline with square handles on its corners.
    cx0, cy0, cx1, cy1 = px0 + 0.17 * w, py0 + 0.13 * h, px1 - 0.13 * w, py1 - 0.15 * h
    line_w, handle, dot = 6.0, 9.0, 3.5
    elements += [
        (("cutout", picture, (cx0, cy0, cx1, cy1)), ("solid", (20, 24, 40), 0.5)),
        (("frame", cx0, cy0, cx1, cy1, line_w), ("solid", RED, 1.0)),
    ]
    for hx, hy in ((cx0, cy0), (cx1, cy0), (cx0, cy1), (cx1, cy1)):
        hx += line_w / 2 if hx == cx0 else -line_w / 2  # the middle of the line
        hy += line_w / 2 if hy == cy0 else -line_w / 2
        elements.append((("rect", hx - handle, hy - handle, hx + handle, hy + handle, 0.0),
                         ("solid", RED, 1.0)))
        elements.append((("rect", hx - dot, hy - dot, hx + dot, hy + dot, 0.0),
                         ("solid", WHITE, 1.0)))
    return elements


def app_icon():
    """The whole icon in the 256 x 256 design box."""
    return reel(90.0, 84.0) + cropped_frame(84.0, 106.0, 248.0, 238.0)


# ------------------------------------------------------------ to pixels


def shape_of(spec):
    kind, *a = spec
    if kind == "circle":
        return circle(*a)
    if kind == "ellipse":
        return ellipse(*a)
    if kind == "ring":
        return ring(*a)
    if kind == "rect":
        return rounded_rect(*a) if a[4] else rect(*a[:4])
    if kind == "frame":
        return frame(*a)
    if kind == "cutout":
        return minus(rect(*a[0]), rect(*a[1]))
    inner, within = shape_of(a[0]), rect(*a[1])
    return lambda x, y: within(x, y) and inner(x, y)


def paint_of(spec):
    kind, *a = spec
    if kind == "solid":
        return solid(*a)
    return radial(*a) if kind == "radial" else vertical(*a)


def bounds(spec):
    """The box (x0, y0, x1, y1) the shape stays within."""
    kind, *a = spec
    if kind in ("circle", "ring"):
        return (a[0] - a[2], a[1] - a[2], a[0] + a[2], a[1] + a[2])
    if kind == "ellipse":
        return (a[0] - a[2], a[1] - a[3], a[0] + a[2], a[1] + a[3])
    if kind in ("cutout", "clipped"):
        return a[1] if kind == "clipped" else a[0]
    return tuple(a[:4])


def render_icon(elements, size):
    """The icon as size x size RGBA pixels."""
    k = DESIGN / size  # design units per pixel

    def scaled(f):
        return lambda x, y: f(x * k, y * k)

    layers = []
    for shape, paint in elements:
        x0, y0, x1, y1 = bounds(shape)
        layers.append((scaled(shape_of(shape)), scaled(paint_of(paint)),
                       (x0 / k - 1, y0 / k - 1, x1 / k + 1, y1 / k + 1)))
    return render(size, size, layers)


# --------------------------------------------------------------- to SVG


def num(v):
    return "%g" % round(v, 3)


def colour(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


def svg_paint(spec, defs, attr):
    """The paint as attr="..." attributes; gradients are added to defs."""
    kind, *a = spec
    if kind == "solid":
        rgb, alpha = a
        return '%s="%s"%s' % (attr, colour(rgb),
                              "" if alpha == 1.0 else ' %s-opacity="%s"' % (attr, num(alpha)))
    gid = "g%d" % len(defs)
    if kind == "radial":
        cx, cy, r, rgb0, rgb1 = a
        head = '<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">' % (
            gid, num(cx), num(cy), num(r))
        tail = "</radialGradient>"
    else:
        y0, rgb0, y1, rgb1 = a
        head = ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%s" '
                'x2="0" y2="%s">' % (gid, num(y0), num(y1)))
        tail = "</linearGradient>"
    defs.append('%s<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>%s' % (
        head, colour(rgb0), colour(rgb1), tail))
    return '%s="url(#%s)"' % (attr, gid)


def rect_path(x0, y0, x1, y1):
    return "M%s %sH%sV%sH%sZ" % (num(x0), num(y0), num(x1), num(y1), num(x0))


def svg_element(shape, paint, defs):
    kind, *a = shape
    if kind in ("ring", "frame"):  # drawn as a stroke along the middle of the band
        stroke = svg_paint(paint, defs, "stroke")
        if kind == "ring":
            cx, cy, r_out, r_in = a
            return '<circle cx="%s" cy="%s" r="%s" fill="none" stroke-width="%s" %s/>' % (
                num(cx), num(cy), num((r_out + r_in) / 2), num(r_out - r_in), stroke)
        x0, y0, x1, y1, w = a
        return ('<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke-width="%s" %s/>'
                % (num(x0 + w / 2), num(y0 + w / 2), num(x1 - x0 - w), num(y1 - y0 - w), num(w),
                   stroke))
    fill = svg_paint(paint, defs, "fill")
    if kind == "circle":
        return '<circle cx="%s" cy="%s" r="%s" %s/>' % (num(a[0]), num(a[1]), num(a[2]), fill)
    if kind == "ellipse":
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (tuple(map(num, a)) + (fill,))
    if kind == "rect":
        x0, y0, x1, y1, r = a
        corner = ' rx="%s"' % num(r) if r else ""
        return '<rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (
            num(x0), num(y0), num(x1 - x0), num(y1 - y0), corner, fill)
    if kind == "cutout":
        return '<path d="%s%s" fill-rule="evenodd" %s/>' % (
            rect_path(*a[0]), rect_path(*a[1]), fill)
    cid = "c%d" % len(defs)
    defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, rect_path(*a[1])))
    inner = svg_element(a[0], paint, defs)
    return '<g clip-path="url(#%s)">%s</g>' % (cid, inner)


def svg_text(elements):
    defs, body = [], []
    for shape, paint in elements:
        body.append(svg_element(shape, paint, defs))
    side = num(DESIGN)
    return "\n".join(
        ['<?xml version="1.0" encoding="UTF-8"?>',
         '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
         % (side, side, side, side),
         "<defs>"] + defs + ["</defs>"] + body + ["</svg>", ""])


def write_icons(folder):
    """Writes kadrel.svg and kadrel-N.png for every size of SIZES."""
    os.makedirs(folder, exist_ok=True)
    elements = app_icon()
    with open(os.path.join(folder, "kadrel.svg"), "w", encoding="utf-8") as f:
        f.write(svg_text(elements))
    for size in SIZES:
        write_png(os.path.join(folder, "kadrel-%d.png" % size), size, size,
                  render_icon(elements, size))
