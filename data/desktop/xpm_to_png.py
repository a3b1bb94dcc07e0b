#!/usr/bin/env python3
"""Writes an XPM image of one character per pixel as a PNG, for the desktop's
icon places, which take PNG: python3 xpm_to_png.py IN.xpm OUT.png"""
import re
import struct
import sys
import zlib


def read_xpm(path):
    with open(path, encoding="ascii") as source:
        rows = re.findall(r'"([^"]*)"', source.read())
    width, height, count, per_pixel = (int(v) for v in rows[0].split()[:4])
    if per_pixel != 1:
        raise ValueError("%s: one character per pixel only" % path)
    colours = {}
    for line in rows[1:1 + count]:
        symbol, value = line[0], line.split()[-1]
        colours[symbol] = (0, 0, 0, 0) if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    pixels = [[colours[c] for c in row] for row in rows[1 + count:1 + count + height]]
    if len(pixels) != height or any(len(row) != width for row in pixels):
        raise ValueError("%s: rows do not match the header" % path)
    return width, height, pixels


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    width, height, pixels = read_xpm(argv[1])
    with open(argv[2], "wb") as out:
        out.write(png(width, height, pixels))


if __name__ == "__main__":
    main(sys.argv)
