#!/usr/bin/env python3
"""Draws the maze game's two textures into backgrounds/.

Plain Python (zlib and struct only): python3 examples/maze3d/make_pictures.py.
Both are 64 x 64, a power of two, so they tile exactly when repeated.
"""
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64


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


def clamp(v):
    return max(0, min(255, int(v)))


def bricks(rng):
    """Red-brown bricks, 32 x 16, every other row shifted by half a brick, in grey mortar."""
    pixels = []
    shade = {}
    for y in range(SIZE):
        for x in range(SIZE):
            row = y // 16
            bx = (x + (16 if row % 2 else 0)) % SIZE
            mortar = y % 16 < 2 or bx % 32 < 2
            if mortar:
                pixels.append((150, 146, 136, 255))
                continue
            key = (row, bx // 32)
            if key not in shade:
                shade[key] = rng.uniform(0.8, 1.1)
            k = shade[key] * rng.uniform(0.92, 1.05)
            pixels.append((clamp(178 * k), clamp(82 * k), clamp(52 * k), 255))
    return pixels


def tiles(rng):
    """Sand-coloured flagstones of 32 x 32 with dark joints."""
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            if x % 32 < 2 or y % 32 < 2:
                pixels.append((96, 84, 64, 255))
                continue
            k = rng.uniform(0.9, 1.05)
            pixels.append((clamp(214 * k), clamp(190 * k), clamp(140 * k), 255))
    return pixels


def main():
    rng = random.Random(3)
    out = os.path.join(HERE, "backgrounds")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "wall.png"), SIZE, SIZE, bricks(rng))
    write_png(os.path.join(out, "floor.png"), SIZE, SIZE, tiles(rng))


if __name__ == "__main__":
    main()
