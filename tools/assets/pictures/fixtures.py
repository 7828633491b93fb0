# Sources, consumers and their decorations: one 36-point cell each, drawn over the pipe piece
# of the cell and centred on it. Children (needle, glass, fan rotor, LEDs, signal arcs) share the
# fixture's centre so that they line up at any scale.

import math

from .svg import (Picture, blur, circle, el, group, line, linear, path, polygon, radial, rect,
                  rotate)

C = 18.0
STEEL = [(0, "#f3f5f7"), (0.5, "#b9c2ca"), (1, "#6e7a86")]


def handwheel():
    pic = Picture("center", 36, 36, "red valve handwheel with three spokes and a grip knob at the "
                  "top, so a quarter turn shows (water source, valve handles, tree lamps)")
    red = linear(pic, [(0, "#ff8a78"), (0.5, "#e8392b"), (1, "#a81c12")])
    knob = radial(pic, [(0, "#ffffff"), (0.6, "#f1e6c8"), (1, "#a8926a")], cx=0.35, cy=0.35)
    spokes = []
    for a in (0, 120, 240):
        spokes.append(rect(C - 1.7, C - 12.5, 3.4, 12.5, rx=1.2, fill=red, stroke="#7a130c",
                           stroke_width=0.8, transform=rotate(a, C, C)))
    pic.add(circle(C, C, 12.6, fill="none", stroke="#7a130c", stroke_width=5.8),
            *spokes,
            circle(C, C, 12.6, fill="none", stroke=red, stroke_width=4.0),
            path("M 8.2 12.6 A 12.6 12.6 0 0 1 13 7", fill="none", stroke="#ffd0c8",
                 stroke_width=1.1, stroke_linecap="round", opacity=0.85),
            circle(C, C, 4.6, fill=red, stroke="#7a130c", stroke_width=0.9),
            circle(C, 5.4, 3.6, fill=knob, stroke="#5e4a2a", stroke_width=0.9))
    return pic


def valve_body():
    pic = Picture("cran_bottom", 36, 36, "steel valve body with four bolts, behind the handwheel")
    body = linear(pic, STEEL)
    bolt = radial(pic, [(0, "#ffffff"), (0.6, "#a8b2bb"), (1, "#56616c")], cx=0.35, cy=0.35)
    pic.add(rect(2.5, 2.5, 31, 31, rx=7, fill=body, stroke="#4e5964", stroke_width=1.2))
    for dx in (-11.6, 11.6):
        for dy in (-11.6, 11.6):
            pic.add(circle(C + dx, C + dy, 2.3, fill=bolt, stroke="#4e5964", stroke_width=0.7))
    return pic


def valve_nut():
    pic = Picture("cran_top", 12, 12, "hexagonal steel nut on the handwheel's hub")
    fill = radial(pic, [(0, "#ffffff"), (0.6, "#c3cbd2"), (1, "#6f7a85")], cx=0.35, cy=0.3)
    pts = [(6 + 5 * math.cos(math.radians(a)), 6 + 5 * math.sin(math.radians(a)))
           for a in range(0, 360, 60)]
    pic.add(polygon(pts, fill=fill, stroke="#4e5964", stroke_width=0.8),
            circle(6, 6, 1.8, fill="#8d98a3"))
    return pic


