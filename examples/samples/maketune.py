#!/usr/bin/env python3
"""Writes tune.mod, the game loop's music: a four-channel Protracker module of
two patterns (about 7.7 seconds, looping), made of two samples written here,
a square wave and a triangle. Run it to make the file again:
    python3 examples/samples/maketune.py examples/samples/tune.mod"""
import struct
import sys

# Amiga periods of octaves 1 to 3, C to B.
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def period(note):
    """'A-2' -> its period."""
    name, octave = note[:-2].rstrip("-"), int(note[-1])
    return PERIODS[(octave - 1) * 12 + NAMES.index(name)]


SQUARE = bytes([0x30] * 16 + [0xD0] * 16)
TRIANGLE = bytes((i * 8 if i < 16 else (32 - i) * 8) - 64 & 0xFF for i in range(32))

# Each pattern: 64 rows; a cell is (note, sample, volume) or None.
MELODY = ["E-3", None, "G-3", None, "A-3", None, None, None, "G-3", None, "E-3", None, "D-3", None, None, None,
          "C-3", None, "D-3", None, "E-3", None, "G-3", None, "E-3", None, None, None, None, None, None, None]
MELODY2 = ["A-3", None, "C-3", None, "D-3", None, None, None, "E-3", None, "D-3", None, "C-3", None, None, None,
           "D-3", None, "E-3", None, "D-3", None, "B-2", None, "C-3", None, None, None, None, None, None, None]
BASS = ["C-1", "C-1", "G-1", "G-1", "A-1", "A-1", "F-1", "F-1"]
BASS2 = ["A-1", "A-1", "F-1", "F-1", "G-1", "G-1", "C-1", "C-1"]


def pattern(melody, bass):
    rows = [[None] * 4 for _ in range(64)]
    for r in range(64):
        note = melody[r % 32] if r < 32 else melody[r - 32]
        if note:
            rows[r][0] = (note, 1, 40)
        if r % 8 == 0:
            rows[r][1] = (bass[r // 8], 2, 48)
        if r % 8 == 4:
            rows[r][2] = ("C-3", 2, 16)  # an off-beat tick
    out = b""
    for r in rows:
        for cell in r:
            if cell is None:
                out += b"\0\0\0\0"
                continue
            note, sample, volume = cell
            p = period(note)
            out += bytes([(sample & 0xF0) | (p >> 8), p & 0xFF, (sample & 0x0F) << 4 | 0xC, volume])
    return out


def module():
    out = b"qvg game loop".ljust(20, b"\0")
    for n, (name, data) in enumerate([(b"square", SQUARE), (b"triangle", TRIANGLE)] + [(b"", b"")] * 29):
        words = len(data) // 2
        out += name.ljust(22, b"\0") + struct.pack(">HBBHH", words, 0, 64 if words else 0, 0, words or 1)
    orders = [0, 1]
    out += bytes([len(orders), 127]) + bytes(orders + [0] * (128 - len(orders))) + b"M.K."
    out += pattern(MELODY, BASS) + pattern(MELODY2, BASS2)
    return out + SQUARE + TRIANGLE


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(module())
