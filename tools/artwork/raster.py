"""A small anti-aliased rasteriser: shapes are signed-distance functions, painted with the coverage
of each pixel. Standard library only; colours are (r, g, b) tuples of 0..255."""

import math


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255), alpha=False):
        self.width = width
        self.height = height
        self.pixels = [list(background) for _ in range(width * height)]
        # Icons keep an alpha channel: 0 where nothing is painted.
        self.alpha = [0.0] * (width * height) if alpha else None

    def blend(self, x, y, colour, amount):
        if amount <= 0.0:
            return
        amount = min(amount, 1.0)
        pixel = self.pixels[y * self.width + x]
        if self.alpha is not None:
            old = self.alpha[y * self.width + x]
            new = amount + old * (1.0 - amount)
            if new > 0:
                for i in range(3):
                    pixel[i] = (colour[i] * amount + pixel[i] * old * (1.0 - amount)) / new
            self.alpha[y * self.width + x] = new
            return
        for i in range(3):
            pixel[i] += (colour[i] - pixel[i]) * amount

    def paint(self, distance, box, colour, opacity=1.0):
        """Paints where distance(px, py) < 0, with a one-pixel soft edge. `colour` may be a function
        of the point. `box` bounds the shape: (left, top, right, bottom)."""
        left = max(0, int(math.floor(box[0])) - 1)
        top = max(0, int(math.floor(box[1])) - 1)
        right = min(self.width, int(math.ceil(box[2])) + 2)
        bottom = min(self.height, int(math.ceil(box[3])) + 2)
        shade = colour if callable(colour) else None
        for y in range(top, bottom):
            py = y + 0.5
            for x in range(left, right):
                px = x + 0.5
                d = distance(px, py)
                if d >= 0.5:
                    continue
                coverage = 1.0 if d <= -0.5 else 0.5 - d
                self.blend(x, y, shade(px, py) if shade else colour, coverage * opacity)

    def vertical_gradient(self, top_colour, bottom_colour):
        for y in range(self.height):
            c = mix(top_colour, bottom_colour, y / max(1, self.height - 1))
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(c)

    def rgb_rows(self):
        """Rows from the top of (r, g, b) integers."""
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                p = self.pixels[y * self.width + x]
                row.append(tuple(max(0, min(255, int(round(v)))) for v in p))
            rows.append(row)
        return rows


# --- Distance functions (negative inside).

def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def distance(px, py):
        qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return distance, (x0, y0, x1, y1)


def circle(cx, cy, r):
    return (lambda px, py: math.hypot(px - cx, py - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r, width):
    return (lambda px, py: abs(math.hypot(px - cx, py - cy) - r) - width / 2), (cx - r - width, cy - r - width, cx + r + width, cy + r + width)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def polyline(points, width):
    """A stroke of `width` along the points, with round ends."""
    half = width / 2
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    segments = list(zip(points, points[1:]))

    def distance(px, py):
        return min(segment_distance(px, py, a[0], a[1], b[0], b[1]) for a, b in segments) - half
    return distance, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    edges = list(zip(points, points[1:] + points[:1]))

    def distance(px, py):
        inside = False
        nearest = float("inf")
        for (ax, ay), (bx, by) in edges:
            nearest = min(nearest, segment_distance(px, py, ax, ay, bx, by))
            if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                inside = not inside
        return -nearest if inside else nearest
    return distance, (min(xs), min(ys), max(xs), max(ys))


def bezier(p0, p1, p2, p3, steps=40):
    points = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        points.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                       u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return points


# --- A 5 x 7 pixel font for the labels, drawn as little squares.

GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "[": ["01110", "01000", "01000", "01000", "01000", "01000", "01110"],
    "]": ["01110", "00010", "00010", "00010", "00010", "00010", "01110"],
    " ": ["00000"] * 7,
}


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(canvas, text, x, y, scale, colour):
    for index, char in enumerate(text):
        glyph = GLYPHS[char]
        for row, bits in enumerate(glyph):
            for column, bit in enumerate(bits):
                if bit == "1":
                    left = x + (index * 6 + column) * scale
                    top = y + row * scale
                    canvas.paint(*rounded_rect(left, top, left + scale, top + scale, 0.0), colour)


def draw_text_centred(canvas, text, cx, y, scale, colour):
    draw_text(canvas, text, cx - text_width(text, scale) / 2, y, scale, colour)
