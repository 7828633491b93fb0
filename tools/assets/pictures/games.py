# The bonus games' props: the transformer and its flashes, the bucket on its rail, the level
# bars, the boiler with its burners, the hole a burst tank leaves and the tree's lit lamp.

from .svg import (Picture, blur, circle, el, group, line, linear, path, polygon, radial, rect,
                  rotate)

STEEL = [(0, "#f3f5f7"), (0.5, "#b9c2ca"), (1, "#6e7a86")]


def transformer():
    pic = Picture("trans", 144, 96, "electrical transformer: green cabinet with cooling fins, "
                  "three insulators on top and a high-voltage sign")
    body = linear(pic, [(0, "#9fd08a"), (1, "#4f8a45")])
    fin = linear(pic, [(0, "#6fa862"), (0.5, "#b7e0a6"), (1, "#3f7237")], x1=0, y1=0, x2=1, y2=0)
    porcelain = linear(pic, [(0, "#ffffff"), (1, "#b8a898")], x1=0, y1=0, x2=1, y2=0)
    parts = [rect(12, 88, 120, 6, rx=2, fill="#3a444e")]
    for x in range(6, 20, 4):
        parts.append(rect(x, 36, 3.2, 48, rx=1.4, fill=fin, stroke="#2f5a2a", stroke_width=0.6))
    for x in range(125, 139, 4):
        parts.append(rect(x, 36, 3.2, 48, rx=1.4, fill=fin, stroke="#2f5a2a", stroke_width=0.6))
    parts += [rect(20, 26, 104, 64, rx=6, fill=body, stroke="#2f5a2a", stroke_width=1.6),
              rect(24, 29, 96, 6, rx=3, fill="#ffffff", opacity=0.3),
              rect(16, 22, 112, 8, rx=3, fill="#5e8f55", stroke="#2f5a2a", stroke_width=1.2)]
    for x in (44, 72, 100):
        for k, y in enumerate((18, 12, 6)):
            parts.append(el("ellipse", cx=x, cy=y, rx=7 - k, ry=2.6, fill=porcelain,
                            stroke="#6e5a48", stroke_width=0.7))
        parts.append(rect(x - 1.5, 1, 3, 5, fill="#8d98a3"))
    sign = polygon([(72, 44), (86, 70), (58, 70)], fill="#ffd21f", stroke="#3a2a10",
                   stroke_width=1.6, stroke_linejoin="round")
    bolt = polygon([(73.5, 50), (67.5, 60.5), (72, 60.5), (70, 67), (76.5, 56.5), (72, 56.5)],
                   fill="#3a2a10")
    parts += [sign, bolt]
    for x in (28, 116):
        for y in (36, 80):
            parts.append(circle(x, y, 1.8, fill="#c9e6bd", stroke="#2f5a2a", stroke_width=0.6))
    pic.add(*parts)
    return pic


def transformer_flash():
    pic = Picture("trans_flash", 144, 96, "lightning arcing from the right insulator (flipped "
                  "copies flash the other corners)")
    glow = blur(pic, 2.2)
    bolt = "M 100 4 L 112 20 L 106 22 L 124 40 L 116 41 L 138 62"
    branch = "M 112 20 L 126 18 L 132 26"
    pic.add(path(bolt, fill="none", stroke="#9fd8ff", stroke_width=7, opacity=0.8, filter=glow,
                 stroke_linejoin="round"),
            path(branch, fill="none", stroke="#9fd8ff", stroke_width=5, opacity=0.7, filter=glow),
            path(bolt, fill="none", stroke="#ffffff", stroke_width=2.4, stroke_linejoin="round",
                 stroke_linecap="round"),
            path(branch, fill="none", stroke="#ffffff", stroke_width=1.6, stroke_linecap="round"),
            circle(100, 5, 6, fill="#ffffff", opacity=0.8, filter=glow))
    return pic


def rail():
    pic = Picture("rail", 36, 16, "steel girder segment (repeats side by side under the bucket)")
    web = linear(pic, [(0, "#dfe5ea"), (1, "#7d8893")])
    flange = linear(pic, STEEL)
    pic.add(rect(0, 5, 36, 6, fill=web), rect(0, 1, 36, 4, fill=flange),
            rect(0, 11, 36, 4, fill=flange),
            line(0, 1.5, 36, 1.5, stroke="#4d5864", stroke_width=1),
            line(0, 14.5, 36, 14.5, stroke="#4d5864", stroke_width=1),
            circle(9, 8, 1.6, fill="#4d5864"), circle(27, 8, 1.6, fill="#4d5864"))
    return pic


def rails():
    pic = Picture("rails", 216, 12, "the bucket's track: a dark groove with end stops")
    groove = linear(pic, [(0, "#1e252c"), (1, "#4a5561")])
    stop = linear(pic, [(0, "#ff8a73"), (1, "#b3271c")])
    pic.add(rect(2, 3, 212, 6, rx=3, fill=groove, stroke="#0f1418", stroke_width=1),
            rect(0, 0, 8, 12, rx=2.5, fill=stop, stroke="#6e0d07", stroke_width=0.9),
            rect(208, 0, 8, 12, rx=2.5, fill=stop, stroke="#6e0d07", stroke_width=0.9))
    return pic


