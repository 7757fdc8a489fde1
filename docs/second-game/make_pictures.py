# Draws the four pictures of the game into sprites/ as 8-bit RGBA PNG files.
import struct
import zlib


def write_png(path, width, height, pixel):
    # pixel(x, y) gives (red, green, blue, alpha); each row starts with filter 0.
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)
    )

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)


def ship(x, y):
    # 24 x 16: a pale green arrowhead pointing up.
    inside = abs(x - 11.5) <= (y + 1) * 0.75
    return (170, 230, 190, 255) if inside else CLEAR


def shot(x, y):
    # 4 x 8: a light blue bolt.
    return (120, 200, 255, 255)


def comet(x, y):
    # 16 x 16: a red ball with a darker rim.
    d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
    if d > 8:
        return CLEAR
    return (220, 60, 60, 255) if d < 6 else (150, 30, 40, 255)


def bonus(x, y):
    # 12 x 12: a green diamond.
    inside = abs(x - 5.5) + abs(y - 5.5) <= 6
    return (80, 240, 120, 255) if inside else CLEAR


write_png("sprites/ship.png", 24, 16, ship)
write_png("sprites/shot.png", 4, 8, shot)
write_png("sprites/comet.png", 16, 16, comet)
write_png("sprites/bonus.png", 12, 12, bonus)
