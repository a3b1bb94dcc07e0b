#!/usr/bin/env python3
"""Draws the program's bitmaps and icons and writes them as XPM files.

The XPM files are what the build uses; this script is how they were made.
Run it from anywhere: python3 make_images.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PANEL = (155, 155, 140)      # the display panel, the glyphs' own background
LIT = (40, 44, 34)           # a lit segment
UNLIT = (142, 142, 127)      # an unlit segment, faint on the panel
FACE = (212, 208, 200)


def write_xpm(name, pixels, transparent=None):
    """pixels: rows of (r, g, b) tuples or None for transparent."""
    height = len(pixels)
    width = len(pixels[0])
    colours = []
    for row in pixels:
        for p in row:
            if p not in colours:
                colours.append(p)
    symbols = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+@$%&*=-;:>,<1234"
    chars = 1 if len(colours) <= len(symbols) else 2
    def code(i):
        if chars == 1:
            return symbols[i]
        return symbols[i // len(symbols)] + symbols[i % len(symbols)]
    lines = ['"%d %d %d %d"' % (width, height, len(colours), chars)]
    for i, c in enumerate(colours):
        value = "None" if c is None else "#%02X%02X%02X" % c
        lines.append('"%s c %s"' % (code(i), value))
    index = {c: i for i, c in enumerate(colours)}
    for row in pixels:
        lines.append('"' + "".join(code(index[p]) for p in row) + '"')
    ident = os.path.splitext(os.path.basename(name))[0].replace("-", "_")
    text = "/* XPM */\nstatic const char* const %s_xpm[] = {\n" % ident
    text += ",\n".join(lines) + "};\n"
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


def canvas(width, height, colour):
    return [[colour for _ in range(width)] for _ in range(height)]


# --- seven-segment glyphs -------------------------------------------------
# Segments as tapered bars of three pixels, in a cell of 13 x 23.
def horizontal(x0, x1, yc):
    return lambda x, y: abs(y - yc) <= 1 and x0 + abs(y - yc) <= x <= x1 - abs(y - yc)


def vertical(xc, y0, y1):
    return lambda x, y: abs(x - xc) <= 1 and y0 + abs(x - xc) <= y <= y1 - abs(x - xc)


SEGMENTS = {
    "a": horizontal(3, 9, 2),
    "b": vertical(10, 3, 10),
    "c": vertical(10, 12, 19),
    "d": horizontal(3, 9, 20),
    "e": vertical(2, 12, 19),
    "f": vertical(2, 3, 10),
    "g": horizontal(3, 9, 11),
}

DIGITS = {
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc",
    "5": "afgcd", "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def digit_cell(lit):
    pixels = canvas(13, 23, PANEL)
    for name, inside in SEGMENTS.items():
        for y in range(23):
            for x in range(13):
                if inside(x, y):
                    pixels[y][x] = LIT if name in lit else UNLIT
    return pixels


# --- the small letters of the units, 5 x 7 ---------------------------------
LETTERS = {
    "k": ["X....", "X....", "X..X.", "X.X..", "XX...", "X.X..", "X..X."],
    "o": [".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."],
    "/": ["....X", "...X.", "...X.", "..X..", ".X...", ".X...", "X...."],
    "s": [".....", ".....", ".XXXX", "X....", ".XXX.", "....X", "XXXX."],
}


def unit_glyph(text):
    pixels = canvas(25, 23, PANEL)
    x = 1
    for letter in text:
        rows = LETTERS[letter]
        for dy, row in enumerate(rows):
            for dx, cell in enumerate(row):
                if cell == "X":
                    pixels[13 + dy][x + dx] = LIT
        x += 6
    # A second pass thickens each letter one pixel down for an LCD weight.
    for y in range(21, 13, -1):
        for xx in range(25):
            if pixels[y - 1][xx] == LIT and y <= 20:
                pixels[y][xx] = LIT
    return pixels


def percent_glyph():
    pixels = canvas(25, 23, PANEL)
    for y in range(23):
        for x in range(25):
            ring1 = abs(math.hypot(x - 7, y - 6) - 3.2) < 1.1
            ring2 = abs(math.hypot(x - 17, y - 16) - 3.2) < 1.1
            # the slash from bottom left to top right
            distance = abs((x - 5) * 18 + (y - 21) * 14) / math.hypot(18, 14)
            slash = distance < 1.2 and 1 <= y <= 21
            if ring1 or ring2 or slash:
                pixels[y][x] = LIT
    return pixels


def point_glyph():
    pixels = canvas(6, 23, PANEL)
    for y in (19, 20, 21):
        for x in (2, 3):
            pixels[y][x] = LIT
    return pixels


# --- the legend bars of the quota window -----------------------------------
def bar(colour):
    return canvas(31, 2, colour)


# --- the logo: a quiet backdrop for the readouts' labels --------------------
def logo():
    width, height = 88, 148
    pixels = canvas(width, height, FACE)
    for y in range(height):
        for x in range(width):
            t = y / (height - 1)
            shade = 224 - int(26 * t)
            base = (shade, shade - 3, shade - 10)
            # faint diagonal lines, engraved into the metal
            if (x + y) % 12 == 0:
                base = (base[0] - 8, base[1] - 8, base[2] - 8)
            # quantise so that the picture keeps a small palette
            pixels[y][x] = tuple(max(0, min(255, c - c % 4)) for c in base)
    for y in range(height):
        pixels[y][width - 1] = (246, 244, 240)
        pixels[y][width - 2] = (150, 146, 138)
    return pixels


# --- icons, 32 x 32 ---------------------------------------------------------
def main_icon():
    pixels = canvas(32, 32, None)
    for y in range(32):
        for x in range(32):
            r = math.hypot(x - 15.5, y - 15.5)
            if r <= 15:
                pixels[y][x] = (16, 52, 140) if r < 14 else (8, 24, 72)
                if abs(r - 8.5) < 2.6:
                    pixels[y][x] = (250, 250, 250)
                if abs(r - 8.5) < 2.6 and x > 18 and y < 13:
                    pixels[y][x] = (255, 196, 0)
    # a cable running out to the right-hand edge
    for x in range(22, 32):
        for y in (24, 25):
            pixels[y][x] = (255, 196, 0)
    return pixels


def makers_icon():
    pixels = canvas(32, 32, None)
    for y in range(2, 30):
        for x in range(4, 28):
            # a shield: straight top, rounded point at the bottom
            half = 12 if y < 18 else max(0, int(12 - (y - 18) * 1.0))
            if abs(x - 15.5) <= half:
                pixels[y][x] = (176, 20, 28)
    for y in range(7, 24):
        for x in (10, 11, 12):
            pixels[y][x] = (255, 255, 255)
    for y in range(7, 24):
        d = abs(y - 15)
        for x in (12 + d, 13 + d, 14 + d):
            if 13 <= x <= 22:
                pixels[y][x] = (255, 255, 255)
    return pixels


def main():
    for digit in "123456789":
        write_xpm("glyph-%d.xpm" % (139 + int(digit)), digit_cell(DIGITS[digit]))
    write_xpm("glyph-149.xpm", digit_cell(DIGITS["0"]))
    write_xpm("glyph-150.xpm", unit_glyph("ko/s"))
    write_xpm("glyph-151.xpm", digit_cell(""))
    write_xpm("glyph-152.xpm", unit_glyph("ko"))
    write_xpm("glyph-153.xpm", percent_glyph())
    write_xpm("glyph-154.xpm", digit_cell("g"))
    write_xpm("glyph-156.xpm", point_glyph())
    write_xpm("bitmap-103.xpm", bar((255, 0, 0)))
    write_xpm("bitmap-104.xpm", bar((0, 128, 0)))
    write_xpm("bitmap-105.xpm", bar((0, 0, 255)))
    write_xpm("bitmap-135.xpm", bar((255, 0, 255)))
    write_xpm("logo-157.xpm", logo())
    write_xpm("icon-128.xpm", main_icon())
    write_xpm("icon-159.xpm", makers_icon())


if __name__ == "__main__":
    main()
