#!/usr/bin/env python3
"""Lays the rendered pictures out the way the scenes place them, to judge sizes and looks.

  mockup.py BUILD/assets/72 OUT_DIR     writes puzzle, results, menu, map, lock,
                                        watermain, boiler, notice and platform PNGs

Positions follow the scenes' layout numbers on a 360 x 640 point screen (y up, as in the game);
the backgrounds are plain stand-ins for the procedural ones. Review aid only.
"""

import base64
import os
import struct
import subprocess
import sys
import tempfile

W, H = 360, 640
CELL = 36


class Screen:
    def __init__(self, folder, background):
        self.folder = folder
        self.scale = int(os.path.basename(os.path.normpath(folder))) // 36
        self.parts = [f'<rect width="{W}" height="{H}" fill="{background}"/>']

    def size(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            w, h = struct.unpack(">II", f.read(24)[16:24])
        return w / self.scale, h / self.scale

    def uri(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return "data:image/png;base64," + base64.b64encode(f.read()).decode()

    def put(self, name, x, y, anchor=(0.5, 0.5), rot=0.0, sx=1.0, sy=1.0, opacity=1.0,
            tint=None, black=False):
        """Draws a picture with its anchor at game point (x, y); rotation clockwise in degrees."""
        w, h = self.size(name)
        ax, ay = anchor
        sy_svg = H - y
        img = (f'<image x="{-ax * w}" y="{-(1 - ay) * h}" width="{w}" height="{h}" '
               f'href="{self.uri(name)}"/>')
        filt = ""
        if black or tint:
            r, g, b = (0, 0, 0) if black else tint
            fid = f"t{len(self.parts)}"
            self.parts.append(
                f'<filter id="{fid}"><feColorMatrix type="matrix" values="{r / 255} 0 0 0 0 '
                f'0 {g / 255} 0 0 0 0 0 {b / 255} 0 0 0 0 0 1 0"/></filter>')
            filt = f' filter="url(#{fid})"'
        self.parts.append(f'<g transform="translate({x} {sy_svg}) rotate({rot}) scale({sx} {sy})" '
                          f'opacity="{opacity}"{filt}>{img}</g>')

    def rect(self, x, y, w, h, fill, opacity=1.0):
        self.parts.append(f'<rect x="{x}" y="{H - y - h}" width="{w}" height="{h}" fill="{fill}" '
                          f'opacity="{opacity}"/>')

    def label(self, x, y, s, size=18, colour="#ffffff", anchor="middle", weight="normal"):
        self.parts.append(f'<text x="{x}" y="{H - y + size * 0.35}" font-family="Roboto" '
                          f'font-size="{size}" font-weight="{weight}" fill="{colour}" '
                          f'text-anchor="{anchor}" stroke="#000000" stroke-width="0.6" '
                          f'paint-order="stroke">{s}</text>')

    def write(self, out):
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W * 2}" height="{H * 2}" '
               f'viewBox="0 0 {W} {H}">' + "".join(self.parts) + "</svg>")
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", f.name, "-o", out], check=True)
        os.unlink(f.name)


def top_bar(s):
    s.rect(0, H - 36, W, 36, "#000000", 0.5)
    s.put("btnleft.png", 54, H - 22.5)
    s.label(34, H - 18, "MENU")
    s.put("menu_ico.png", 81, H - 18)
    s.put("btnleft.png", W - 54, H - 22.5, sx=-1)
    s.put("coin_ico.png", W - 81, H - 18)
    s.label(W - 36, H - 18, "42")
    s.put("btnlevel.png", W / 2, H - 18)
    s.label(W / 2, H - 18, "Level 3-2-5", size=16)


def piece_cell(s, name, r, c, angle, x0, y0, tint=None):
    cx, cy = x0 + c * CELL + CELL // 2, y0 + r * CELL + CELL // 2
    s.put(name, cx + 3, cy - 3, rot=angle, black=True, opacity=50 / 255)
    s.put(name, cx, cy, rot=angle, tint=tint)


def fixture(s, name, r, c, x0, y0, children=(), rot=0):
    cx, cy = x0 + c * CELL + CELL // 2, y0 + r * CELL + CELL // 2
    s.put(name, cx + 3, cy - 3, black=True, opacity=50 / 255, rot=rot)
    for child, crot, z in children:
        if z < 0:
            s.put(child, cx, cy, rot=crot + rot)
    s.put(name, cx, cy, rot=rot)
    for child, crot, z in children:
        if z >= 0:
            s.put(child, cx, cy, rot=crot + rot)


