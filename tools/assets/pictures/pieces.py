# Board, map and platform pipe pieces.
# Every piece is one 36-point cell. A pipe arm runs from the cell centre to the midpoint of an edge
# and reaches that edge exactly; its cross-section (width and shading) is symmetric about the pipe
# axis, so two neighbouring cells meet seamlessly at any rotation. At 0 degrees the dead end points
# up, the straight is vertical, the corner joins up and right, the tee joins left, up and right.

from .svg import Picture, circle, el, group, linear, path, radial, rect

CELL = 36.0
MID = CELL / 2
STUB = 2.0


def mirror_profile(half):
    """A symmetric cross-section from its first half: [(t <= 0.5, colour), ...]."""
    out = list(half)
    for t, c in reversed(half):
        if t < 0.5:
            out.append((round(1.0 - t, 4), c))
    return out


WATER = mirror_profile([(0, "#4a5561"), (0.085, "#4a5561"), (0.1, "#97a3ae"),
                        (0.28, "#dde3e8"), (0.5, "#ffffff")])
WATER_COLLAR = mirror_profile([(0, "#4a5561"), (0.07, "#4a5561"), (0.085, "#8793a0"),
                               (0.3, "#d3dae0"), (0.5, "#f4f6f8")])
CORD = mirror_profile([(0, "#39424b"), (0.13, "#39424b"), (0.15, "#a9b2bb"),
                       (0.38, "#f2f4f6"), (0.5, "#ffffff")])
NET = mirror_profile([(0, "#3c4650"), (0.1, "#3c4650"), (0.12, "#aab4be"), (0.3, "#ffffff"),
                      (0.42, "#c3cbd3"), (0.45, "#6f7b87"), (0.5, "#6f7b87")])
MAP_WATER = mirror_profile([(0, "#4a5561"), (0.14, "#4a5561"), (0.17, "#b2bcc5"),
                            (0.5, "#ffffff")])
MAP_CORD = mirror_profile([(0, "#39424b"), (0.15, "#39424b"), (0.19, "#d0d6dc"),
                           (0.5, "#ffffff")])
COPPER = mirror_profile([(0, "#5a2f12"), (0.07, "#5a2f12"), (0.09, "#a65722"),
                         (0.3, "#e8995a"), (0.5, "#ffd2a6")])
COPPER_COLLAR = mirror_profile([(0, "#5a2f12"), (0.06, "#5a2f12"), (0.08, "#8e4a1d"),
                                (0.3, "#cf7d3f"), (0.5, "#f2b27c")])

# Which way each arm leaves the centre, in SVG coordinates (y down).
ARMS = {"up": (0, -1), "right": (1, 0), "down": (0, 1), "left": (-1, 0)}


class Pipe:
    """One pipe style: the cross-section of the pipe and of the sleeve at each cell edge."""

    def __init__(self, width, profile, collar_width=0.0, collar_len=0.0, collar_profile=None,
                 outline="#4a5561"):
        self.width = width
        self.profile = profile
        self.collar_width = collar_width
        self.collar_len = collar_len
        self.collar_profile = collar_profile or profile
        self.outline = outline

    def across(self, pic, profile, width, vertical_arm):
        """Gradient across an arm: along x for vertical arms, along y for horizontal ones."""
        lo, hi = MID - width / 2, MID + width / 2
        if vertical_arm:
            return linear(pic, profile, x1=lo, y1=0, x2=hi, y2=0, user=True)
        return linear(pic, profile, x1=0, y1=lo, x2=0, y2=hi, user=True)

    def arm(self, pic, direction, start=0.0):
        """The arm from `start` points off the centre out to the edge."""
        w = self.width
        if direction in ("up", "down"):
            y0, y1 = (0, MID - start) if direction == "up" else (MID + start, CELL)
            return rect(MID - w / 2, y0, w, y1 - y0, fill=self.across(pic, self.profile, w, True))
        x0, x1 = (0, MID - start) if direction == "left" else (MID + start, CELL)
        return rect(x0, MID - w / 2, x1 - x0, w, fill=self.across(pic, self.profile, w, False))

    def through(self, pic, vertical):
        w = self.width
        if vertical:
            return rect(MID - w / 2, 0, w, CELL, fill=self.across(pic, self.profile, w, True))
        return rect(0, MID - w / 2, CELL, w, fill=self.across(pic, self.profile, w, False))

    def collar(self, pic, direction):
        """The half sleeve at an edge; two neighbours' halves make one coupling."""
        if not self.collar_len:
            return []
        cw, cl, o = self.collar_width, self.collar_len, 0.9
        vertical = direction in ("up", "down")
        fill = self.across(pic, self.collar_profile, cw, vertical)
        if direction == "up":
            return [rect(MID - cw / 2, 0, cw, cl + o, fill=self.outline),
                    rect(MID - cw / 2, 0, cw, cl, fill=fill)]
        if direction == "down":
            return [rect(MID - cw / 2, CELL - cl - o, cw, cl + o, fill=self.outline),
                    rect(MID - cw / 2, CELL - cl, cw, cl, fill=fill)]
        if direction == "left":
            return [rect(0, MID - cw / 2, cl + o, cw, fill=self.outline),
                    rect(0, MID - cw / 2, cl, cw, fill=fill)]
        return [rect(CELL - cl - o, MID - cw / 2, cl + o, cw, fill=self.outline),
                rect(CELL - cl, MID - cw / 2, cl, cw, fill=fill)]

    def elbow(self, pic):
        """Quarter bend joining the top and right edges, shaded as a bent tube."""
        w = self.width
        big = MID + w / 2
        pairs = [((MID - w / 2 + t * w) / big, c) for t, c in self.profile]
        fill = radial(pic, pairs, cx=CELL, cy=0, r=big, user=True)
        d = f"M {MID - w / 2} 0 A {MID + w / 2} {MID + w / 2} 0 0 0 {CELL} {MID + w / 2} " \
            f"L {CELL} {MID - w / 2} A {MID - w / 2} {MID - w / 2} 0 0 1 {MID + w / 2} 0 Z"
        return path(d, fill=fill)


