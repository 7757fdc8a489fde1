# Makes the two sounds of the game into sounds/ as 16-bit mono WAV files.
import math
import random
import struct
import wave

RATE = 11025  # samples per second


def write_wav(path, samples):
    # samples are numbers from -1 to 1.
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


def hit():
    # A quarter of a second: a crackle and a falling tone, dying away.
    noise = random.Random(1)
    n = RATE // 4
    out = []
    for i in range(n):
        fade = (1 - i / n) ** 2
        tone = math.sin(2 * math.pi * (220 - 120 * i / n) * i / RATE)
        out.append(0.8 * fade * (0.6 * (noise.random() * 2 - 1) + 0.4 * tone))
    return out


def music():
    # Two seconds of eight soft notes; the game plays them over and over.
    out = []
    for pitch in (220, 262, 330, 262, 196, 247, 294, 247):
        n = RATE // 4
        for i in range(n):
            phase = pitch * i / RATE % 1
            triangle = 4 * abs(phase - 0.5) - 1
            edge = min(1, i / 200, (n - i) / 200)  # no click between notes
            out.append(0.2 * edge * triangle)
    return out


write_wav("sounds/hit.wav", hit())
write_wav("sounds/music.wav", music())
