#!/usr/bin/env python3
"""Builds the characters' sprite sheet "persons-1.plist" and its atlas "persons-1.png" for one bucket.

Every frame is posed from the SVG parts in assets/sheets/ by the character modules beside this script
(sheet_squirrel.py, sheet_cockroach.py). The frames are packed on shelves, tallest first, and the whole
atlas is drawn as one SVG (one nested, clipped viewport per frame) and rasterised once. Frames are not
trimmed: each one's rectangle is its whole source, so offsets are zero.

    sheets.py --scale S --templates assets/sheets --out DIR --rsvg rsvg-convert
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sheet_cockroach  # noqa: E402
import sheet_squirrel  # noqa: E402

CHARACTERS = [sheet_squirrel, sheet_cockroach]
SHEET = "persons-1"
PADDING = 2          # pixels around every frame, so filtering never picks up a neighbour
MAX_WIDTH = 512      # points; the atlas is at most this wide at 1x


def template_defs(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"<defs>(.*)</defs>", text, re.S)
    if not match:
        sys.exit(f"{path}: no <defs> with the character's parts")
    return match.group(1)


def pack(sizes, max_width):
    """Shelf packing: returns (positions, width, height); positions follow the order of `sizes`."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    positions = [None] * len(sizes)
    x = y = shelf = width = 0
    for i in order:
        w, h = sizes[i]
        if x > 0 and x + w + PADDING > max_width:
            y += shelf + PADDING
            x = shelf = 0
        positions[i] = (x + PADDING, y + PADDING)
        x += w + PADDING
        shelf = max(shelf, h)
        width = max(width, x + PADDING)
    return positions, width, y + shelf + 2 * PADDING


def plist(frames, positions, width, height):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
        "    <key>frames</key>",
        "    <dict>",
    ]
    for (name, w, h), (x, y) in zip(frames, positions):
        lines += [
            f"        <key>{name}</key>",
            "        <dict>",
            f"            <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
            "            <key>offset</key><string>{0,0}</string>",
            "            <key>rotated</key><false/>",
            f"            <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>",
            f"            <key>sourceSize</key><string>{{{w},{h}}}</string>",
            "        </dict>",
        ]
    lines += [
        "    </dict>",
        "    <key>metadata</key>",
        "    <dict>",
        "        <key>format</key><integer>2</integer>",
        f"        <key>realTextureFileName</key><string>{SHEET}.png</string>",
        f"        <key>size</key><string>{{{width},{height}}}</string>",
        f"        <key>textureFileName</key><string>{SHEET}.png</string>",
        "    </dict>",
        "</dict>",
        "</plist>",
    ]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scale", type=int, required=True, help="pixels per point of the bucket (1..4)")
    parser.add_argument("--templates", required=True, help="folder of the characters' SVG parts")
    parser.add_argument("--out", required=True, help="the bucket folder")
    parser.add_argument("--rsvg", default="rsvg-convert")
    args = parser.parse_args()
    s = args.scale

    defs, frames = [], []
    for character in CHARACTERS:
        defs.append(template_defs(os.path.join(args.templates, character.TEMPLATE)))
        frames += character.frames()
    names = [f[0] for f in frames]
    if len(set(names)) != len(names):
        sys.exit("two frames share a name")

    pixel_sizes = [(w * s, h * s) for _, w, h, _ in frames]
    positions, width, height = pack(pixel_sizes, MAX_WIDTH * s)

    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
           "<defs>" + "".join(defs) + "</defs>"]
    for (name, w, h, body), (x, y) in zip(frames, positions):
        svg.append(f'<svg x="{x}" y="{y}" width="{w * s}" height="{h * s}" viewBox="0 0 {w} {h}" '
                   f'overflow="hidden">{body}</svg>')
    svg.append("</svg>")

    os.makedirs(args.out, exist_ok=True)
    svg_path = os.path.join(args.out, SHEET + ".svg.part")
    png_path = os.path.join(args.out, SHEET + ".png")
    plist_path = os.path.join(args.out, SHEET + ".plist")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write("\n".join(svg))
    subprocess.run([args.rsvg, svg_path, "-o", png_path + ".part"], check=True)
    os.replace(png_path + ".part", png_path)
    os.remove(svg_path)
    with open(plist_path + ".part", "w", encoding="utf-8") as f:
        f.write(plist([(n, w, h) for n, (w, h) in zip(names, pixel_sizes)], positions, width, height))
    os.replace(plist_path + ".part", plist_path)


if __name__ == "__main__":
    main()