def hub(pic, r, outline, light="#ffffff", mid="#dfe4e9", dark="#8f9aa5", bolt=True):
    """Round fitting over a junction: a lit dome with a rim."""
    fill = radial(pic, [(0, light), (0.55, mid), (1, dark)], cx=0.4, cy=0.35, r=0.7)
    parts = [circle(MID, MID, r, fill=fill, stroke=outline, stroke_width=1.2)]
    if bolt:
        parts.append(circle(MID, MID, r * 0.38, fill="none", stroke=dark, stroke_width=1.0))
    return parts


def piece(name, shows, pipe, shape, centre=None, grey=True):
    """shape: 'single', 'line', 'angle' or 'triple' in the 0-degree orientation."""
    pic = Picture(name, CELL, CELL, shows, grey=grey)
    if shape == "line":
        pic.add(pipe.through(pic, True))
        ends = ["up", "down"]
    elif shape == "angle":
        # Short straight stubs at the edges make the bend's ends pixel-identical to a straight's.
        # The bend is clipped off those stubs, on whole pixels at every scale, so no edge pixel
        # is painted twice.
        clip = pic.uid("c")
        pic.define(el("clipPath", rect(0, STUB, CELL - STUB, CELL - STUB), id=clip))
        pic.add(group(pipe.elbow(pic), clip_path=f"url(#{clip})"),
                pipe.arm(pic, "up", start=MID - STUB), pipe.arm(pic, "right", start=MID - STUB))
        ends = ["up", "right"]
    elif shape == "triple":
        pic.add(pipe.through(pic, False), pipe.arm(pic, "up"))
        ends = ["left", "up", "right"]
    else:
        pic.add(pipe.arm(pic, "up"))
        ends = ["up"]
    for e in ends:
        pic.add(*pipe.collar(pic, e))
    if centre:
        pic.add(*centre(pic))
    return pic


# --- the families ----------------------------------------------------------------------------

WATER_PIPE = Pipe(15, WATER, collar_width=19, collar_len=3.2, collar_profile=WATER_COLLAR)
CORD_PIPE = Pipe(9, CORD, collar_width=12, collar_len=2.4, outline="#39424b")
NET_PIPE = Pipe(11, NET, collar_width=13, collar_len=3.0, outline="#3c4650")
MAP_WATER_PIPE = Pipe(7, MAP_WATER)
MAP_CORD_PIPE = Pipe(6, MAP_CORD, outline="#39424b")
COPPER_PIPE = Pipe(22, COPPER, collar_width=26, collar_len=3.5, collar_profile=COPPER_COLLAR,
                   outline="#5a2f12")


def water_cap(pic):
    return hub(pic, 9.5, "#4a5561", bolt=False)


def water_tee(pic):
    return hub(pic, 11, "#4a5561")


def cord_box(pic):
    fill = linear(pic, [(0, "#ffffff"), (1, "#c4ccd3")])
    return [rect(MID - 9, MID - 9, 18, 18, rx=4, fill=fill, stroke="#39424b", stroke_width=1.2),
            circle(MID, MID, 3.4, fill="#e9edf0", stroke="#6d7883", stroke_width=0.9),
            path(f"M {MID - 2.2} {MID} L {MID + 2.2} {MID} M {MID} {MID - 2.2} L {MID} {MID + 2.2}",
                 stroke="#6d7883", stroke_width=1.0)]


