# The main menu: the pipe-coupling buttons, the pressure-gauge Play button, the pipes joining
# them, the radiator, the logo and the sound switches. The same gauge and pipes come back in the
# boiler game. Shadows are small black copies that the game draws four times larger.

from .svg import (Picture, blur, circle, drop_shadow, el, group, line, linear, path, polygon,
                  radial, rect, rotate, text)
import math

BTN_W, BTN_H = 180, 52
PIPE = 20  # width of the menu's steel pipes

STEEL_DARK, STEEL_MID, STEEL_LIGHT = "#4d5864", "#98a3ae", "#dfe5ea"


def tube_strokes(d, width=PIPE, dark=STEEL_DARK, mid=STEEL_MID, light=STEEL_LIGHT):
    """A tube along any path: layered strokes give a rim, a body and a highlight."""
    return [path(d, fill="none", stroke=dark, stroke_width=width, stroke_linejoin="round"),
            path(d, fill="none", stroke=mid, stroke_width=width - 3, stroke_linejoin="round"),
            path(d, fill="none", stroke=light, stroke_width=width * 0.45, stroke_linejoin="round"),
            path(d, fill="none", stroke="#ffffff", stroke_width=width * 0.15,
                 stroke_linejoin="round", opacity=0.9)]


def flange(pic, x, y, w, h):
    fill = linear(pic, [(0, "#eef2f5"), (0.5, "#a7b1bb"), (1, "#5d6873")], x1=0, y1=0, x2=1, y2=0)
    return [rect(x, y, w, h, rx=1.6, fill=fill, stroke=STEEL_DARK, stroke_width=1.1)]


def shadow_of(name, width, height, shapes, shows):
    """A black silhouette at a quarter of the size, softened; the game scales it by 4."""
    pic = Picture(name, width, height, shows)
    soft = blur(pic, 0.7)
    pic.add(group(shapes(pic), filter=soft, opacity=0.75))
    return pic


# --- buttons ---------------------------------------------------------------------------------

def menu_button():
    pic = Picture("btnmenu", BTN_W, BTN_H, "menu button: light pipe coupling with flanged, bolted "
                  "ends (tinted per button; untinted under the Play gauge)", grey=True)
    body = linear(pic, [(0, "#ffffff"), (0.5, "#eef1f4"), (1, "#aab4be")])
    gloss = linear(pic, [(0, ("#ffffff", 0.8)), (1, ("#ffffff", 0))])
    end = linear(pic, [(0, "#ffffff"), (1, "#9aa5b0")])
    pic.add(rect(8, 5, BTN_W - 16, BTN_H - 10, rx=12, fill=body, stroke="#56616c", stroke_width=1.4),
            rect(16, 8, BTN_W - 32, 13, rx=6.5, fill=gloss))
    for x in (1.5, BTN_W - 15.5):
        pic.add(rect(x, 1.5, 14, BTN_H - 3, rx=4, fill=end, stroke="#56616c", stroke_width=1.4))
        for y in (9, BTN_H - 9):
            pic.add(circle(x + 7, y, 2.1, fill="#c3cbd3", stroke="#56616c", stroke_width=0.8))
    return pic


def menu_button_shadow():
    return shadow_of("tube_colour_shadow", 50, 18,
                     lambda pic: [rect(4, 3, 42, 12, rx=4, fill="#000000")],
                     "soft black shadow of a menu button, drawn four times larger")


# --- the gauge -------------------------------------------------------------------------------

G = 72.0  # gauge centre


