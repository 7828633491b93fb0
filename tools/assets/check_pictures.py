#!/usr/bin/env python3
"""Checks the rendered pictures of one bucket folder for what the game relies on.

  check_pictures.py BUILD/assets/144

- Seams: for every pipe family, the pixels along each edge a piece connects to match the
  straight piece's end (so two cells meet without a step at any rotation), and the middle of
  every edge it does not connect to is empty.
- Tints: pictures the game tints are light and grey (a white picture times a colour shows that
  colour), and shadows are black shapes that the game only fades.
Exit status 1 lists every problem.
"""

import os
import struct
import sys
import zlib

# name: connected edges at 0 degrees (the game rotates the sprite for the other masks).
SHAPES = {"single0": "u", "line1": "ud", "angle0": "ur", "triple0": "lur"}
FAMILIES = {
    "": SHAPES, "cord": SHAPES, "net": SHAPES,
    "m": {"line1m": "ud", "angle0m": "ur"},
    "cordm": {"cordline1m": "ud", "cordangle0m": "ur"},
    "p": {"linep": "ud", "anglep": "u"},
}
REFERENCE = {"": "line1", "cord": "cordline1", "net": "netline1", "m": "line1m",
             "cordm": "cordline1m", "p": "linep"}
TOLERANCE = 3  # per channel, for antialiasing noise


def read_png(path):
    """RGBA rows of an 8-bit, non-interlaced PNG (what rsvg-convert writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError(f"{path}: expected 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def pixel(rows, x, y):
    return tuple(rows[y][4 * x:4 * x + 4])


def edge(img, side):
    """Pixels along one edge, listed clockwise around the picture."""
    w, h, rows = img
    if side == "u":
        return [pixel(rows, x, 0) for x in range(w)]
    if side == "r":
        return [pixel(rows, w - 1, y) for y in range(h)]
    if side == "d":
        return [pixel(rows, x, h - 1) for x in reversed(range(w))]
    return [pixel(rows, 0, y) for y in reversed(range(h))]


def same(a, b):
    return all(abs(p - q) <= TOLERANCE for pa, pb in zip(a, b) for p, q in zip(pa, pb))


def check(folder):
    problems = []
    for family, shapes in FAMILIES.items():
        ref_path = os.path.join(folder, REFERENCE[family] + ".png")
        if not os.path.exists(ref_path):
            problems.append(f"missing {ref_path}")
            continue
        reference = edge(read_png(ref_path), "u")
        for name, joins in shapes.items():
            path = os.path.join(folder, (family if family in ("cord", "net") else "") + name + ".png")
            if not os.path.exists(path):
                problems.append(f"missing {path}")
                continue
            img = read_png(path)
            if img[0] != img[1] or img[0] != len(reference):
                problems.append(f"{path}: a piece must be one square cell like its straight")
                continue
            for side in "urdl":
                pixels = edge(img, side)
                if side in joins:
                    if not same(pixels, reference):
                        problems.append(f"{path}: the {side} edge does not match the straight's end")
                elif pixels[len(pixels) // 2][3] != 0:
                    problems.append(f"{path}: the {side} edge is not empty in the middle")
    return problems


# Tinted at run time: every piece, the menu button, level bars, clouds and particle textures.
TINTED = ["single0", "line1", "angle0", "triple0", "cordsingle0", "cordline1", "cordangle0",
          "cordtriple0", "netsingle0", "netline1", "netangle0", "nettriple0", "line1m", "angle0m",
          "cordline1m", "cordangle0m", "btnmenu", "progress_energy", "cloud1", "cloud2", "cloud3",
          "water", "smoke", "spark", "stars", "binary", "drop", "snowflake"]
SHADOWS = ["single0s", "tube_01_shadow", "tube_03_shadow", "tube_04_shadow",
           "tube_colour_shadow", "play_shadow", "plan_shade"]


def opaque_pixels(img, min_alpha=128):
    w, h, rows = img
    return [pixel(rows, x, y) for y in range(h) for x in range(w) if rows[y][4 * x + 3] >= min_alpha]


def check_tints(folder):
    problems = []
    for name in TINTED:
        px = opaque_pixels(read_png(os.path.join(folder, name + ".png")))
        if not px:
            problems.append(f"{name}.png: nothing opaque to tint")
            continue
        light = sorted(max(p[:3]) for p in px)
        colourful = sum(max(p[:3]) - min(p[:3]) for p in px) / len(px)
        if light[int(len(light) * 0.9)] < 235 or sum(light) / len(light) < 140:
            problems.append(f"{name}.png: too dark to take a tint")
        if colourful > 3:
            problems.append(f"{name}.png: coloured, so a tint would not show true")
    for name in SHADOWS:
        px = opaque_pixels(read_png(os.path.join(folder, name + ".png")), min_alpha=1)
        if not px or any(max(p[:3]) > 8 for p in px):
            problems.append(f"{name}.png: a shadow must be a black shape")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(sys.argv[1]) + check_tints(sys.argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
