#!/usr/bin/env python3
"""Makes every sound of the demo game into sounds/.

Plain Python (struct and math only), so the sounds can be remade on any
machine: python3 examples/demo/make_sounds.py. The effects are synthesised
waves (16-bit mono WAV at 22050 Hz); the music is a short General MIDI loop
that the runner plays through its SoundFont.
"""
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 22050


def write_wav(name, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    with open(os.path.join(HERE, "sounds", name), "wb") as f:
        f.write(header + data)


def sweep(seconds, f0, f1, volume, shape=math.sin, decay=6.0):
    """A tone gliding from f0 to f1 Hz, dying away exponentially."""
    out, phase = [], 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (f0 + (f1 - f0) * t) / RATE
        out.append(volume * shape(phase) * math.exp(-decay * t))
    return out


def square(phase):
    return 1.0 if math.sin(phase) >= 0 else -1.0


def noise(seconds, volume, decay):
    rnd = random.Random(7)
    n = int(seconds * RATE)
    return [volume * (rnd.random() * 2 - 1) * math.exp(-decay * i / n) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def write_midi(name, notes, ticks_per_beat=240, tempo_us=500000):
    """notes: (start tick, length in ticks, channel, key, velocity); channel 9 is drums."""
    events = []
    for start, length, ch, key, vel in notes:
        events.append((start, 1, bytes([0x90 | ch, key, vel])))
        events.append((start + length, 0, bytes([0x80 | ch, key, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = b"\x00\xff\x51\x03" + tempo_us.to_bytes(3, "big")
    track += b"\x00\xc0\x51"  # channel 1: synth lead
    track += b"\x00\xc1\x26"  # channel 2: synth bass
    now = 0
    for tick, _, body in events:
        delta, now = tick - now, tick
        var = [delta & 0x7F]
        while delta > 0x7F:
            delta >>= 7
            var.insert(0, 0x80 | (delta & 0x7F))
        track += bytes(var) + body
    track += b"\x00\xff\x2f\x00"
    data = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat) + b"MTrk" + struct.pack(">I", len(track)) + track
    with open(os.path.join(HERE, "sounds", name), "wb") as f:
        f.write(data)


def music():
    """Eight bars in A minor: bass, an arpeggio and a light beat."""
    notes, beat = [], 240
    chords = [(45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62]), (40, [56, 59, 64])]
    for bar in range(8):
        root, arp = chords[bar % 4]
        start = bar * 4 * beat
        for b in range(4):
            notes.append((start + b * beat, beat - 20, 1, root, 90))
            notes.append((start + b * beat, 40, 9, 36 if b % 2 == 0 else 38, 70))
            for h in range(2):
                notes.append((start + b * beat + h * beat // 2, 40, 9, 42, 45))
        for s in range(8):
            notes.append((start + s * beat // 2, beat // 2 - 10, 0, arp[s % 3] + (12 if s >= 4 else 0), 70))
    return notes


def main():
    os.makedirs(os.path.join(HERE, "sounds"), exist_ok=True)
    write_wav("shot.wav", sweep(0.12, 1400, 500, 0.35, square, 5))
    write_wav("gem.wav", sweep(0.09, 880, 880, 0.4) + sweep(0.22, 1320, 1320, 0.4, decay=4))
    write_wav("hit.wav", mix(noise(0.35, 0.5, 5), sweep(0.35, 180, 60, 0.5, decay=3)))
    write_wav("gameover.wav", sweep(0.35, 440, 420, 0.35, square, 1) + sweep(0.35, 370, 350, 0.35, square, 1)
              + sweep(0.9, 294, 260, 0.35, square, 2))
    write_midi("music.mid", music())


if __name__ == "__main__":
    main()
