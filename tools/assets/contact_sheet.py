#!/usr/bin/env python3
"""Renders every picture of one bucket folder on one labelled PNG, for review by eye.

  contact_sheet.py BUILD/assets/36 sheet.png            every picture at its real pixel size
  contact_sheet.py BUILD/assets/144 board.png --board   pipe pieces tiled as a small board at
                                                        all four rotations, to check the joins

The sheet is an SVG with the pictures embedded, rendered by rsvg-convert; labels use Roboto.
"""

import argparse
import base64
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MANIFEST = os.path.join(ROOT, "assets", "manifest.tsv")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def manifest_names():
    names = []
    with open(MANIFEST, encoding="utf-8") as f:
        for row in f:
            if row.strip() and not row.startswith("#"):
                names.append(row.split("\t")[0])
    return names


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def checker(width, height, cell=12):
    return (f'<defs><pattern id="chk" width="{2 * cell}" height="{2 * cell}" '
            f'patternUnits="userSpaceOnUse"><rect width="{2 * cell}" height="{2 * cell}" '
            f'fill="#7d8a97"/><rect width="{cell}" height="{cell}" fill="#8f9cab"/>'
            f'<rect x="{cell}" y="{cell}" width="{cell}" height="{cell}" fill="#8f9cab"/>'
            f'</pattern></defs><rect width="{width}" height="{height}" fill="url(#chk)"/>')


def sheet_svg(folder, names, max_width):
    pad, label_h = 10, 16
    x = y = pad
    row_h = 0
    items = []
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            items.append((x, y, None, name, 80, 40))
            w, h = 80, 40
        else:
            w, h = png_size(path)
            items.append((x, y, path, name, w, h))
        cell_w = max(w, 7 * len(name) + 4)
        if x + cell_w > max_width and x > pad:
            x, y = pad, y + row_h + label_h + pad
            row_h = 0
            items[-1] = (x, y) + items[-1][2:]
        x += cell_w + pad
        row_h = max(row_h, h)
    total_w = max_width
    total_h = y + row_h + label_h + pad
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{total_w}" height="{total_h}">',
             checker(total_w, total_h)]
    for x, y, path, name, w, h in items:
        if path is None:
            parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#ff00ff"/>')
        else:
            parts.append(f'<rect x="{x - 0.5}" y="{y - 0.5}" width="{w + 1}" height="{h + 1}" '
                         f'fill="none" stroke="#ffffff" stroke-opacity="0.35"/>')
            parts.append(f'<image x="{x}" y="{y}" width="{w}" height="{h}" '
                         f'href="{data_uri(path)}"/>')
        parts.append(f'<text x="{x}" y="{y + h + 12}" font-family="Roboto" font-size="11" '
                     f'fill="#ffffff">{name}</text>')
    parts.append("</svg>")
    return "\n".join(parts)


# A small board: every piece of a family at each rotation, with neighbours wired up so that
# each arm meets the arm of the cell beside it.
BOARD = [
    "angle0:90 line1:90 triple0:180 line1:90 angle0:180",
    "line1:0 angle0:0 triple0:0 angle0:270 line1:0",
    "triple0:90 line1:90 triple0:180 line1:90 triple0:270",
    "line1:0 single0:180 line1:0 single0:180 line1:0",
    "angle0:0 line1:90 triple0:0 line1:90 angle0:270",
]


def board_svg(folder, prefixes):
    cell = png_size(os.path.join(folder, "line1.png"))[0]
    rows = len(BOARD)
    cols = len(BOARD[0].split())
    gap = cell
    width = len(prefixes) * (cols * cell + gap) + gap
    height = rows * cell + 2 * gap
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">',
             checker(width, height, cell // 3)]
    for k, prefix in enumerate(prefixes):
        ox = gap + k * (cols * cell + gap)
        for r, row in enumerate(BOARD):
            for c, cell_text in enumerate(row.split()):
                name, angle = cell_text.split(":")
                path = os.path.join(folder, prefix + name + ".png")
                if not os.path.exists(path):
                    continue
                x, y = ox + c * cell, gap + r * cell
                parts.append(f'<image x="{x}" y="{y}" width="{cell}" height="{cell}" '
                             f'transform="rotate({angle} {x + cell / 2} {y + cell / 2})" '
                             f'href="{data_uri(path)}"/>')
    parts.append("</svg>")
    return "\n".join(parts)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder", help="a bucket folder, e.g. build/assets/36")
    ap.add_argument("out", help="the PNG to write")
    ap.add_argument("--board", action="store_true", help="tile the pipe families as a board")
    ap.add_argument("--width", type=int, default=0, help="sheet width in pixels")
    ap.add_argument("--only", default="", help="comma-separated name prefixes to show")
    args = ap.parse_args()

    if args.board:
        svg = board_svg(args.folder, ["", "cord", "net"])
    else:
        names = manifest_names()
        if args.only:
            keep = tuple(args.only.split(","))
            names = [n for n in names if n.startswith(keep)]
        scale = int(os.path.basename(os.path.normpath(args.folder)) or 36) // 36 or 1
        svg = sheet_svg(args.folder, names, args.width or 1400 * max(1, scale // 2))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg)
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", tmp, "-o", args.out], check=True)
    finally:
        os.unlink(tmp)
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
