#!/usr/bin/env python3
"""Builds the LED display font "ledmono.fnt" and its page "ledmono.png" for one asset bucket.

The glyphs are 5x7 dot matrices (two more rows for descenders) read from assets/ledfont/glyphs.txt.
Every character cell is a piece of dark display glass that shows its unlit dots faintly, like a real
LED panel, and its lit dots with a soft glow. The font is monospaced: at 1x a cell is 18 x 30 points (dot pitch 3 points, 2-point dots), so a
capital is 20 points tall. All .fnt numbers are pixels of the page; the bucket's scale (1 to 4) maps
points to pixels.

    ledfont.py --scale S --glyphs glyphs.txt --out DIR --rsvg rsvg-convert
"""

import argparse
import os
import subprocess
import sys

PITCH = 3          # points between dot centres
DOT = 2            # dot size in points
MARGIN = 1         # points from the cell's left/top edge to the first dot
COLS, BODY_ROWS, ROWS = 5, 7, 9
ADVANCE = 18       # cell width = advance: the font is monospaced
LINE_HEIGHT = 30
BASE = MARGIN + PITCH * BODY_ROWS - (PITCH - DOT)   # the bottom edge of the seventh row
PER_ROW = 16       # cells per row of the page
GAP = 2            # points between cells on the page, so the glow never bleeds into a neighbour


def read_glyphs(path):
    glyphs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            words = line.split()
            char = " " if words[0] == "space" else words[0]
            rows = words[1:]
            if len(char) != 1:
                sys.exit(f"{path}:{number}: a glyph is one character, got {words[0]!r}")
            if len(rows) not in (BODY_ROWS, ROWS) or any(len(r) != COLS or set(r) - set("#.") for r in rows):
                sys.exit(f"{path}:{number}: {char!r} needs 7 or 9 rows of 5 '#'/'.' dots")
            if any(g[0] == char for g in glyphs):
                sys.exit(f"{path}:{number}: {char!r} defined twice")
            glyphs.append((char, rows + ["....."] * (ROWS - len(rows))))
    return glyphs


def page_layout(count):
    cols = min(PER_ROW, count)
    rows = (count + PER_ROW - 1) // PER_ROW
    width = GAP + cols * (ADVANCE + GAP)
    height = GAP + rows * (LINE_HEIGHT + GAP)
    return width, height


def cell_origin(index):
    return (GAP + (index % PER_ROW) * (ADVANCE + GAP), GAP + (index // PER_ROW) * (LINE_HEIGHT + GAP))


def build_svg(glyphs, scale):
    width, height = page_layout(len(glyphs))
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width * scale}" height="{height * scale}" '
        f'viewBox="0 0 {width} {height}">',
        '<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
        '<feGaussianBlur stdDeviation="0.55"/></filter></defs>',
    ]
    for index, (_, rows) in enumerate(glyphs):
        x0, y0 = cell_origin(index)
        unlit, lit = [], []
        for r, row in enumerate(rows):
            for c, dot in enumerate(row):
                x, y = x0 + MARGIN + c * PITCH, y0 + MARGIN + r * PITCH
                rect = f'<rect x="{x}" y="{y}" width="{DOT}" height="{DOT}" rx="0.55"/>'
                if dot == "#":
                    lit.append(rect)
                elif r < BODY_ROWS:
                    unlit.append(rect)
        # The display's dark glass: cells abut (their width is the advance), so a text reads as one
        # LED strip, legible over light pictures such as the gauge's dial. It is opaque: through a
        # clear glass the joints of a tiled wall behind a display showed as bands across the text.
        # (The colour is what the old translucent glass gave over the light wall.)
        out.append(f'<rect x="{x0}" y="{y0}" width="{ADVANCE}" height="{LINE_HEIGHT}" fill="#32363b"/>')
        if unlit:
            out.append('<g fill="#ffffff" fill-opacity="0.16">' + "".join(unlit) + "</g>")
        if lit:
            out.append('<g fill="#ffffff" opacity="0.55" filter="url(#glow)">' + "".join(lit) + "</g>")
            out.append('<g fill="#ffffff">' + "".join(lit) + "</g>")
    out.append("</svg>")
    return "\n".join(out)


def build_fnt(glyphs, scale):
    width, height = page_layout(len(glyphs))
    s = scale
    lines = [
        f'info face="ledmono" size={LINE_HEIGHT * s} bold=0 italic=0 charset="" unicode=1 stretchH=100 '
        f'smooth=1 aa=1 padding=0,0,0,0 spacing={GAP * s},{GAP * s} outline=0',
        f"common lineHeight={LINE_HEIGHT * s} base={BASE * s} scaleW={width * s} scaleH={height * s} "
        f"pages=1 packed=0",
        'page id=0 file="ledmono.png"',
        f"chars count={len(glyphs)}",
    ]
    for index, (char, _) in enumerate(glyphs):
        x, y = cell_origin(index)
        lines.append(
            f"char id={ord(char):<4} x={x * s:<5} y={y * s:<5} width={ADVANCE * s:<4} height={LINE_HEIGHT * s:<4} "
            f"xoffset=0    yoffset=0    xadvance={ADVANCE * s:<4} page=0  chnl=15")
    lines.append("kernings count=0")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scale", type=int, required=True, help="pixels per point of the bucket (1..4)")
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--out", required=True, help="the bucket folder")
    parser.add_argument("--rsvg", default="rsvg-convert")
    args = parser.parse_args()

    glyphs = read_glyphs(args.glyphs)
    os.makedirs(args.out, exist_ok=True)
    svg_path = os.path.join(args.out, "ledmono.svg.part")
    png_path = os.path.join(args.out, "ledmono.png")
    fnt_path = os.path.join(args.out, "ledmono.fnt")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(build_svg(glyphs, args.scale))
    subprocess.run([args.rsvg, svg_path, "-o", png_path + ".part"], check=True)
    os.replace(png_path + ".part", png_path)
    os.remove(svg_path)
    with open(fnt_path + ".part", "w", encoding="utf-8") as f:
        f.write(build_fnt(glyphs, args.scale))
    os.replace(fnt_path + ".part", fnt_path)


if __name__ == "__main__":
    main()
