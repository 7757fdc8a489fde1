#!/usr/bin/env python3
"""Writes the pictures and the sound of the action-library example with
plain Python: two 16x16 sprites and a short blip."""
import math, struct, wave, zlib, os

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    w, h = len(rows[0]), len(rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def disc(colour):
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            inside = (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 7.5 ** 2
            row.append(colour + (255,) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


os.makedirs(os.path.join(HERE, "sprites"), exist_ok=True)
os.makedirs(os.path.join(HERE, "sounds"), exist_ok=True)
png(os.path.join(HERE, "sprites", "player.png"), disc((80, 200, 255)))
png(os.path.join(HERE, "sprites", "enemy.png"), disc((255, 90, 60)))

rate = 22050
with wave.open(os.path.join(HERE, "sounds", "hit.wav"), "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(1)
    w.setframerate(rate)
    frames = bytearray()
    for i in range(int(rate * 0.15)):
        fall = 1 - i / (rate * 0.15)
        v = math.sin(2 * math.pi * (600 - 300 * (1 - fall)) * i / rate) * 0.6 * fall
        frames.append(int(128 + 127 * v))
    w.writeframes(bytes(frames))