def gauge(name, lit):
    shows = ("pressure gauge consumer, green lamp lit (powered)" if lit else
             "pressure gauge consumer, lamp off (unpowered)")
    pic = Picture(name, 36, 36, shows)
    rim = linear(pic, [(0, "#eef1f4"), (0.45, "#a3adb7"), (1, "#4f5a65")])
    face = radial(pic, [(0, "#f6fff4" if lit else "#ffffff"),
                        (1, "#cfeccc" if lit else "#e4e8ec")], cx=0.5, cy=0.4, r=0.6)
    pic.add(circle(C, C, 15.5, fill=rim, stroke="#3d4750", stroke_width=1.1),
            circle(C, C, 12.6, fill=face, stroke="#7d8893", stroke_width=0.8))
    # Red zone at the top end of the dial.
    r = 10.6
    a0, a1 = math.radians(-90 + 80), math.radians(-90 + 132)
    pic.add(path(f"M {C + r * math.cos(a0)} {C + r * math.sin(a0)} "
                 f"A {r} {r} 0 0 1 {C + r * math.cos(a1)} {C + r * math.sin(a1)}",
                 fill="none", stroke="#e8453c", stroke_width=2.2))
    for i in range(11):
        a = math.radians(-90 - 132 + i * 26.4)
        r0 = 9.0 if i % 5 == 0 else 10.0
        pic.add(line(C + r0 * math.cos(a), C + r0 * math.sin(a), C + 11.8 * math.cos(a),
                     C + 11.8 * math.sin(a), stroke="#3d4750",
                     stroke_width=1.0 if i % 5 == 0 else 0.7))
    if lit:
        glow = blur(pic, 1.6)
        pic.add(circle(C, 26.2, 4.2, fill="#5dff6e", opacity=0.8, filter=glow),
                circle(C, 26.2, 2.7, fill="#38e04c", stroke="#1c7a28", stroke_width=0.7),
                circle(C - 0.8, 25.4, 0.9, fill="#ffffff"))
    else:
        pic.add(circle(C, 26.2, 2.7, fill="#6d7680", stroke="#3d4750", stroke_width=0.7),
                circle(C - 0.8, 25.4, 0.8, fill="#aab2ba"))
    return pic


def gauge_needle():
    pic = Picture("gauge_arrow", 36, 36, "red gauge needle pointing up from the centre")
    pic.add(polygon([(C, 6.6), (C + 1.6, C), (C + 1.1, 21.5), (C - 1.1, 21.5), (C - 1.6, C)],
                    fill="#e02a1f", stroke="#8a140d", stroke_width=0.6))
    return pic


def gauge_glass():
    pic = Picture("gauge_blik", 36, 36, "gauge glass: highlight and the needle's pivot cap")
    cap = radial(pic, [(0, "#ffffff"), (0.6, "#9aa4ae"), (1, "#3d4750")], cx=0.35, cy=0.35)
    pic.add(path("M 7.5 17 A 10.5 10.5 0 0 1 22 7.7 A 13 13 0 0 0 9.6 19.5 Z",
                 fill="#ffffff", opacity=0.6),
            circle(C, C, 2.4, fill=cap, stroke="#2e3740", stroke_width=0.5))
    return pic


# --- network and power -----------------------------------------------------------------------

SERVER_UNITS = (7.5, 15.5, 23.5)


def server():
    pic = Picture("netserver", 36, 36, "server cabinet with three rack units (cable and network "
                  "source)")
    body = linear(pic, [(0, "#51657a"), (1, "#263240")], x1=0, y1=0, x2=1, y2=0)
    plate = linear(pic, [(0, "#e9eef2"), (1, "#aab5bf")])
    pic.add(rect(5, 2.5, 26, 31, rx=3, fill=body, stroke="#18202a", stroke_width=1.2),
            rect(6.5, 3.5, 23, 1.6, rx=0.8, fill="#8ea2b5", opacity=0.7))
    for y in SERVER_UNITS:
        pic.add(rect(7.5, y, 21, 6.2, rx=1.2, fill=plate, stroke="#18202a", stroke_width=0.7))
        for k in range(3):
            pic.add(rect(18 + k * 3.2, y + 1.6, 2, 3, fill="#6c7884"))
        pic.add(rect(9.3, y + 1.8, 6.2, 2.6, rx=0.6, fill="#2a333d"))
    pic.add(rect(12, 31, 12, 1.2, fill="#18202a"))
    return pic