def bucket():
    pic = Picture("bucket", 54, 54, "blue metal bucket with a handle, opening at the top")
    body = linear(pic, [(0, "#7cc8ff"), (0.5, "#2f8be6"), (1, "#1a5aa8")], x1=0, y1=0, x2=1, y2=0)
    inside = linear(pic, [(0, "#0f3a6e"), (1, "#2a6fb8")])
    pic.add(path("M 8 16 A 19 19 0 0 1 46 16", fill="none", stroke="#4d5864", stroke_width=2.4),
            path("M 7 16 L 12 48 A 15 4 0 0 0 42 48 L 47 16 Z", fill=body, stroke="#123d70",
                 stroke_width=1.4, stroke_linejoin="round"),
            rect(9, 29, 36, 3, fill="#ffffff", opacity=0.25),
            el("ellipse", cx=27, cy=16, rx=20, ry=5.5, fill=inside, stroke="#d6ecff",
               stroke_width=2.2),
            circle(7.5, 17, 2.2, fill="#4d5864"), circle(46.5, 17, 2.2, fill="#4d5864"))
    return pic


# --- level bars ------------------------------------------------------------------------------

def bar_fill():
    pic = Picture("progress_energy", 36, 216, "white glass column for a level bar, filled bottom "
                  "up and tinted by the game", grey=True)
    fill = linear(pic, [(0, "#c9d2da"), (0.35, "#ffffff"), (0.6, "#f1f4f7"), (1, "#a9b4bf")],
                  x1=0, y1=0, x2=1, y2=0)
    pic.add(rect(7, 2, 22, 212, rx=8, fill=fill),
            rect(11, 6, 4, 204, rx=2, fill="#ffffff", opacity=0.8))
    return pic


def bar_cap(name, top, tank, shows):
    pic = Picture(name, 36, 18, shows)
    fill = linear(pic, STEEL, x1=0, y1=0, x2=1, y2=0)
    if top:
        parts = [path("M 3 18 L 3 9 A 9 9 0 0 1 12 0 L 24 0 A 9 9 0 0 1 33 9 L 33 18 L 29 18 "
                      "L 29 10 A 5 5 0 0 0 24 5 L 12 5 A 5 5 0 0 0 7 10 L 7 18 Z", fill=fill,
                      stroke="#4d5864", stroke_width=1.1)]
        if tank:
            parts.append(rect(14, 0, 8, 5, fill="#2f8be6", stroke="#123d70", stroke_width=0.9))
    else:
        parts = [path("M 3 0 L 3 9 A 9 9 0 0 0 12 18 L 24 18 A 9 9 0 0 0 33 9 L 33 0 L 29 0 "
                      "L 29 8 A 5 5 0 0 1 24 13 L 12 13 A 5 5 0 0 1 7 8 L 7 0 Z", fill=fill,
                      stroke="#4d5864", stroke_width=1.1)]
        if tank:
            parts.append(rect(14, 13, 8, 5, fill="#2f8be6", stroke="#123d70", stroke_width=0.9))
    pic.add(*parts)
    return pic


def bar_mark():
    pic = Picture("progressm", 36, 6, "level bar scale mark: steel side brackets with a faint line")
    fill = linear(pic, STEEL)
    pic.add(rect(2, 0.8, 7, 4.4, rx=1.2, fill=fill, stroke="#4d5864", stroke_width=0.8),
            rect(27, 0.8, 7, 4.4, rx=1.2, fill=fill, stroke="#4d5864", stroke_width=0.8),
            line(9, 3, 27, 3, stroke="#2e3740", stroke_width=0.8, opacity=0.35))
    return pic


# --- boiler ----------------------------------------------------------------------------------

def boiler():
    pic = Picture("boiler", 144, 180, "gas boiler: riveted red cylinder with a steel dome, "
                  "pipe stubs and a burner window at the bottom")
    shell = linear(pic, [(0, "#8f1f16"), (0.3, "#e8553c"), (0.55, "#ff8a6e"), (1, "#8f1f16")],
                   x1=0, y1=0, x2=1, y2=0)
    dome = linear(pic, STEEL, x1=0, y1=0, x2=1, y2=0)
    window = linear(pic, [(0, "#2a1a10"), (1, "#ff9416")])
    parts = [rect(14, 174, 116, 6, rx=2, fill="#000000", opacity=0.35, filter=blur(pic, 2)),
             rect(52, 2, 12, 14, fill=dome, stroke="#4d5864", stroke_width=1),
             rect(82, 2, 12, 14, fill=dome, stroke="#4d5864", stroke_width=1),
             path("M 16 34 A 56 26 0 0 1 128 34 L 128 40 L 16 40 Z", fill=dome, stroke="#4d5864",
                  stroke_width=1.4),
             rect(16, 38, 112, 132, rx=6, fill=shell, stroke="#5e120c", stroke_width=1.6),
             rect(12, 60, 120, 6, rx=2, fill=dome, stroke="#4d5864", stroke_width=1),
             rect(12, 140, 120, 6, rx=2, fill=dome, stroke="#4d5864", stroke_width=1),
             rect(44, 80, 56, 36, rx=4, fill="#f5efe0", stroke="#5e120c", stroke_width=1.2),
             rect(50, 86, 44, 5, rx=1.5, fill="#c9bfa8"),
             rect(50, 95, 30, 5, rx=1.5, fill="#c9bfa8"),
             rect(50, 104, 38, 5, rx=1.5, fill="#c9bfa8"),
             rect(40, 150, 64, 16, rx=3, fill=window, stroke="#3a1a10", stroke_width=1.2)]
    for x in range(46, 102, 8):
        parts.append(line(x, 151, x, 165, stroke="#3a1a10", stroke_width=1.6))
    for y in (48, 74, 122, 132):
        for x in (22, 122):
            parts.append(circle(x, y, 1.8, fill="#ffd0c4", stroke="#5e120c", stroke_width=0.6))
    pic.add(*parts)
    return pic