def gauge_base():
    pic = Picture("play_base", 144, 144, "Play gauge: chrome ring, dial from cold (left) to hot "
                  "(right) over the top, room for a caption below the centre")
    ring = linear(pic, [(0, "#ffffff"), (0.45, "#b5bfc8"), (1, "#56616c")])
    face = radial(pic, [(0, "#ffffff"), (0.8, "#f2efe6"), (1, "#d9d3c4")], cx=0.5, cy=0.45)
    pic.add(circle(G, G, 70, fill=ring, stroke="#3a444e", stroke_width=1.6),
            circle(G, G, 61, fill="#56616c"),
            circle(G, G, 59, fill=face))
    r = 50
    zones = [(-90, -30, "#2f8be6"), (-30, 30, "#3cc35a"), (30, 90, "#e8453c")]
    for a0, a1, colour in zones:
        p0 = math.radians(a0 - 90)
        p1 = math.radians(a1 - 90)
        pic.add(path(f"M {G + r * math.cos(p0)} {G + r * math.sin(p0)} "
                     f"A {r} {r} 0 0 1 {G + r * math.cos(p1)} {G + r * math.sin(p1)}",
                     fill="none", stroke=colour, stroke_width=7))
    for i in range(19):
        a = math.radians(-90 - 90 + i * 10)
        major = i % 3 == 0
        r0 = 39 if major else 42
        pic.add(line(G + r0 * math.cos(a), G + r0 * math.sin(a), G + 46 * math.cos(a),
                     G + 46 * math.sin(a), stroke="#2e3740", stroke_width=2.2 if major else 1.2,
                     stroke_linecap="round"))
    for x in (G - 58, G + 58):
        pic.add(circle(x, G, 3, fill="#c3cbd3", stroke="#3a444e", stroke_width=0.9))
    return pic


def gauge_needle():
    pic = Picture("play_arrow", 12, 64, "gauge needle pointing up; its pivot is 15% above the "
                  "bottom")
    fill = linear(pic, [(0, "#ff5a4a"), (1, "#b3150c")], x1=0, y1=0, x2=1, y2=0)
    pivot = 64 * 0.85
    pic.add(polygon([(6, 2), (9.2, pivot - 4), (8, 63), (4, 63), (2.8, pivot - 4)], fill=fill,
                    stroke="#6e0d07", stroke_width=0.9, stroke_linejoin="round"),
            circle(6, pivot, 4.2, fill="#c4281c", stroke="#6e0d07", stroke_width=0.9))
    return pic


def gauge_glass():
    pic = Picture("play_glass", 144, 144, "gauge glass: curved highlight and the chrome hub cap")
    hub = radial(pic, [(0, "#ffffff"), (0.6, "#a9b3bd"), (1, "#4a5561")], cx=0.35, cy=0.35)
    shine = linear(pic, [(0, ("#ffffff", 0.7)), (1, ("#ffffff", 0.0))])
    pic.add(path("M 24 60 A 50 50 0 0 1 96 20 A 58 58 0 0 0 30 70 Z", fill=shine),
            path("M 112 96 A 48 48 0 0 1 86 118", fill="none", stroke="#ffffff", stroke_width=3,
                 stroke_linecap="round", opacity=0.4),
            circle(G, G, 7.5, fill=hub, stroke="#2e3740", stroke_width=1.0))
    return pic


def gauge_caption():
    pic = Picture("play_text", 72, 24, "caption PLAY in bold green letters")
    pic.add(text(36, 20.5, "PLAY", 22, weight="bold", fill="#ffffff", stroke="#ffffff",
                 stroke_width=3, stroke_linejoin="round"),
            text(36, 20.5, "PLAY", 22, weight="bold", fill="#23933a"))
    return pic


def gauge_shadow():
    return shadow_of("play_shadow", 36, 36,
                     lambda pic: [circle(18, 18, 16.5, fill="#000000")],
                     "soft black shadow of the gauge, drawn four times larger")


# --- pipes -----------------------------------------------------------------------------------

def tube_straight():
    pic = Picture("tube_01", 108, 24, "straight steel pipe along the width with a flange at its "
                  "left end (repeats seamlessly)")
    pic.add(*tube_strokes("M -4 12 L 112 12"), *flange(pic, 0.5, 0.5, 7, 23))
    return pic


def tube_straight_shadow():
    return shadow_of("tube_01_shadow", 27, 6, lambda pic: [rect(0, 0.5, 27, 5, fill="#000000")],
                     "soft black shadow of the straight pipe, drawn four times larger")


