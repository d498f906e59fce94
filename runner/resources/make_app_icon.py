#!/usr/bin/env python3
"""Draws the program icon (a felt-green poker chip with a spade on the app-bar colour) and writes
it as an ICO file holding one 48 x 48, 32-bit image stored as PNG.

Usage: make_app_icon.py OUTPUT.ico [PREVIEW.png]
"""
import math
import struct
import sys
import zlib

SIZE = 48
SUPERSAMPLE = 4

BACKGROUND = (0x1B, 0x26, 0x2C)
FELT = (0x1E, 0x7A, 0x46)
EDGE_LIGHT = (0xF2, 0xEE, 0xE3)
SPADE = (0xF2, 0xEE, 0xE3)


def inside_rounded_square(x, y, radius=9.0):
    # Coordinates in pixels over a 48 x 48 square.
    cx = min(max(x, radius), SIZE - radius)
    cy = min(max(y, radius), SIZE - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_spade(x, y):
    # A spade centred at (24, 23): two lobes, a point on top and a stem.
    u, v = x - 24.0, y - 23.0
    lobe = 4.6
    if (u + 4.8) ** 2 + (v - 1.6) ** 2 <= lobe ** 2 or (u - 4.8) ** 2 + (v - 1.6) ** 2 <= lobe ** 2:
        return True
    # The upper point: from the tip down to the lobes, with slightly hollow flanks.
    if -10.5 <= v <= 1.6:
        t = (v + 10.5) / 12.1
        if abs(u) <= 9.0 * t ** 1.25:
            return True
    # The stem widening to the foot.
    if 1.0 <= v <= 10.5 and abs(u) <= 0.9 + (max(0.0, v - 3.0) / 7.5) ** 2 * 3.6:
        return True
    return False


def colour_at(x, y):
    if not inside_rounded_square(x, y):
        return None
    u, v = x - 24.0, y - 24.0
    r = math.hypot(u, v)
    if r <= 20.0:
        if r >= 15.5:
            # The chip's edge: six light stripes between felt.
            angle = (math.degrees(math.atan2(v, u)) + 360.0 + 15.0) % 60.0
            return EDGE_LIGHT if angle < 30.0 else FELT
        if 14.3 <= r < 15.5:
            return EDGE_LIGHT
        return SPADE if inside_spade(x, y) else FELT
    return BACKGROUND


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    c = colour_at(px + (sx + 0.5) / SUPERSAMPLE, py + (sy + 0.5) / SUPERSAMPLE)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1.0
            n = SUPERSAMPLE * SUPERSAMPLE
            alpha = acc[3] / n
            if acc[3] > 0:
                rgb = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(image):
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    image = png(render())
    with open(sys.argv[1], "wb") as f:
        f.write(ico(image))
    if len(sys.argv) > 2:
        with open(sys.argv[2], "wb") as f:
            f.write(image)


if __name__ == "__main__":
    main()
