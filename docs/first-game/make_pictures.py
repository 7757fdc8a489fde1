# Draws the two pictures of the game into sprites/ as 8-bit RGBA PNG files.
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


def basket(x, y):
    # 32 x 12: a brown tray with a lighter rim.
    return (200, 150, 60, 255) if y < 3 else (140, 90, 30, 255)


def star(x, y):
    # 12 x 12: a yellow diamond; the corners are see-through.
    inside = abs(x - 5.5) + abs(y - 5.5) <= 6
    return (255, 220, 40, 255) if inside else (0, 0, 0, 0)


write_png("sprites/basket.png", 32, 12, basket)
write_png("sprites/star.png", 12, 12, star)