BRACKET_03 = "M 0 26 L 40 26 A 12 12 0 0 1 52 38 L 52 66 A 12 12 0 0 1 40 78 L 0 78"
BRACKET_04 = "M 72 26 L 24 26 A 12 12 0 0 0 12 38 L 12 111 A 12 12 0 0 0 24 123 L 72 123"


def tube_bracket(name, w, h, d, flange_x, ends, shows):
    pic = Picture(name, w, h, shows)
    pic.add(*tube_strokes(d))
    for y in ends:
        pic.add(*flange(pic, flange_x, y - 13, 7, 26))
    return pic


def tube_bracket_shadow(name, w, h, d, shows):
    def shapes(pic):
        return [path(d, fill="none", stroke="#000000", stroke_width=PIPE, transform="scale(0.25)")]
    return shadow_of(name, w, h, shapes, shows)


def radiator():
    pic = Picture("radiator", 80, 72, "white column radiator with top and bottom headers")
    col = linear(pic, [(0, "#ffffff"), (0.5, "#e9edf0"), (1, "#9ea9b4")], x1=0, y1=0, x2=1, y2=0)
    header = linear(pic, [(0, "#ffffff"), (1, "#aeb8c2")])
    parts = [rect(6, 6, 68, 62, rx=5, fill="#000000", opacity=0.25, filter=blur(pic, 2))]
    for i in range(7):
        parts.append(rect(8 + i * 9.3, 8, 8, 58, rx=4, fill=col, stroke="#5d6873",
                          stroke_width=1.0))
    parts += [rect(4, 12, 72, 7, rx=3.5, fill=header, stroke="#5d6873", stroke_width=1.0),
              rect(4, 55, 72, 7, rx=3.5, fill=header, stroke="#5d6873", stroke_width=1.0),
              circle(72, 15.5, 2.4, fill="#e8453c", stroke="#8f1d16", stroke_width=0.8)]
    pic.add(*parts)
    return pic


def logo():
    pic = Picture("menulogo", 160, 64, "game logo: FLUMO in bold blue letters with a white rim "
                  "and a water drop over the O")
    fill = linear(pic, [(0, "#7fe0ff"), (0.5, "#2a9df4"), (1, "#1558c0")])
    shadow = blur(pic, 2.0)
    word = dict(x=78, y=50, s="FLUMO", size=46, weight="bold")
    pic.add(text(word["x"] + 1.5, word["y"] + 3, word["s"], word["size"], weight="bold",
                 fill="#000000", opacity=0.45, stroke="#000000", stroke_width=7, filter=shadow),
            text(word["x"], word["y"], word["s"], word["size"], weight="bold", fill="#ffffff",
                 stroke="#ffffff", stroke_width=7, stroke_linejoin="round"),
            text(word["x"], word["y"], word["s"], word["size"], weight="bold", fill=fill,
                 stroke="#0d3f8a", stroke_width=1.2),
            path("M 141 2.5 C 144 8 148 11 148 15 A 7 7 0 0 1 134 15 C 134 11 138 8 141 2.5 Z",
                 fill=fill, stroke="#ffffff", stroke_width=1.8),
            path("M 138 14 C 138 12 139 10.5 140 9.5", fill="none", stroke="#ffffff",
                 stroke_width=1.3, stroke_linecap="round"))
    return pic


# --- sound switches --------------------------------------------------------------------------

def switch_face(name, on):
    shows = ("switch background while on: light knob with a green ring" if on else
             "switch background while off: dark knob with a red ring and a slash")
    pic = Picture(name, 36, 36, shows)
    knob = linear(pic, [(0, "#ffffff"), (1, "#c2cad2")] if on else [(0, "#6c7682"), (1, "#3a434c")])
    parts = [circle(18, 19, 16, fill="#000000", opacity=0.3, filter=blur(pic, 1.2)),
             circle(18, 18, 16, fill="#3cc35a" if on else "#e8453c", stroke="#2e3740",
                    stroke_width=1.0),
             circle(18, 18, 13, fill=knob, stroke="#2e3740", stroke_width=0.8)]
    if not on:
        parts.append(path("M 11 25 L 25 11", stroke="#ffffff", stroke_width=2.6,
                          stroke_linecap="round", opacity=0.8))
    pic.add(*parts)
    return pic