def puzzle(folder, out):
    s = Screen(folder, "#e8843c")
    for i in range(7):
        s.rect(0, i * 92, W, 46, "#f0953f")
    x0, y0 = 0, H // 2 - 6 * CELL + 18
    # Water row: valve source feeding a gauge through a tee, corner and straights.
    fam = [("", 10), ("cord", 6), ("net", 2)]
    rows = [(9, "center.png"), (6, "netserver.png"), (3, "netserver.png")]
    for (prefix, r), (_, src) in zip(fam, rows):
        p = prefix
        piece_cell(s, p + "single0.png", r, 1, 90, x0, y0)
        piece_cell(s, p + "line1.png", r, 2, 90, x0, y0, tint=(80, 200, 255) if r == 10 else None)
        piece_cell(s, p + "triple0.png", r, 3, 0, x0, y0)
        piece_cell(s, p + "angle0.png", r + 1, 3, 180, x0, y0)
        piece_cell(s, p + "angle0.png", r + 1, 4, 90, x0, y0)
        piece_cell(s, p + "line1.png", r, 4, 90, x0, y0)
        piece_cell(s, p + "single0.png", r, 5, 270, x0, y0)
        piece_cell(s, p + "single0.png", r, 6, 0, x0, y0)
        piece_cell(s, p + "single0.png", r + 1, 6, 180, x0, y0)
        piece_cell(s, p + "line1.png", r - 1, 3, 0, x0, y0)
        piece_cell(s, p + "single0.png", r - 2, 3, 0, x0, y0)
    fixture(s, "center.png", 10, 1, x0, y0, [("cran_bottom.png", 0, -1), ("cran_top.png", 0, 1)], rot=15)
    for r, c, lit in ((10, 5, True), (8, 3, False)):
        fixture(s, "ended1.png" if lit else "ended0.png", r, c, x0, y0,
                [("gauge_arrow.png", 55 if lit else -125, 1), ("gauge_blik.png", 0, 1)])
    fixture(s, "netserver.png", 6, 1, x0, y0, [("netserverl2.png", 0, 1)])
    fixture(s, "ended1.png", 6, 5, x0, y0, [("gauge_arrow.png", 100, 1), ("gauge_blik.png", 0, 1)])
    fixture(s, "ended0.png", 4, 3, x0, y0, [("gauge_arrow.png", -125, 1), ("gauge_blik.png", 0, 1)])
    fixture(s, "netserver.png", 3, 1, x0, y0, [("netserverl3.png", 0, 1)])
    fixture(s, "netended1.png", 3, 5, x0, y0)
    s.put("netended1a.png", 18 + 5 * 36, y0 + 3 * 36 + 18)
    s.put("netended1b.png", 18 + 5 * 36, y0 + 3 * 36 + 18, opacity=0.7)
    fixture(s, "netended0.png", 1, 3, x0, y0)
    # Vent and gas consumers on the right.
    piece_cell(s, "line1.png", 9, 8, 0, x0, y0)
    s.put("fanadd.png", 8 * 36 + 18, y0 + 9 * 36 + 18)
    piece_cell(s, "single0.png", 10, 8, 180, x0, y0)
    piece_cell(s, "single0.png", 8, 8, 0, x0, y0)
    fixture(s, "fancenter.png", 10, 8, x0, y0)
    fixture(s, "fanended0.png", 8, 8, x0, y0, [("fanspin.png", 0, 1)])
    piece_cell(s, "single0.png", 6, 8, 180, x0, y0)
    fixture(s, "fanended0.png", 6, 8, x0, y0, [("fan.png", 20, 1)])
    piece_cell(s, "single0.png", 4, 8, 0, x0, y0)
    fixture(s, "gasended1.png", 4, 8, x0, y0)
    s.put("gasended1a.png", 8 * 36 + 18, y0 + 4 * 36 + 18, opacity=0.8)
    piece_cell(s, "single0.png", 2, 8, 0, x0, y0)
    fixture(s, "gasended0.png", 2, 8, x0, y0)
    top_bar(s)
    for x, icon in ((72, "btnundo_ico.png"), (180, "btnhint_ico.png"), (W - 72, "btnhl_ico.png")):
        s.put("btnRefBig.png", x, 54)
        s.put(icon, x, 54)
    s.write(out)


