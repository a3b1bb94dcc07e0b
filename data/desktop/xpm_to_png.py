#!/usr/bin/env python3
"""Writes an XPM image of one character per pixel as a PNG, for the desktop's
icon places, which take PNG, or as an SVG of its pixels for the scalable place:
python3 xpm_to_png.py IN.xpm OUT.png [SIZE] | OUT.svg
A PNG of another size takes each of its pixels from the nearest one of the
image, so that the icon's hard edges stay hard."""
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


def scaled(width, height, pixels, size):
    return [[pixels[y * height // size][x * width // size] for x in range(size)] for y in range(size)]


def svg(width, height, pixels):
    rects = []
    for y, row in enumerate(pixels):
        for x, (r, g, b, a) in enumerate(row):
            if a:
                rects.append('<rect x="%d" y="%d" width="1" height="1" fill="#%02x%02x%02x"/>' % (x, y, r, g, b))
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d" '
            'shape-rendering="crispEdges">\n%s\n</svg>\n' % (width, height, width, height, "\n".join(rects)))


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit(__doc__)
    width, height, pixels = read_xpm(argv[1])
    if argv[2].endswith(".svg"):
        with open(argv[2], "w", encoding="ascii") as out:
            out.write(svg(width, height, pixels))
        return
    if len(argv) == 4:
        size = int(argv[3])
        pixels, width, height = scaled(width, height, pixels, size), size, size
    with open(argv[2], "wb") as out:
        out.write(png(width, height, pixels))


if __name__ == "__main__":
    main(sys.argv)