LED_PATTERNS = [
    ((1, 0), (0, 1), (1, 1)),
    ((1, 1), (1, 0), (0, 1)),
    ((0, 1), (1, 1), (1, 0)),
    ((1, 0), (1, 1), (1, 1)),
]


def server_leds(frame):
    pic = Picture(f"netserverl{frame}", 36, 36, f"server status lights, blink frame {frame} of 4 "
                  "(drawn over the cabinet)")
    glow = blur(pic, 0.9)
    for (green, amber), y in zip(LED_PATTERNS[frame - 1], SERVER_UNITS):
        for on, x, colour in ((green, 10.6, "#4dff6a"), (amber, 14.2, "#ffc233")):
            if on:
                pic.add(circle(x, y + 3.1, 2.0, fill=colour, opacity=0.85, filter=glow),
                        circle(x, y + 3.1, 1.05, fill="#ffffff"))
    return pic


def monitor(name, lit):
    shows = ("computer monitor, screen lit blue (powered network consumer)" if lit else
             "computer monitor, screen dark (unpowered network consumer)")
    pic = Picture(name, 36, 36, shows)
    frame = linear(pic, [(0, "#5b6b7c"), (1, "#2b3542")])
    stand = linear(pic, STEEL, x1=0, y1=0, x2=1, y2=0)
    pic.add(rect(14.5, 24, 7, 6, fill=stand, stroke="#3d4750", stroke_width=0.8),
            rect(9, 29.5, 18, 3.6, rx=1.6, fill=stand, stroke="#3d4750", stroke_width=0.8),
            rect(3.5, 5, 29, 21, rx=2.6, fill=frame, stroke="#18202a", stroke_width=1.1))
    if lit:
        screen = linear(pic, [(0, "#8fe3ff"), (1, "#1f86e0")])
        pic.add(rect(6, 7.5, 24, 15, rx=1, fill=screen),
                rect(8, 9.5, 9, 5, rx=0.8, fill="#ffffff", opacity=0.8),
                rect(8, 16, 20, 1.5, fill="#ffffff", opacity=0.6),
                rect(8, 19, 14, 1.5, fill="#ffffff", opacity=0.6),
                circle(28.6, 24.4, 0.9, fill="#4dff6a"))
    else:
        screen = linear(pic, [(0, "#3d4956"), (1, "#1b222b")])
        pic.add(rect(6, 7.5, 24, 15, rx=1, fill=screen),
                path("M 8 20 L 17 9", stroke="#ffffff", stroke_width=1.4, opacity=0.12),
                circle(28.6, 24.4, 0.9, fill="#e8453c"))
    return pic


def signal_arc(name, radius, dot, shows):
    pic = Picture(name, 36, 36, shows)
    glow = blur(pic, 1.2)
    cy = 21.0
    a0, a1 = math.radians(-90 - 48), math.radians(-90 + 48)
    d = (f"M {C + radius * math.cos(a0)} {cy + radius * math.sin(a0)} "
         f"A {radius} {radius} 0 0 1 {C + radius * math.cos(a1)} {cy + radius * math.sin(a1)}")
    pic.add(path(d, fill="none", stroke="#7fe9ff", stroke_width=4.2, stroke_linecap="round",
                 opacity=0.7, filter=glow),
            path(d, fill="none", stroke="#ffffff", stroke_width=2.3, stroke_linecap="round"))
    if dot:
        pic.add(circle(C, cy, 3.2, fill="#7fe9ff", opacity=0.7, filter=glow),
                circle(C, cy, 1.9, fill="#ffffff"))
    return pic


# --- ventilation -----------------------------------------------------------------------------

def blades(pic, cx, cy, r, fill, n=4):
    parts = []
    for i in range(n):
        d = (f"M {cx} {cy} C {cx - r * 0.15} {cy - r * 0.55} {cx + r * 0.2} {cy - r * 1.05} "
             f"{cx + r * 0.55} {cy - r * 0.85} C {cx + r * 0.55} {cy - r * 0.45} "
             f"{cx + r * 0.35} {cy - r * 0.2} {cx} {cy} Z")
        parts.append(path(d, fill=fill, stroke="#34506a", stroke_width=0.8,
                          stroke_linejoin="round", transform=rotate(i * 360 / n, cx, cy)))
    return parts