def results(folder, out):
    s = Screen(folder, "#3f8fd0")
    top_bar(s)
    s.rect(0, 0, W, 3 * CELL, "#000000", 0.5)
    row = 3 * CELL // 2
    F = W // 7
    s.put("reload.png", 45, row)
    s.put("next.png", W - 45, row)
    moves = [(36, -18), (18, 18), (0, -18), (-18, 18), (-36, -18)]
    for i in range(5):
        x = F // 2 + (i + 1) * F + moves[i][0]
        y = row + moves[i][1]
        s.put("star_off.png", x, y)
        if i < 3:
            s.put("star_on.png", x, y)
    s.write(out)


def menu(folder, out):
    s = Screen(folder, "#2a0f2c")
    bw, bh = s.size("btnmenu.png")
    pw, ph = s.size("play_base.png")
    m = H / 2 - 18
    total = 3 * bh + ph - 3
    top = m + total / 2
    ys = [top - bh / 2, top - bh / 2 - (bh - 1), top - bh / 2 - 2 * (bh - 1)]
    ys.append(ys[2] - bh / 2 + 1 - ph / 2)
    l, r = W / 2 - bw / 2, W / 2 + bw / 2
    sh = dict(black=True, opacity=0.5, sx=4, sy=4)
    s.put("tube_01_shadow.png", r, ys[0] - 8, anchor=(0, 0.5), **sh)
    s.put("tube_01.png", r, ys[0], anchor=(0, 0.5))
    s.put("tube_03_shadow.png", l - 36, ys[1] + bh / 2 - 8, rot=180, **sh)
    s.put("tube_03.png", l - 36, ys[1] + bh / 2, rot=180)
    s.put("tube_03_shadow.png", r, ys[1] + bh / 2 - 8, anchor=(0, 1), **sh)
    s.put("tube_03.png", r, ys[1] + bh / 2, anchor=(0, 1))
    s.put("tube_04_shadow.png", l, ys[2] + bh / 2 - 8, anchor=(1, 1), **sh)
    s.put("tube_04.png", l, ys[2] + bh / 2, anchor=(1, 1))
    t4h = s.size("tube_04.png")[1]
    s.put("radiator.png", l - 72 - 12, ys[2] + bh / 2 - t4h / 2, anchor=(0, 0.5))
    s.put("tube_colour_shadow.png", W / 2, ys[3] - 8, **sh)
    s.put("btnmenu.png", W / 2, ys[3])
    s.put("tube_01_shadow.png", r, ys[3] - 8, anchor=(0, 0.5), **sh)
    s.put("tube_01.png", r, ys[3], anchor=(0, 0.5))
    for y, caption, colour in zip(ys, ("FEEDBACK", "SCORE", "ACHIEVS"),
                                  ((255, 66, 0), (0, 205, 20), (255, 182, 0))):
        s.put("tube_colour_shadow.png", W / 2, y - 8, **sh)
        s.put("btnmenu.png", W / 2, y, tint=colour)
        s.label(W / 2, y, caption, size=24, weight="bold")
    py = ys[3]
    s.put("play_shadow.png", W / 2, py - 8, **sh)
    s.put("star_on.png", W / 2 + 72, py + 36)
    s.put("play_base.png", W / 2, py)
    s.put("play_arrow.png", W / 2, py, anchor=(0.5, 0.15), rot=40)
    s.put("play_text.png", W / 2, py - 32)
    s.put("play_glass.png", W / 2, py)
    s.put("menulogo.png", W / 2, (m + H + (2 * bh + ph) / 2) / 2, sx=1.5, sy=1.5)
    s.put("btnexit.png", W - 16, H - 16, anchor=(1, 1))
    ew, eh = s.size("btnexit.png")
    s.label(W - 16 - ew / 2, H - 16 - eh / 2, "Exit")
    s.put("disablePlayServices.png", 24, H - 24)
    lift = 36
    y = lift + 18
    for x in (W / 2 - 18, W / 2 + 18):
        s.put("sfx_rod_01.png", x, lift - 36, anchor=(0.5, 0))
    s.put("sfx_rod_red.png", W / 2 - 18, lift, anchor=(0.5, 0))
    s.put("sfx_rod_blue.png", W / 2 + 18, lift, anchor=(0.5, 0))
    s.put("sfx_empty.png", W / 2 - 54, y)
    s.put("sfx_on.png", W / 2 - 54, y)
    s.put("sfx_off.png", W / 2 + 54, y)
    s.label(W / 2 - 72, y, "SFX", size=24, anchor="end", weight="bold")
    s.label(W / 2 + 72, y, "Music", size=24, anchor="start", weight="bold")
    s.write(out)


