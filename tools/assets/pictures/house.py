# The house map and its lock panel, and the blueprint panel of the lessons. Wall and roof tiles
# repeat seamlessly side by side; the wall also repeats with itself mirrored top to bottom, as
# the bonus games stack it.

from .svg import (Picture, blur, circle, el, group, line, linear, path, polygon, radial, rect,
                  rotate)


def wall():
    pic = Picture("wal_back", 72, 54, "wall of soft cream tiles, two by two (repeats side by side "
                  "and mirrored top to bottom)")
    tile = linear(pic, [(0, "#fbf4e6"), (1, "#e6d9c0")])
    pic.add(rect(0, 0, 72, 54, fill="#c9b99c"))
    for y in (0, 27):
        for x in (0, 36):
            pic.add(rect(x + 1, y + 1, 34, 25, rx=2.5, fill=tile),
                    rect(x + 3, y + 2.2, 30, 3, rx=1.5, fill="#ffffff", opacity=0.5))
    return pic


def floor_shadow():
    pic = Picture("floor_shadow", 270, 54, "shadow inside a room: dark under the ceiling and in "
                  "the corners, clear in the middle")
    top = linear(pic, [(0, ("#000000", 0.5)), (0.45, ("#000000", 0.08)), (1, ("#000000", 0))])
    left = linear(pic, [(0, ("#000000", 0.3)), (1, ("#000000", 0))], x1=0, y1=0, x2=1, y2=0)
    right = linear(pic, [(0, ("#000000", 0)), (1, ("#000000", 0.3))], x1=0, y1=0, x2=1, y2=0)
    pic.add(rect(0, 0, 270, 30, fill=top), rect(0, 0, 14, 54, fill=left),
            rect(256, 0, 14, 54, fill=right))
    return pic


def roof_tiles(pic):
    """Two rows of round terracotta tiles on a dark eave; 12-point repeat keeps it seamless."""
    base = linear(pic, [(0, "#e4693f"), (1, "#a83a1c")])
    tile = linear(pic, [(0, "#f58a5a"), (1, "#c24a24")])
    parts = [rect(-2, 4, 40, 32, fill=base),
             rect(-2, 30, 40, 6, fill="#5b2a1a")]
    for row, y in enumerate((6, 17)):
        for i in range(-1, 4):
            x = i * 12 + (6 if row else 0)
            parts.append(path(f"M {x} {y} L {x + 12} {y} L {x + 12} {y + 10} "
                              f"A 6 4 0 0 1 {x} {y + 10} Z", fill=tile, stroke="#8a2f15",
                              stroke_width=0.8))
    parts.append(rect(-2, 2, 40, 4, fill="#7a3119"))
    return parts


def roof_base():
    pic = Picture("roof_base", 36, 36, "band of terracotta roof tiles over a dark eave "
                  "(repeats side by side)")
    clip = pic.uid("c")
    pic.define(el("clipPath", rect(0, 0, 36, 36), id=clip))
    pic.add(group(roof_tiles(pic), clip_path=f"url(#{clip})"))
    return pic


def roof_side():
    pic = Picture("roof_side", 36, 36, "left end of the roof band, sloping out over the wall "
                  "(mirrored for the right end)")
    clip = pic.uid("c")
    pic.define(el("clipPath", polygon([(0, 36), (14, 2), (36, 2), (36, 36)]), id=clip))
    pic.add(group(roof_tiles(pic), clip_path=f"url(#{clip})"),
            path("M 0 36 L 14 2", stroke="#5b2a1a", stroke_width=2.2, stroke_linecap="round"))
    return pic


def grass():
    pic = Picture("grass", 24, 32, "tuft of three green grass blades, rooted at the bottom middle")
    fill = linear(pic, [(0, "#b6f06a"), (1, "#3f9a2a")])
    dark = linear(pic, [(0, "#8fd24e"), (1, "#2f7a22")])
    pic.add(path("M 10 32 C 9 22 5 12 1 4 C 8 10 12 20 14 32 Z", fill=dark),
            path("M 11 32 C 11 20 12 10 13 1 C 15 10 15 22 15 32 Z", fill=fill),
            path("M 13 32 C 15 22 18 14 23 8 C 20 16 18 24 17 32 Z", fill=dark))
    return pic