def fan():
    pic = Picture("fan", 26, 26, "four-blade fan rotor, standing still (vent rotor, tree ball, "
                  "flying fan blade)")
    fill = linear(pic, [(0, "#ffffff"), (1, "#a9c3d9")])
    hubf = radial(pic, [(0, "#ffffff"), (1, "#6b8196")], cx=0.35, cy=0.35)
    pic.add(*blades(pic, 13, 13, 12.2, fill),
            circle(13, 13, 3.6, fill=hubf, stroke="#34506a", stroke_width=0.8))
    return pic


def fan_spinning():
    pic = Picture("fanspin", 26, 26, "fan rotor spinning fast: a blurred disc of blade streaks")
    disc = radial(pic, [(0, ("#ffffff", 0.15)), (0.35, ("#e3eef7", 0.55)),
                        (0.95, ("#b9cfe1", 0.45)), (1, ("#b9cfe1", 0))])
    soft = blur(pic, 0.9)
    hubf = radial(pic, [(0, "#ffffff"), (1, "#6b8196")], cx=0.35, cy=0.35)
    streaks = []
    for i in range(4):
        a = i * 90
        streaks.append(path("M 13 13 m 0 -11 A 11 11 0 0 1 22.5 7.5", fill="none",
                            stroke="#ffffff", stroke_width=2.4, opacity=0.7, filter=soft,
                            transform=rotate(a, 13, 13)))
    pic.add(circle(13, 13, 12, fill=disc), *streaks,
            circle(13, 13, 3.6, fill=hubf, stroke="#34506a", stroke_width=0.8))
    return pic


def vent_end():
    pic = Picture("fanended0", 36, 36, "square vent housing with a round opening for the rotor "
                  "(ventilation consumer)")
    body = linear(pic, [(0, "#f1f4f7"), (1, "#8e9aa6")])
    hole = radial(pic, [(0, "#4a5866"), (1, "#1c232b")])
    screw = radial(pic, [(0, "#ffffff"), (1, "#5f6b77")], cx=0.35, cy=0.35)
    pic.add(rect(1.5, 1.5, 33, 33, rx=6, fill=body, stroke="#3d4750", stroke_width=1.2),
            circle(C, C, 14.2, fill=hole, stroke="#3d4750", stroke_width=1.0),
            circle(C, C, 14.2, fill="none", stroke="#c9d2da", stroke_width=0.6, opacity=0.8))
    for dx in (-13, 13):
        for dy in (-13, 13):
            pic.add(circle(C + dx, C + dy, 1.5, fill=screw))
    return pic


def blower():
    pic = Picture("fancenter", 36, 36, "air blower with a spiral housing and turbine "
                  "(ventilation source)")
    shell = linear(pic, [(0, "#9fd4ff"), (1, "#2f7fc2")])
    inner = radial(pic, [(0, "#3a5268"), (1, "#18232e")])
    turb = linear(pic, [(0, "#ffffff"), (1, "#b7cde0")])
    pic.add(path("M 18 2 A 16 16 0 1 1 2.4 21.5 L 2.4 10 L 9 10 A 10 10 0 0 1 18 2 Z",
                 fill=shell, stroke="#1d4f7a", stroke_width=1.2),
            rect(1.5, 7.5, 8, 6, rx=1, fill=shell, stroke="#1d4f7a", stroke_width=1.0),
            circle(19, 18.5, 10.5, fill=inner, stroke="#1d4f7a", stroke_width=0.9))
    for i in range(8):
        pic.add(rect(18.3, 9.5, 1.6, 7, rx=0.6, fill=turb, transform=rotate(i * 45 + 20, 19, 18.5)))
    pic.add(circle(19, 18.5, 3.4, fill=turb, stroke="#1d4f7a", stroke_width=0.8),
            path("M 7 7 A 15 15 0 0 1 14 3.4", fill="none", stroke="#ffffff", stroke_width=1.2,
                 stroke_linecap="round", opacity=0.8))
    return pic