def house(folder, out):
    s = Screen(folder, "#5fb8e8")
    c = CELL
    q = c // 4
    hx, hy = int(W * 0.5 - 4 * c), int(H * 0.5 - 15 * c / 2)
    s.rect(0, 0, W, hy, "#8fbf3a")
    for name, x, y in (("cloud1.png", 60, 630), ("cloud3.png", 300, 610), ("cloud2.png", 200, 625)):
        s.put(name, x, y, anchor=(0.5, 1), sx=1.5, sy=1.5)
    s.rect(hx, hy, 8 * c, 15 * c, "#a6a6a6")
    for r in range(1, 15, 2):
        for col in range(0, 8, 2):
            s.put("wal_back.png", hx + c * col, hy + c * r - q, anchor=(0, 0))
        s.put("floor_shadow.png", hx + q, hy + c * r - q, anchor=(0, 0))
        s.label(hx + 3 * c / 4, hy + c * r + c / 2, str((r + 1) // 2), size=42, colour="#a6a6a6")
    for r in range(0, 15, 2):
        s.rect(hx, hy + c * r + q, 8 * c, c / 2, "#323232", 0.85)
    for r in range(0, 15):
        s.put("line1m.png", hx + 2 * c + c / 2, hy + c * r + c / 2, tint=(60, 150, 255))
        s.put("cordline1m.png", hx + 5 * c + c / 2, hy + c * r + c / 2 - 2, tint=(255, 210, 40))
    s.put("angle0m.png", hx + 2 * c + c / 2, hy + c * 14 + c / 2, rot=0, tint=(60, 150, 255))
    s.put("roof_side.png", hx - q, hy + 15 * c - q, anchor=(0, 0))
    s.put("roof_side.png", hx + 8 * c + q - 1, hy + 15 * c - q, anchor=(0, 0), sx=-1)
    for i in range(1, 8):
        s.put("roof_base.png", hx + c * i - c / 2, hy + 15 * c - q, anchor=(0, 0))
    for x in range(0, W, 9):
        s.put("grass.png", x + (x * 7) % 8 - 16, (x * 13) % max(hy, 1) - 8, anchor=(0.5, 0))
    s.write(out)


def lock(folder, out):
    s = Screen(folder, "#555555")
    top_bar(s)
    c = CELL
    cx, cy = W / 2, H / 2
    s.put("unlock_bg.png", cx, cy)
    lw, lh = s.size("lock_base.png")
    tw, th = s.size("lock_top.png")
    s.put("lock_top.png", cx, cy + c - lh / 2 + lh / 2 + th / 2)
    s.put("lock_base.png", cx, cy + c)
    s.label(cx, cy, "12 / 35", size=16)
    s.put("star_on.png", cx + 40, cy, sx=0.4, sy=0.4)
    s.put("key0.png", cx, cy - c)
    s.put("key1.png", cx - 30, cy - c, opacity=1)
    _, ph = s.size("unlock_bg.png")
    s.put("btnunlock.png", cx, cy - ph / 2)
    s.label(cx, cy - ph / 2 + 4, "UNLOCK", size=22)
    s.label(cx, cy - ph / 2 + 34, "Get 23 more or wait 02:49", size=16)
    s.write(out)


def wall_rows(s, tint=None):
    tw, th = s.size("wal_back.png")
    k = W / 72
    y, flip = 0.0, -1
    while y < H:
        s.put("wal_back.png", W / 2, y + k * th / 2, sx=k, sy=k * flip, tint=tint)
        y = int(y + k * th)
        flip = -flip
    s.put("bl_main.png", 0, 0, anchor=(0, 0), sx=W / 90, sy=H / 160)


def watermain(folder, out):
    s = Screen(folder, "#000000")
    wall_rows(s)
    g, n = 36, 6
    sh = dict(black=True, opacity=64 / 255)
    def shadowed(name, x, y, rot=0):
        s.put(name, x + 3, y - 3, rot=rot, **sh)
        s.put(name, x, y, rot=rot)
    shadowed("line1.png", W / 2 - g * n / 2 - g / 2, H - g / 2)
    shadowed("angle0.png", W / 2 - g * n / 2 - g / 2, H - g / 2 - g)
    for i in range(n):
        shadowed("triple0.png", W / 2 - g * (n - 1) / 2 + g * i, H - g / 2 - g, rot=180)
    shadowed("line1.png", W / 2 + g * n / 2 + g / 2, H - g / 2)
    shadowed("angle0.png", W / 2 + g * n / 2 + g / 2, H - g / 2 - g, rot=270)
    for i in range(n):
        x = W / 2 - g * (n - 1) / 2 + g * i
        shadowed("line1.png", x, H - 2.5 * g)
        s.put("center.png", x, H - 2.5 * g, rot=-90 if i == 2 else 0)
        s.put("cran_top.png", x, H - 2.5 * g)
    for j in range(12):
        shadowed("cordline1.png", 36 * j, H / 5 - 24, rot=90)
        shadowed("cordline1.png", 36 * j, H / 5 + 8, rot=90)
    shadowed("trans.png", W / 2, H / 5)
    for i in range(6):
        shadowed("rail.png", W / 2 - 2.5 * g + g * i, H / 2)
    s.put("rails.png", W / 2, H / 2)
    s.put("bucket.png", W / 2 + 30, H / 2)
    bx = W - 27
    s.put("progress_energy.png", bx, H / 2, tint=(63, 125, 191))
    bottom = H / 2 - 108
    s.put("progresst.png", bx, bottom + 5.75 * g)
    for k in range(1, 6):
        s.put("progressm.png", bx, bottom + k * g)
    s.put("progressb.png", bx, bottom + 0.25 * g)
    s.put("star_on.png", bx, H / 2 - (108 - 18), sx=0.75, sy=0.75)
    s.label(W / 2, H - 18, "time:17", size=20)
    s.write(out)


def boilerroom(folder, out):
    s = Screen(folder, "#000000")
    wall_rows(s)
    T = 0.75 * H + 54
    sh = dict(black=True, opacity=64 / 255)
    s.put("boiler.png", W / 2 + 3, H / 2 + 18 - 3, **sh)
    s.put("boiler.png", W / 2, H / 2 + 18)
    for x, a in ((0, (0, 0.5)), (108, (0, 0.5)), (W - 108, (1, 0.5)), (W, (1, 0.5))):
        s.put("tube_01_shadow.png", x, T - 8, anchor=a, sx=4, sy=4, black=True, opacity=0.5)
        s.put("tube_01.png", x, T, anchor=a)
    s.put("play_base.png", W / 2, T)
    s.put("play_arrow.png", W / 2, T, anchor=(0.5, 0.15), rot=95 * 89 / 50 - 89)
    s.label(W / 2, T - 27, "ok", size=20)
    s.put("play_glass.png", W / 2, T)
    blue, orange = (63, 125, 191), (191, 125, 63)
    for name, rot, tint, x in (("angle0.png", 90, blue, 90), ("line1.png", 90, blue, 126),
                               ("line1.png", 90, orange, 234), ("angle0.png", 180, orange, 270)):
        s.put(name, x + 3, H / 2 - 54 - 3, rot=rot, **sh)
        s.put(name, x, H / 2 - 54, rot=rot, tint=tint)
    for x in (126, 162, 198, 234):
        s.put("water.png", x, H / 2 - 96, sx=1.2, sy=1.8, tint=(120, 160, 255))
        s.put("fire_tube.png", x, H / 2 - 90)
    for col, row in ((1, 3), (2, 4), (3, 5), (6, 5), (7, 4)):
        x, y = 36 * col + 18, H / 2 - 36 * row - 18
        s.put("cran_bottom.png", x, y)
        s.put("center.png", x, y, rot=-90)
        s.put("cran_top.png", x, y)
    s.put("progress_energy.png", 36, H / 2 + 18, tint=blue)
    bottom = H / 2 + 18 - 108
    s.put("progressdt.png", 36, bottom + 207)
    for y in (180, 144, 108, 72, 36):
        s.put("progressm.png", 36, bottom + y)
    s.put("progressdb.png", 36, bottom + 9)
    s.put("tank_hole.png", W / 2, H / 2, rot=-45)
    s.write(out)


def notice(folder, out):
    s = Screen(folder, "#e8843c")
    cx, cy = W / 2, H / 2
    s.put("plan_shade.png", cx, cy - 5, sx=3.5, sy=3, opacity=50 / 255)
    for dx in (-108, -72, -36, 0, 36, 72, 108):
        s.put("plan_tile.png", cx + dx, cy)
    for i in range(8):
        e = (3.4 - i) * 36 * 0.8
        s.put("plan_sides.png", cx - 126, cy + e)
        s.put("plan_sides.png", cx + 126, cy + e)
    ox, oy = W / 2 - 90, H / 2 - 72
    def at(col, row):
        return ox + 18 + 36 * col, oy + 18 + 36 * row
    flow = (255, 235, 159)
    x, y = at(1, 1)
    s.put("single0.png", x, y, rot=90, tint=flow)
    s.put("cran_bottom.png", x, y)
    s.put("center.png", x, y, rot=15)
    s.put("cran_top.png", x, y)
    x, y = at(2, 1)
    s.put("line1.png", x, y, rot=90, tint=flow)
    x, y = at(3, 1)
    s.put("single0.png", x, y, rot=-90, tint=flow)
    s.put("ended0.png", x, y)
    s.put("ended1.png", x, y, opacity=0.8)
    s.put("gauge_arrow.png", x, y, rot=85)
    s.put("gauge_blik.png", x, y)
    s.put("tap.png", ox + 90, oy + 36 - 8, sx=1.2, sy=1.2)
    s.parts.append(f'<g stroke="#ffffff" stroke-width="3" fill="none">'
                   f'<path d="M {ox - 3} {H - oy + 3} V {H - oy - 111} H {ox + 84} M {ox + 96} '
                   f'{H - oy - 111} H {ox + 183} V {H - oy + 3} H {ox + 96} M {ox + 84} {H - oy + 3} '
                   f'H {ox - 3}"/></g>')
    s.label(cx, cy + 72 + 12, "--= How To =--", size=22)
    s.label(cx, cy + 72 - 14, "First Level", size=22)
    s.put("btnunlock.png", cx, cy - 106)
    s.label(cx, cy - 106 + 48 / 1.7 - 24, "OK", size=22)
    s.write(out)


def platform(folder, out):
    s = Screen(folder, "#000000")
    wall_rows(s, tint=(200, 200, 200))
    c = 36
    col = W / 10
    for R, marks in ((1, (1, 2, 3, 4)), (2, (6, 7, 8)), (3, (2,)), (4, (4, 5, 6, 7))):
        sy = 1.5 * col * R + 0.5 * col + 60
        for j in marks:
            if j - 1 not in marks:
                x = c * (j - 1) + c / 2
                _, ch = s.size("single0s.png")
                s.put("single0s.png", x, sy - ch / 6.3, sx=-1, opacity=75 / 255)
                s.put("anglep.png", x, sy, rot=90)
            x = c * j + c / 2
            s.put("linep.png", x, sy - 18, rot=90, black=True, opacity=75 / 255)
            s.put("linep.png", x, sy, rot=90)
            if j == 5:
                s.put("fanadd.png", x, sy)
            if j + 1 not in marks:
                x = c * (j + 1) + c / 2
                _, ch = s.size("single0s.png")
                s.put("single0s.png", x, sy - ch / 6.3, opacity=75 / 255)
                s.put("anglep.png", x, sy, rot=-90)
    s.put("fan.png", 250, 330, rot=30)
    s.put("star_on.png", 100, 520)
    hb = 1.2 * c
    for k in range(1, 7):
        s.put("heart.png", k * 24, H - hb / 2)
    s.label(W - c, H - hb / 2, "45", size=20)
    for x, rot, sx in ((54, 0, 1), (162, 0, -1), (288, 90, 1)):
        s.put("back_ico.png", x, H / 8, rot=rot, sx=sx * 108 / 48, sy=108 / 48, opacity=100 / 255)
    s.write(out)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name, fn in (("puzzle", puzzle), ("results", results), ("menu", menu), ("map", house),
                     ("lock", lock), ("watermain", watermain), ("boiler", boilerroom),
                     ("notice", notice), ("platform", platform)):
        fn(folder, os.path.join(out, name + ".png"))
        print(os.path.join(out, name + ".png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