def cloud(n, w, h, puffs):
    pic = Picture(f"cloud{n}", w, h, f"white cloud, shape {n} of 3", grey=True)
    body = linear(pic, [(0, "#ffffff"), (0.6, "#f5f9fc"), (1, "#cfdde8")])
    soft = blur(pic, 0.5)
    pic.add(group([circle(x, y, r, fill=body) for x, y, r in puffs] +
                  [rect(puffs[0][0], h * 0.55, puffs[-1][0] - puffs[0][0], h * 0.4,
                        rx=h * 0.2, fill=body)], filter=soft))
    return pic


# --- lock panel ------------------------------------------------------------------------------

def panel():
    pic = Picture("unlock_bg", 252, 198, "dark blue rounded panel with a light rim (lock panel, "
                  "text box background)")
    fill = linear(pic, [(0, "#37568a"), (1, "#1d3158")])
    pic.add(rect(4, 6, 244, 188, rx=20, fill="#000000", opacity=0.35, filter=blur(pic, 2.5)),
            rect(3, 3, 246, 188, rx=20, fill=fill, stroke="#9cc4ff", stroke_width=3),
            rect(9, 9, 234, 176, rx=15, fill="none", stroke="#ffffff", stroke_width=1,
                 opacity=0.25))
    return pic


def lock_body():
    pic = Picture("lock_base", 56, 48, "gold padlock body with a keyhole")
    fill = linear(pic, [(0, "#ffe58a"), (0.5, "#f5b400"), (1, "#b37300")])
    pic.add(rect(2, 2, 52, 44, rx=9, fill=fill, stroke="#7a4d00", stroke_width=1.6),
            rect(6, 5, 44, 7, rx=3.5, fill="#ffffff", opacity=0.35),
            circle(28, 21, 5.5, fill="#3a2a10"),
            polygon([(25, 23), (31, 23), (32.5, 35), (23.5, 35)], fill="#3a2a10"))
    return pic


def lock_shackle():
    pic = Picture("lock_top", 40, 48, "steel padlock shackle, legs reaching the bottom edge")
    d = "M 9 48 L 9 18 A 11 11 0 0 1 31 18 L 31 48"
    pic.add(path(d, fill="none", stroke="#4d5864", stroke_width=9.5),
            path(d, fill="none", stroke="#b3bdc7", stroke_width=7),
            path(d, fill="none", stroke="#f1f4f7", stroke_width=2.2, opacity=0.9))
    return pic


def key_shape(length, ring_r, thickness):
    """Key outline in one path: bow on the left, shaft, teeth under the far end."""
    cy = ring_r + 2
    x0 = 2 + ring_r * 2
    t = thickness / 2
    teeth = length - 22
    return (f"M {2 + ring_r * 2 - 2} {cy - t} L {length - 2} {cy - t} L {length - 2} {cy + t + 7} "
            f"L {length - 7} {cy + t + 7} L {length - 7} {cy + t + 3} L {length - 11} {cy + t + 3} "
            f"L {length - 11} {cy + t + 8} L {teeth} {cy + t + 8} L {teeth} {cy + t} "
            f"L {x0 - 2} {cy + t} Z "
            f"M {2 + ring_r} {cy} m {-ring_r} 0 a {ring_r} {ring_r} 0 1 0 {2 * ring_r} 0 "
            f"a {ring_r} {ring_r} 0 1 0 {-2 * ring_r} 0 Z "
            f"M {2 + ring_r} {cy} m {-ring_r * 0.42} 0 a {ring_r * 0.42} {ring_r * 0.42} 0 1 1 "
            f"{ring_r * 0.84} 0 a {ring_r * 0.42} {ring_r * 0.42} 0 1 1 {-ring_r * 0.84} 0 Z")