def cord_plug(pic):
    fill = linear(pic, [(0, "#ffffff"), (1, "#c4ccd3")])
    return [rect(MID - 7, MID - 6, 14, 13, rx=3, fill=fill, stroke="#39424b", stroke_width=1.2),
            rect(MID - 4, MID + 1, 2, 4, fill="#6d7883"), rect(MID + 2, MID + 1, 2, 4, fill="#6d7883")]


def net_switch(pic):
    fill = linear(pic, [(0, "#ffffff"), (1, "#c8d0d8")])
    parts = [rect(MID - 11, MID - 8, 22, 16, rx=3, fill=fill, stroke="#3c4650", stroke_width=1.2)]
    for i in range(3):
        parts.append(rect(MID - 8 + i * 6, MID - 1, 4, 4, rx=0.6, fill="#56626e"))
    parts.append(circle(MID + 7.5, MID - 4.5, 1.3, fill="#8d99a5"))
    return parts


def net_plug(pic):
    fill = linear(pic, [(0, "#ffffff"), (1, "#c8d0d8")])
    return [rect(MID - 7, MID - 7, 14, 14, rx=2.5, fill=fill, stroke="#3c4650", stroke_width=1.2),
            rect(MID - 4, MID - 1, 8, 5, rx=0.8, fill="#56626e"),
            rect(MID - 2, MID + 4, 4, 1.6, fill="#56626e")]


def copper_cap(pic):
    """Domed end cap closing a platform pipe just before the cell's far edge."""
    w = COPPER_PIPE.width
    fill = linear(pic, COPPER, x1=MID - w / 2, y1=0, x2=MID + w / 2, y2=0, user=True)
    dome = radial(pic, [(0, "#ffe2c4"), (0.5, "#e08e4c"), (1, "#7a3d16")], cx=0.4, cy=0.3, r=0.75)
    return [rect(MID - w / 2, 0, w, MID + 2.5, fill=fill),
            path(f"M {MID - w / 2} {MID + 6} L {MID + w / 2} {MID + 6} "
                 f"A {w / 2} {w / 2 * 0.75} 0 0 1 {MID - w / 2} {MID + 6} Z", fill=dome,
                 stroke="#5a2f12", stroke_width=1.0),
            rect(MID - w / 2 - 2, MID + 2, w + 4, 5, rx=1.5, fill="#8e4a1d", stroke="#5a2f12",
                 stroke_width=0.9)]


def platform_cap(name, shows):
    pic = Picture(name, CELL, CELL, shows)
    pic.add(*copper_cap(pic))
    pic.add(*COPPER_PIPE.collar(pic, "up"))
    return pic


def platform_cap_shadow():
    """The cap's silhouette turned to join the left edge, in black for the game to fade."""
    pic = Picture("single0s", CELL, CELL,
                  "black silhouette of the platform end cap joining the left edge (shadow)")
    inner = group(copper_cap(pic) + COPPER_PIPE.collar(pic, "up"), transform=f"rotate(-90 {MID} {MID})")
    fid = pic.uid("k")
    pic.define(el("filter", el("feFlood", flood_color="#000000", result="c") +
                  el("feComposite", in_="c", in2="SourceAlpha", operator="in"),
                  id=fid, x="0", y="0", width="1", height="1"))
    pic.add(group(inner, filter=f"url(#{fid})"))
    return pic


def pictures():
    out = []
    fam = [
        ("", WATER_PIPE, "water pipe", water_cap, water_tee),
        ("cord", CORD_PIPE, "power cable", cord_plug, cord_box),
        ("net", NET_PIPE, "network cable", net_plug, net_switch),
    ]
    for prefix, pipe, what, cap, tee in fam:
        out.append(piece(prefix + "single0", f"{what} dead end from the top edge to the centre, "
                         "light for tinting", pipe, "single", cap))
        out.append(piece(prefix + "line1", f"straight vertical {what}, light for tinting",
                         pipe, "line"))
        out.append(piece(prefix + "angle0", f"{what} corner joining the top and right edges, "
                         "light for tinting", pipe, "angle"))
        out.append(piece(prefix + "triple0", f"{what} tee joining the left, top and right edges, "
                         "light for tinting", pipe, "triple", tee))
    out.append(piece("line1m", "thin straight vertical house-map water line, light for tinting",
                     MAP_WATER_PIPE, "line"))
    out.append(piece("angle0m", "thin house-map water corner joining top and right, light for tinting",
                     MAP_WATER_PIPE, "angle"))
    out.append(piece("cordline1m", "thin straight vertical house-map cable, light for tinting",
                     MAP_CORD_PIPE, "line"))
    out.append(piece("cordangle0m", "thin house-map cable corner joining top and right, "
                     "light for tinting", MAP_CORD_PIPE, "angle"))
    out.append(piece("linep", "thick copper platform pipe, vertical, sleeves at both ends",
                     COPPER_PIPE, "line", grey=False))
    out.append(platform_cap("anglep", "copper platform end cap joining the top edge"))
    out.append(platform_cap_shadow())
    return out
