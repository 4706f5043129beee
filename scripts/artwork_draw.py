"""The drawing kit of make-artwork.py: shapes, paints, a renderer that
smooths edges by sampling several times per pixel, and a PNG writer.

Only the standard library is used: every picture is a list of shapes painted
one over the other, written as an 8-bit RGBA or RGB PNG with zlib and struct.
"""

import math
import struct
import zlib

SUBSAMPLES = 6  # per pixel and axis: 36 samples smooth the edges


# ---------------------------------------------------------------- PNG output


def write_png(path, width, height, pixels, alpha=True):
    """pixels: rows of (r, g, b, a) tuples, 0..255. Without alpha the picture
    is stored as 24-bit truecolour and the a of every pixel is dropped."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a) if alpha else (r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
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


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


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


def turned(angle, cx, cy):
    """Maps a point of the picture into a frame turned by angle degrees about
    (cx, cy): shapes and paints drawn in that frame appear turned."""
    cos_a, sin_a = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def to_frame(x, y):
        dx, dy = x - cx, y - cy
        return cx + dx * cos_a + dy * sin_a, cy - dx * sin_a + dy * cos_a

    def shape(inner):
        return lambda x, y: inner(*to_frame(x, y))

    def box(x0, y0, x1, y1):
        """The picture's box around a box of the frame."""
        cos_b, sin_b = cos_a, -sin_a  # back from the frame to the picture
        xs, ys = [], []
        for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
            dx, dy = x - cx, y - cy
            xs.append(cx + dx * cos_b + dy * sin_b)
            ys.append(cy - dx * sin_b + dy * cos_b)
        return (min(xs), min(ys), max(xs), max(ys))
    return shape, box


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


def render(width, height, layers, ground=None):
    """Paints the layers (shape, paint) in order over a transparent ground, or
    over the opaque paint ground. A layer may carry a third item, the box
    (x0, y0, x1, y1) its shape stays within: pixels outside every box are
    the ground's colour at their centre, so a large picture renders quickly."""
    step = 1.0 / SUBSAMPLES
    offsets = [(i + 0.5) * step for i in range(SUBSAMPLES)]
    count = SUBSAMPLES * SUBSAMPLES
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            near = [layer[:2] for layer in layers
                    if len(layer) < 3 or overlaps(layer[2], px, py)]
            if ground and not near:
                r, g, b, _ = ground(px + 0.5, py + 0.5)
                row.append((int(round(r)), int(round(g)), int(round(b)), 255))
                continue
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for oy in offsets:
                for ox in offsets:
                    x, y = px + ox, py + oy
                    r = g = b = a = 0.0
                    if ground:
                        r, g, b, a = ground(x, y)
                    for shape, paint in near:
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


def overlaps(box, px, py):
    """Whether the box (x0, y0, x1, y1) touches the pixel at (px, py)."""
    x0, y0, x1, y1 = box
    return x0 < px + 1 and px < x1 and y0 < py + 1 and py < y1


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