def speaker_icon():
    pic = Picture("sfx_on", 36, 36, "sound effects on: dark speaker with sound waves")
    pic.add(polygon([(9, 14.5), (13.5, 14.5), (19, 9.5), (19, 26.5), (13.5, 21.5), (9, 21.5)],
                    fill="#2e3b48", stroke="#2e3b48", stroke_width=1.2, stroke_linejoin="round"),
            path("M 22 14 A 5 5 0 0 1 22 22", fill="none", stroke="#2e3b48", stroke_width=2,
                 stroke_linecap="round"),
            path("M 24.5 11 A 9 9 0 0 1 24.5 25", fill="none", stroke="#2e3b48", stroke_width=2,
                 stroke_linecap="round"))
    return pic


def note_icon():
    pic = Picture("music_on", 36, 36, "music on: dark pair of musical notes")
    pic.add(path("M 14 24 L 14 11 L 26 8.5 L 26 21.5", fill="none", stroke="#2e3b48",
                 stroke_width=2.2, stroke_linejoin="round"),
            path("M 14 11 L 26 8.5 L 26 12 L 14 14.5 Z", fill="#2e3b48"),
            el("ellipse", cx=11.5, cy=24.5, rx=3.6, ry=2.8, fill="#2e3b48",
               transform=rotate(-20, 11.5, 24.5)),
            el("ellipse", cx=23.5, cy=22, rx=3.6, ry=2.8, fill="#2e3b48",
               transform=rotate(-20, 23.5, 22)))
    return pic


def rod_straight():
    pic = Picture("sfx_rod_01", 18, 36, "short vertical steel pipe rising from the ground with a "
                  "flange on top")
    pic.add(*tube_strokes("M 9 40 L 9 4", width=14), *flange(pic, 1.5, 0.5, 15, 6))
    return pic


def rod_bend(name, colour, left, shows):
    pic = Picture(name, 72, 36, shows)
    dark, mid, light = colour
    end = 0 if left else 72
    d = (f"M 36 40 L 36 28 A 10 10 0 0 0 26 18 L {end} 18" if left else
         f"M 36 40 L 36 28 A 10 10 0 0 1 46 18 L {end} 18")
    pic.add(*tube_strokes(d, width=14, dark=dark, mid=mid, light=light))
    return pic


def pictures():
    bracket3 = ("tube_03", 72, 104, BRACKET_03)
    bracket4 = ("tube_04", 72, 144, BRACKET_04)
    return [
        menu_button(), menu_button_shadow(),
        gauge_base(), gauge_needle(), gauge_glass(), gauge_caption(), gauge_shadow(),
        tube_straight(), tube_straight_shadow(),
        tube_bracket(*bracket3, flange_x=0.5, ends=(26, 78),
                     shows="steel pipe bracket: two flanged ends on the left, 52 points apart, "
                           "joined on the right"),
        tube_bracket_shadow("tube_03_shadow", 18, 26, BRACKET_03,
                            "soft black shadow of the short pipe bracket, drawn four times larger"),
        tube_bracket(*bracket4, flange_x=64.5, ends=(26, 123),
                     shows="tall steel pipe bracket: two flanged ends on the right, 97 points "
                           "apart, joined on the left where the radiator hangs"),
        tube_bracket_shadow("tube_04_shadow", 18, 36, BRACKET_04,
                            "soft black shadow of the tall pipe bracket, drawn four times larger"),
        radiator(), logo(),
        switch_face("sfx_empty", True), switch_face("sfx_off", False), speaker_icon(), note_icon(),
        rod_straight(),
        rod_bend("sfx_rod_red", ("#7d1a13", "#d8432f", "#ff9a85"), True,
                 "red pipe rising from the bottom middle and bending left to the sound switch"),
        rod_bend("sfx_rod_blue", ("#13407d", "#2f7fd8", "#8fc7ff"), False,
                 "blue pipe rising from the bottom middle and bending right to the music switch"),
    ]