def vent_grille():
    pic = Picture("fanadd", 18, 18, "small round vent grille fitted on a pipe")
    body = linear(pic, [(0, "#f4f6f8"), (1, "#8d99a5")])
    pic.add(circle(9, 9, 8.3, fill=body, stroke="#3d4750", stroke_width=1.0),
            circle(9, 9, 6.2, fill="#2e3740"))
    for y in (5.6, 8.2, 10.8):
        pic.add(rect(3.6, y, 10.8, 1.4, rx=0.7, fill="#c9d2da"))
    return pic


# --- gas -------------------------------------------------------------------------------------

def burner(name, lit):
    shows = ("gas burner ring with blue flames (powered gas consumer)" if lit else
             "cold gas burner ring (unpowered gas consumer)")
    pic = Picture(name, 36, 36, shows)
    iron = radial(pic, [(0, "#68727c"), (0.7, "#3a424a"), (1, "#22282e")])
    cap = radial(pic, [(0, "#9aa4ae"), (1, "#3a424a")], cx=0.35, cy=0.35)
    pic.add(circle(C, C, 15.5, fill="#cfd6dc", stroke="#3a424a", stroke_width=1.2),
            circle(C, C, 12.5, fill=iron))
    if lit:
        glow = blur(pic, 1.0)
        flame = linear(pic, [(0, "#d9f3ff"), (0.5, "#4fb0ff"), (1, "#1a56e0")])
        tongues = []
        for i in range(10):
            tongues.append(path("M 18 4.2 C 19.8 7 19.6 8.6 18 10 C 16.4 8.6 16.2 7 18 4.2 Z",
                                fill=flame, transform=rotate(i * 36, C, C)))
        pic.add(circle(C, C, 10.5, fill="none", stroke="#4fb0ff", stroke_width=4, opacity=0.6,
                       filter=glow), *tongues)
    for i in range(12):
        a = math.radians(i * 30)
        pic.add(circle(C + 8.6 * math.cos(a), C + 8.6 * math.sin(a), 0.9,
                       fill="#1a1f24" if not lit else "#9fd8ff"))
    pic.add(circle(C, C, 6.2, fill=cap, stroke="#22282e", stroke_width=0.8))
    return pic


def gas_flare():
    pic = Picture("gasended1a", 36, 36, "bright flare of a gas flame, blinked over lit burners")
    glow = blur(pic, 2.2)
    pic.add(circle(C, C, 13, fill="#6fc3ff", opacity=0.55, filter=glow),
            path("M 18 5 C 24 12 25 19 18 27 C 11 19 12 12 18 5 Z", fill="#8fd0ff", opacity=0.9,
                 filter=blur(pic, 0.6)),
            path("M 18 11 C 21 15 21.5 19 18 23.5 C 14.5 19 15 15 18 11 Z", fill="#ffffff"))
    return pic


def pictures():
    return [handwheel(), valve_body(), valve_nut(), gauge("ended0", False), gauge("ended1", True),
            gauge_needle(), gauge_glass(), server(), *[server_leds(i) for i in range(1, 5)],
            monitor("netended0", False), monitor("netended1", True),
            signal_arc("netended1a", 5.2, True, "network signal: dot and the inner arc"),
            signal_arc("netended1b", 9.4, False, "network signal: the middle arc"),
            signal_arc("netended1c", 13.6, False, "network signal: the outer arc"),
            fan(), fan_spinning(), vent_end(), blower(), vent_grille(),
            burner("gasended0", False), burner("gasended1", True), gas_flare()]