def fire_tube():
    pic = Picture("fire_tube", 24, 36, "brass burner nozzle, flared at the top")
    fill = linear(pic, [(0, "#8a5a12"), (0.45, "#ffd27a"), (1, "#8a5a12")], x1=0, y1=0, x2=1, y2=0)
    pic.add(path("M 3 2 L 21 2 L 17 10 L 17 34 L 7 34 L 7 10 Z", fill=fill, stroke="#5a3a08",
                 stroke_width=1.2, stroke_linejoin="round"),
            el("ellipse", cx=12, cy=2.6, rx=8.6, ry=1.8, fill="#3a2608"),
            rect(5.5, 20, 13, 4, rx=1.5, fill="#c9952e", stroke="#5a3a08", stroke_width=0.8))
    return pic


def tank_hole():
    pic = Picture("tank_hole", 48, 48, "jagged hole torn in a metal tank, dark inside with bent "
                  "edges")
    edge = linear(pic, STEEL)
    outer = [(24, 2), (30, 10), (40, 6), (38, 17), (46, 24), (37, 29), (41, 41), (29, 36),
             (22, 46), (18, 35), (6, 40), (10, 28), (2, 22), (12, 17), (8, 6), (19, 11)]
    inner = [(24, 9), (28, 15), (35, 13), (33, 20), (39, 24), (32, 28), (34, 35), (27, 31),
             (22, 39), (19, 31), (12, 33), (15, 26), (9, 22), (16, 19), (14, 12), (20, 15)]
    pic.add(polygon(outer, fill=edge, stroke="#3a444e", stroke_width=1.2, stroke_linejoin="round"),
            polygon(inner, fill="#141a20", stroke="#0a0d10", stroke_width=1))
    return pic


def lamp_lit():
    pic = Picture("lamp_lit", 36, 36, "tree lamp lit: the handwheel's ring glowing warm yellow "
                  "around a bright bulb, with a soft halo (the tree's lit lamps)")
    ring = linear(pic, [(0, "#fff3a8"), (0.5, "#ffc928"), (1, "#d98a06")])
    bulb = radial(pic, [(0, "#ffffff"), (0.45, "#fff6c2"), (1, "#ffb300")], cx=0.4, cy=0.4)
    halo = blur(pic, 2.2)
    spokes = []
    for a in (0, 120, 240):
        spokes.append(rect(18 - 1.7, 18 - 12.5, 3.4, 12.5, rx=1.2, fill=ring, stroke="#8a5a00",
                           stroke_width=0.8, transform=rotate(a, 18, 18)))
    pic.add(circle(18, 18, 15, fill="#ffd84a", opacity=0.7, filter=halo),
            circle(18, 18, 12.6, fill="none", stroke="#8a5a00", stroke_width=5.8),
            *spokes,
            circle(18, 18, 12.6, fill="none", stroke=ring, stroke_width=4.0),
            path("M 8.2 12.6 A 12.6 12.6 0 0 1 13 7", fill="none", stroke="#fffbe0",
                 stroke_width=1.1, stroke_linecap="round", opacity=0.9),
            circle(18, 18, 5.4, fill=bulb, stroke="#a86c00", stroke_width=0.9),
            circle(16.6, 16.6, 1.4, fill="#ffffff"),
            circle(18, 5.4, 3.6, fill=bulb, stroke="#8a5a00", stroke_width=0.9))
    return pic


def pictures():
    return [transformer(), transformer_flash(), rail(), rails(), bucket(), bar_fill(),
            bar_cap("progresst", True, False, "steel top cap of a level bar"),
            bar_cap("progressb", False, False, "steel bottom cap of a level bar"),
            bar_cap("progressdt", True, True, "top cap of the boiler's water-tank bar with an "
                    "inlet"),
            bar_cap("progressdb", False, True, "bottom cap of the boiler's water-tank bar with an "
                    "outlet"),
            bar_mark(), boiler(), fire_tube(), tank_hole(), lamp_lit()]