def key(name, w, h, ring_r, thickness, empty, shows):
    pic = Picture(name, w, h, shows)
    d = key_shape(w, ring_r, thickness)
    if empty:
        pic.add(path(d, fill="#000000", fill_opacity=0.4, fill_rule="evenodd", stroke="#ffffff",
                     stroke_opacity=0.5, stroke_width=1.2))
    else:
        fill = linear(pic, [(0, "#fff0a0"), (0.5, "#f5b400"), (1, "#b37300")])
        pic.add(path(d, fill=fill, fill_rule="evenodd", stroke="#7a4d00", stroke_width=1.3),
                rect(ring_r * 2 + 4, ring_r + 2 - thickness / 2 + 1, w - ring_r * 2 - 10, 1.6,
                     fill="#ffffff", opacity=0.55))
    return pic


# --- lessons ---------------------------------------------------------------------------------

def blueprint_shade():
    pic = Picture("plan_shade", 72, 80, "soft black shadow under the lesson panel")
    pic.add(rect(6, 6, 60, 68, rx=6, fill="#000000", filter=blur(pic, 3)))
    return pic


def blueprint_strip():
    pic = Picture("plan_tile", 36, 236, "vertical strip of blueprint paper with a grid "
                  "(strips side by side make the lesson panel)")
    fill = linear(pic, [(0, "#2a78c8"), (1, "#1a559a")])
    parts = [rect(0, 0, 36, 236, fill=fill)]
    for y in range(10, 236, 12):
        major = (y - 10) % 36 == 0
        parts.append(line(0, y + 0.5, 36, y + 0.5, stroke="#ffffff", stroke_width=1 if major else 0.5,
                          opacity=0.35 if major else 0.18))
    for x in (0.5, 12.5, 24.5):
        parts.append(line(x, 0, x, 236, stroke="#ffffff", stroke_width=1 if x < 1 else 0.5,
                          opacity=0.35 if x < 1 else 0.18))
    parts += [rect(0, 0, 36, 1.5, fill="#9fd0ff", opacity=0.8),
              rect(0, 234.5, 36, 1.5, fill="#0f3d73", opacity=0.8)]
    pic.add(*parts)
    return pic


def blueprint_edge():
    pic = Picture("plan_sides", 16, 36, "rolled edge of the blueprint paper (a stack of them "
                  "makes each side)")
    fill = linear(pic, [(0, "#8fc4ff"), (0.45, "#e6f2ff"), (1, "#3d7fc9")], x1=0, y1=0, x2=1, y2=0)
    pic.add(rect(1, 0, 14, 36, fill=fill),
            line(1.5, 0, 1.5, 36, stroke="#1a4f8c", stroke_width=1),
            line(14.5, 0, 14.5, 36, stroke="#1a4f8c", stroke_width=1))
    return pic


def wrap_seam():
    pic = Picture("split", 36, 36, "glowing dashed vertical seam (where a wrapping board joins)")
    soft = blur(pic, 1.5)
    dash = dict(stroke_dasharray="5 4", stroke_linecap="round")
    pic.add(line(18, 2, 18, 34, stroke="#ffe79f", stroke_width=5, opacity=0.6, filter=soft, **dash),
            line(18, 2, 18, 34, stroke="#ffffff", stroke_width=2.2, **dash))
    return pic


def pictures():
    return [wall(), floor_shadow(), roof_base(), roof_side(), grass(),
            cloud(1, 48, 24, [(10, 16, 8), (20, 11, 10), (31, 10, 9), (39, 15, 8)]),
            cloud(2, 56, 26, [(9, 18, 7.5), (19, 12, 10), (31, 9, 10.5), (43, 13, 9), (49, 18, 6.5)]),
            cloud(3, 40, 20, [(9, 13, 7), (19, 8.5, 8), (30, 12, 7.5)]),
            panel(), lock_body(), lock_shackle(),
            key("key1", 144, 40, 16, 9, False, "gold key lying left to right (the filling key bar)"),
            key("key0", 144, 40, 16, 9, True, "empty key slot: dark translucent key shape"),
            key("key2", 80, 28, 11, 7, False, "small gold key (shown in the opened lock)"),
            blueprint_shade(), blueprint_strip(), blueprint_edge(), wrap_seam()]
