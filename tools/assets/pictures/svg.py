# Small SVG writing helpers shared by the picture templates.
# A picture is built as a list of SVG elements plus a <defs> block; sizes are in points at 1x,
# which are the SVG's user units, so the rasteriser scales one source to every bucket.

from dataclasses import dataclass, field


def fmt(v):
    """Numbers without trailing zeros keep the sources short and diff-friendly."""
    if isinstance(v, float):
        s = f"{v:.3f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        out.append(f'{name}="{fmt(v)}"')
    return " ".join(out)


def el(tag, children=None, **kw):
    a = attrs(**kw)
    head = f"<{tag} {a}" if a else f"<{tag}"
    if not children:
        return head + "/>"
    if isinstance(children, str):
        children = [children]
    return head + ">" + "".join(children) + f"</{tag}>"


@dataclass
class Picture:
    name: str          # file name without ".png"
    width: float       # designed size in points
    height: float
    shows: str         # one line for the manifest
    grey: bool = False  # drawn in neutral greys only, for pictures the game tints
    body: list = field(default_factory=list)
    defs: list = field(default_factory=list)
    _ids: int = 0

    def uid(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, *elements):
        self.body.extend(elements)
        return self

    def define(self, element):
        self.defs.append(element)

    def svg(self):
        w, h = fmt(self.width), fmt(self.height)
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}">')
        parts = [head, f"<title>{self.name}: {self.shows}</title>"]
        defs = list(self.defs)
        body = list(self.body)
        if self.grey:
            # A tint multiplies the picture's colours: neutral greys keep the tint's hue exact.
            defs.append(el("filter", el("feColorMatrix", type="saturate", values=0),
                           id="grey", filterUnits="userSpaceOnUse", x=0, y=0,
                           width=self.width, height=self.height))
            body = [el("g", body, filter="url(#grey)")]
        if defs:
            parts.append("<defs>" + "".join(defs) + "</defs>")
        parts.extend(body)
        parts.append("</svg>")
        return "\n".join(parts) + "\n"


# --- gradients and filters -------------------------------------------------------------------

def stops(pairs):
    out = []
    for off, colour in pairs:
        if isinstance(colour, tuple):
            colour, opacity = colour
            out.append(el("stop", offset=off, stop_color=colour, stop_opacity=opacity))
        else:
            out.append(el("stop", offset=off, stop_color=colour))
    return out


def linear(pic, pairs, x1=0, y1=0, x2=0, y2=1, user=False):
    gid = pic.uid("g")
    units = "userSpaceOnUse" if user else None
    pic.define(el("linearGradient", stops(pairs), id=gid, x1=x1, y1=y1, x2=x2, y2=y2,
                  gradientUnits=units))
    return f"url(#{gid})"


def radial(pic, pairs, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
    gid = pic.uid("r")
    units = "userSpaceOnUse" if user else None
    pic.define(el("radialGradient", stops(pairs), id=gid, cx=cx, cy=cy, r=r, fx=fx, fy=fy,
                  gradientUnits=units))
    return f"url(#{gid})"


def blur(pic, std):
    fid = pic.uid("f")
    pic.define(el("filter", el("feGaussianBlur", stdDeviation=std), id=fid,
                  x="-50%", y="-50%", width="200%", height="200%"))
    return f"url(#{fid})"


def drop_shadow(pic, dx=0, dy=1.5, std=1.2, opacity=0.35):
    """Soft shadow under the source graphic, kept inside generous filter bounds."""
    fid = pic.uid("s")
    prims = [
        el("feGaussianBlur", in_="SourceAlpha", stdDeviation=std, result="b"),
        el("feOffset", in_="b", dx=dx, dy=dy, result="o"),
        el("feComponentTransfer", el("feFuncA", type="linear", slope=opacity), in_="o", result="s"),
        el("feMerge", [el("feMergeNode", in_="s"), el("feMergeNode", in_="SourceGraphic")]),
    ]
    pic.define(el("filter", prims, id=fid, x="-30%", y="-30%", width="160%", height="160%"))
    return f"url(#{fid})"


# --- shapes ----------------------------------------------------------------------------------

def rect(x, y, w, h, rx=None, **kw):
    return el("rect", x=x, y=y, width=w, height=h, rx=rx, **kw)


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def path(d, **kw):
    return el("path", d=d, **kw)


def line(x1, y1, x2, y2, **kw):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def group(children, **kw):
    return el("g", children, **kw)


def polygon(points, **kw):
    return el("polygon", points=" ".join(f"{fmt(x)},{fmt(y)}" for x, y in points), **kw)


def text(x, y, s, size, weight=None, anchor="middle", **kw):
    return el("text", s, x=x, y=y, font_family="Roboto", font_size=size, font_weight=weight,
              text_anchor=anchor, **kw)


def rotate(deg, cx, cy):
    return f"rotate({fmt(deg)} {fmt(cx)} {fmt(cy)})"


def star_points(cx, cy, r_out, r_in, n=5, start=-90.0):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
