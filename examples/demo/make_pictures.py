#!/usr/bin/env python3
"""Draws every picture of the demo game into sprites/ and backgrounds/.

Plain Python (zlib and struct only), so the pictures can be remade on any
machine: python3 examples/demo/make_pictures.py. The shapes are sampled 4x4
per pixel, which gives smooth edges without a drawing library.
"""
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # samples per pixel along each axis


def write_png(path, width, height, pixels):
    """pixels: list of (r, g, b, a) tuples of 0..255, row by row."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(bytes(pixels[y * width + x]))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """Premultiplied float RGBA pixels; shapes are painted over what is there."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, cover):
        if cover <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = colour
        a *= cover
        p = self.px[y * self.w + x]
        p[0] = r * a + p[0] * (1 - a)
        p[1] = g * a + p[1] * (1 - a)
        p[2] = b * a + p[2] * (1 - a)
        p[3] = a + p[3] * (1 - a)

    def shape(self, inside, colour, box=None):
        """Paints colour where inside(x, y) holds, with coverage from sub-samples."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                self.blend(x, y, colour, hits / (SS * SS))

    def circle(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def ring(self, cx, cy, r0, r1, colour):
        self.shape(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, colour,
                   (cx - r1 - 1, cy - r1 - 1, cx + r1 + 1, cy + r1 + 1))

    def rect(self, x0, y0, x1, y1, colour):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour, (x0, y0, x1, y1))

    def polygon(self, points, colour):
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
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, colour, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))

    def glow(self, cx, cy, r, colour, power=2.0):
        """A soft disc: full at the centre, fading to nothing at r."""
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if d < 1:
                    self.blend(x, y, colour, (1 - d) ** power)

    def pixels(self):
        out = []
        for r, g, b, a in self.px:
            if a <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(max(0, min(255, round(v))) for v in (r / a * 255, g / a * 255, b / a * 255, a * 255)))
        return out

    def save(self, name):
        write_png(os.path.join(HERE, name), self.w, self.h, self.pixels())


def rgb(hexcode, alpha=1.0):
    v = int(hexcode.lstrip("#"), 16)
    return ((v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha)


def star_points(cx, cy, r_out, r_in, count, turn):
    pts = []
    for i in range(count * 2):
        a = turn + math.pi * i / count
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def player():
    c = Canvas(32, 32)
    c.glow(16, 16, 16, rgb("#3fd0ff", 0.35))
    c.circle(14, 16, 10.5, rgb("#1c5a8a"))
    c.circle(14, 16, 9, rgb("#2f9be0"))
    c.polygon([(31, 16), (21, 9.5), (21, 22.5)], rgb("#b8860b"))      # nose: points along angle 0
    c.polygon([(29.5, 16), (22, 11), (22, 21)], rgb("#ffe066"))
    c.circle(14.5, 16, 4.5, rgb("#d8f6ff"))                            # cockpit
    c.circle(15.5, 14.8, 1.6, rgb("#ffffff"))
    c.save("sprites/player.png")


def chaser(frame):
    c = Canvas(24, 24)
    turn = frame * math.pi / 8
    c.polygon(star_points(12, 12, 11.5, 6.5, 8, turn), rgb("#8c1420"))
    c.polygon(star_points(12, 12, 10, 6, 8, turn), rgb("#e0323c"))
    c.circle(12, 12, 5.5, rgb("#ff7a5c"))
    c.circle(10, 11, 1.7, rgb("#200000"))
    c.circle(14, 11, 1.7, rgb("#200000"))
    c.save("sprites/chaser_%d.png" % frame)


def drifter(frame):
    c = Canvas(32, 32)
    squash = 1 + 0.08 * math.sin(frame * math.pi / 2)
    rx, ry = 13 * squash, 12 / squash
    c.shape(lambda x, y: ((x - 16) / rx) ** 2 + ((y - 17) / ry) ** 2 <= 1, rgb("#4b1f78"))
    c.shape(lambda x, y: ((x - 16) / (rx - 1.5)) ** 2 + ((y - 17) / (ry - 1.5)) ** 2 <= 1, rgb("#9b4fd8"))
    c.shape(lambda x, y: ((x - 12) / 4) ** 2 + ((y - 11) / 2.5) ** 2 <= 1, rgb("#d9b3ff", 0.7))
    c.circle(16, 17, 5, rgb("#ffffff"))
    c.circle(16 + math.cos(frame * math.pi / 2) * 1.5, 17, 2.5, rgb("#1a0630"))
    c.save("sprites/drifter_%d.png" % frame)


def orb():
    c = Canvas(12, 12)
    c.glow(6, 6, 6, rgb("#ff8a1a"), 1.2)
    c.circle(6, 6, 2.5, rgb("#fff2b0"))
    c.save("sprites/orb.png")


def bullet():
    c = Canvas(12, 12)
    c.glow(6, 6, 6, rgb("#ffe45c"), 1.5)
    c.circle(6, 6, 2, rgb("#ffffff"))
    c.save("sprites/bullet.png")


def gem(frame):
    c = Canvas(16, 16)
    c.polygon([(8, 1), (15, 8), (8, 15), (1, 8)], rgb("#0b6e80"))
    c.polygon([(8, 2.5), (13.5, 8), (8, 13.5), (2.5, 8)], rgb("#2fe0d8"))
    c.polygon([(8, 2.5), (13.5, 8), (8, 8)], rgb("#b8fff6"))
    spot = [(5, 6), (8, 4.5), (11, 6), (8, 10)][frame]
    c.circle(spot[0], spot[1], 1.6, rgb("#ffffff"))
    c.save("sprites/gem_%d.png" % frame)


def wall():
    c = Canvas(32, 32)
    c.rect(0, 0, 32, 32, rgb("#2a3550"))
    c.rect(1, 1, 31, 31, rgb("#46577e"))
    c.rect(1, 1, 31, 3, rgb("#7287b8"))
    c.rect(1, 1, 3, 31, rgb("#6176a5"))
    c.rect(3, 29, 31, 31, rgb("#2f3b5a"))
    c.rect(29, 3, 31, 31, rgb("#34416a"))
    rnd = random.Random(7)
    for _ in range(6):
        x, y = rnd.uniform(6, 26), rnd.uniform(6, 26)
        c.circle(x, y, rnd.uniform(0.8, 1.8), rgb("#3a4a70"))
    c.save("sprites/wall.png")


def spark():
    c = Canvas(8, 8)
    c.glow(4, 4, 4, rgb("#ffffff"), 1.3)
    c.save("sprites/spark.png")


def heart():
    c = Canvas(16, 16)
    c.circle(5, 6, 3.8, rgb("#ff3b5c"))
    c.circle(11, 6, 3.8, rgb("#ff3b5c"))
    c.polygon([(1.6, 7.5), (14.4, 7.5), (8, 14.5)], rgb("#ff3b5c"))
    c.circle(4.5, 5, 1.3, rgb("#ffc0cc"))
    c.save("sprites/heart.png")


def crosshair():
    c = Canvas(16, 16)
    c.ring(8, 8, 4.5, 6, rgb("#ffffff", 0.9))
    for x0, y0, x1, y1 in ((7.25, 0, 8.75, 4), (7.25, 12, 8.75, 16), (0, 7.25, 4, 8.75), (12, 7.25, 16, 8.75)):
        c.rect(x0, y0, x1, y1, rgb("#ffffff", 0.9))
    c.save("sprites/crosshair.png")


def floor():
    c = Canvas(64, 64)
    c.rect(0, 0, 64, 64, rgb("#151b2b"))
    rnd = random.Random(3)
    for _ in range(90):
        x, y = rnd.uniform(0, 64), rnd.uniform(0, 64)
        c.rect(x, y, x + 1, y + 1, rgb("#1f2840", rnd.uniform(0.4, 1)))
    for i in (0, 32):
        c.rect(i, 0, i + 1, 64, rgb("#222c46"))
        c.rect(0, i, 64, i + 1, rgb("#222c46"))
    c.save("backgrounds/floor.png")


def tiles():
    """Four 32x32 floor decorations side by side: crack, grate, moss, rune."""
    c = Canvas(128, 32)
    crack = [(4, 6), (12, 13), (10, 17), (18, 22), (17, 27), (27, 29)]
    for (x0, y0), (x1, y1) in zip(crack, crack[1:]):
        n = 12
        for k in range(n):
            t = k / n
            c.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0.9, rgb("#0b0f18"))
    c.rect(32 + 4, 4, 32 + 28, 28, rgb("#2b3550"))
    for k in range(5):
        c.rect(32 + 6, 6 + k * 4.5, 32 + 26, 8 + k * 4.5, rgb("#0c101a"))
    rnd = random.Random(11)
    for _ in range(40):
        x, y = rnd.uniform(2, 30), rnd.uniform(2, 30)
        if math.hypot(x - 16, y - 16) < 13:
            c.circle(64 + x, y, rnd.uniform(1, 2.6), rgb("#2f6b3a", rnd.uniform(0.5, 0.9)))
    c.ring(96 + 16, 16, 9, 10.5, rgb("#3fd0ff", 0.45))
    c.polygon([(96 + 16, 8), (96 + 22, 20), (96 + 10, 20)], rgb("#3fd0ff", 0.3))
    c.save("backgrounds/tiles.png")


def rounded(x0, y0, x1, y1, r):
    """inside() of a rectangle with round corners."""
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def message_panel():
    """The message boxes' picture: a dark glass panel with a cyan rim and a
    gem at each upper corner; transparent outside its round corners."""
    w, h = 360, 150
    c = Canvas(w, h)
    c.shape(rounded(0, 0, w, h, 14), rgb("#3fd0ff", 0.9))
    c.shape(rounded(3, 3, w - 3, h - 3, 11), rgb("#10182b"))
    for y in range(3, 60):
        c.rect(3, y, w - 3, y + 1, rgb("#3fd0ff", 0.10 * (1 - (y - 3) / 57)))
    for cx in (22, w - 22):
        c.polygon(star_points(cx, 20, 7, 3, 4, 0), rgb("#ffe066"))
    c.save("backgrounds/message.png")


def button(state):
    """A message box button: normal, under the mouse, pressed."""
    face = ("#1f6f9f", "#2f9be0", "#164d70")[state]
    c = Canvas(96, 28)
    c.shape(rounded(0, 0, 96, 28, 7), rgb("#bfefff" if state == 1 else "#3fd0ff"))
    c.shape(rounded(2, 2, 94, 26, 5), rgb(face))
    c.rect(4, 3 if state != 2 else 14, 92, 13 if state != 2 else 24, rgb("#ffffff", 0.12))
    c.save("sprites/button_%d.png" % state)


def main():
    for sub in ("sprites", "backgrounds"):
        os.makedirs(os.path.join(HERE, sub), exist_ok=True)
    player()
    for f in range(2):
        chaser(f)
    for f in range(4):
        drifter(f)
        gem(f)
    orb()
    bullet()
    wall()
    spark()
    heart()
    crosshair()
    floor()
    tiles()
    message_panel()
    for state in range(3):
        button(state)


if __name__ == "__main__":
    main()
