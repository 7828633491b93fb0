# Buttons, their icons, stars and coins: the furniture every scene shares.
# Button faces are glossy candy shapes with a darker lip underneath and a soft shadow inside the
# picture; icons are white so they read on any face; labels are the game's own text labels.

import math

from .svg import (Picture, blur, circle, drop_shadow, el, group, linear, path, polygon, radial,
                  rect, rotate, star_points)

BLUE = ("#4fd0ff", "#1a7ee0", "#0c4c96")     # top, bottom, lip
GREEN = ("#8ff06a", "#2fb53c", "#1b7326")
RED = ("#ff8a73", "#e0402f", "#93211a")
ORANGE = ("#ffd36a", "#ff9416", "#b35a07")
PRESSED = 0.78


def darker(colour, f):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


def face(pic, x, y, w, h, rx, colours, lip=4.0, pressed=False, gloss=True):
    """A button face of outer box (x, y, w, h) whose lip takes the bottom `lip` points."""
    top, bottom, lipc = colours
    if pressed:
        top, bottom = darker(top, PRESSED), darker(bottom, PRESSED)
    shadow = blur(pic, 1.6)
    fill = linear(pic, [(0, top), (1, bottom)])
    parts = [rect(x + 1, y + 2.5, w - 2, h - 2, rx=rx, fill="#000000", opacity=0.3, filter=shadow),
             rect(x, y, w, h - 1, rx=rx, fill=lipc)]
    dy = lip * 0.6 if pressed else 0
    parts.append(rect(x, y + dy, w, h - lip - 1, rx=rx, fill=fill))
    if gloss:
        g = linear(pic, [(0, ("#ffffff", 0.55)), (1, ("#ffffff", 0.0))])
        parts.append(rect(x + 3, y + dy + 2, w - 6, (h - lip) * 0.42, rx=max(rx - 2, 1), fill=g))
    return parts


def round_face(pic, cx, cy, r, colours, pressed=False):
    top, bottom, lipc = colours
    if pressed:
        top, bottom = darker(top, PRESSED), darker(bottom, PRESSED)
    shadow = blur(pic, 1.8)
    fill = linear(pic, [(0, top), (1, bottom)])
    dy = 1.6 if pressed else 0
    g = linear(pic, [(0, ("#ffffff", 0.6)), (1, ("#ffffff", 0.0))])
    return [circle(cx + 0.5, cy + 3, r, fill="#000000", opacity=0.3, filter=shadow),
            circle(cx, cy + 2.4, r, fill=lipc),
            circle(cx, cy + dy, r, fill=fill),
            circle(cx, cy + dy, r - 0.8, fill="none", stroke="#ffffff", stroke_width=1.2,
                   opacity=0.35),
            el("ellipse", cx=cx, cy=cy + dy - r * 0.45, rx=r * 0.68, ry=r * 0.4, fill=g)]


def icon_shadow(pic):
    return drop_shadow(pic, dx=0, dy=1.2, std=0.9, opacity=0.45)


# --- top bar ---------------------------------------------------------------------------------

def top_tab():
    pic = Picture("btnleft", 108, 45, "top-bar tab: blue face flush with the screen's top and "
                  "side, rounded outer corner (menu button; mirrored for the coin counter)")
    pic.add(*face(pic, -24, -24, 128, 66, 18, BLUE, lip=4.5, gloss=False))
    pic.add(tab_gloss(pic, -10, 2, 108, 14))
    return pic


def tab_gloss(pic, x, y, w, h):
    """Tabs hang from the screen edge, so their shine sits just below the visible top."""
    g = linear(pic, [(0, ("#ffffff", 0.5)), (1, ("#ffffff", 0.0))])
    return rect(x, y, w, h, rx=h / 2, fill=g)


def level_tab():
    pic = Picture("btnlevel", 126, 36, "level button: blue tab hanging from the top edge")
    pic.add(*face(pic, 3, -20, 120, 53, 14, BLUE, lip=4, gloss=False))
    pic.add(tab_gloss(pic, 7, 2, 112, 11))
    return pic


def menu_icon():
    pic = Picture("menu_ico", 24, 24, "menu icon: three white bars")
    bars = [rect(3.5, y, 17, 3.4, rx=1.7, fill="#ffffff") for y in (5, 10.3, 15.6)]
    pic.add(group(bars, filter=icon_shadow(pic)))
    return pic


def coin(name, size, shows):
    pic = Picture(name, size, size, shows)
    s = size / 24.0
    c = size / 2
    rim = linear(pic, [(0, "#fff1a0"), (0.5, "#f6b51c"), (1, "#b46f06")])
    inner = radial(pic, [(0, "#fff6c4"), (0.6, "#ffcc33"), (1, "#e39a0c")], cx=0.4, cy=0.35)
    emb = star_points(c, c + 0.3 * s, 5.2 * s, 2.3 * s)
    pic.add(group([circle(c, c, 10.4 * s, fill=rim, stroke="#8a5204", stroke_width=0.9 * s),
                   circle(c, c, 7.6 * s, fill=inner, stroke="#c98407", stroke_width=0.7 * s),
                   polygon(emb, fill="#fff3b0", stroke="#c98407", stroke_width=0.6 * s),
                   path(f"M {c - 7 * s} {c - 3 * s} A {8 * s} {8 * s} 0 0 1 {c - 1 * s} {c - 8 * s}",
                        fill="none", stroke="#ffffff", stroke_width=1.1 * s,
                        stroke_linecap="round", opacity=0.8)],
                  filter=drop_shadow(pic, dy=0.8 * s, std=0.7 * s, opacity=0.35)))
    return pic


# --- the puzzle's action buttons -------------------------------------------------------------

def big_round(name, pressed):
    shows = ("round orange action button, pressed" if pressed else
             "round orange action button (undo, hint, highlight) with room for an icon")
    pic = Picture(name, 72, 72, shows)
    pic.add(*round_face(pic, 36, 34, 31, ORANGE, pressed))
    return pic


def undo_icon():
    pic = Picture("btnundo_ico", 40, 40, "undo icon: white arrow curling back to the left")
    pic.add(group([path("M 13 15 L 24 15 A 9 9 0 0 1 24 33 L 15 33", fill="none",
                        stroke="#ffffff", stroke_width=4.6, stroke_linecap="round",
                        stroke_linejoin="round"),
                   polygon([(5, 15), (15, 6.5), (15, 23.5)], fill="#ffffff",
                           stroke="#ffffff", stroke_width=1.6, stroke_linejoin="round")],
                  filter=icon_shadow(pic)))
    return pic


def hint_icon():
    pic = Picture("btnhint_ico", 40, 40, "hint icon: white light bulb with rays")
    rays = []
    for a in (-60, -30, 0, 30, 60):
        rays.append(path("M 20 4.2 L 20 1.8", stroke="#ffffff", stroke_width=2.2,
                         stroke_linecap="round", transform=rotate(a, 20, 17)))
    pic.add(group(rays + [
        path("M 20 7 A 9.5 9.5 0 0 1 26.2 24 L 25.5 27.5 L 14.5 27.5 L 13.8 24 A 9.5 9.5 0 0 1 20 7 Z",
             fill="#ffffff"),
        rect(14.5, 29, 11, 2.6, rx=1.2, fill="#ffffff"),
        rect(15.8, 32.6, 8.4, 2.6, rx=1.2, fill="#ffffff"),
        path("M 17.2 23 L 17.2 19 C 17.2 16.2 22.8 16.2 22.8 19 L 22.8 23", fill="none",
             stroke="#ff9416", stroke_width=1.4, stroke_linecap="round")],
        filter=icon_shadow(pic)))
    return pic


def highlight_icon():
    pic = Picture("btnhl_ico", 40, 40, "highlight icon: white magic wand with sparkles")
    pic.add(group([
        rect(17.5, 9, 5, 27, rx=2, fill="#ffffff", transform=rotate(45, 20, 22.5)),
        rect(17.5, 9, 5, 6, rx=1.2, fill="#ff9416", transform=rotate(45, 20, 22.5)),
        polygon(star_points(29.5, 9.5, 6.5, 2.6, n=4, start=-90), fill="#ffffff"),
        polygon(star_points(10, 10, 3.8, 1.5, n=4, start=-90), fill="#ffffff"),
        polygon(star_points(33, 24, 3.2, 1.3, n=4, start=-90), fill="#ffffff")],
        filter=icon_shadow(pic)))
    return pic


# --- level options panel ---------------------------------------------------------------------

def options_button():
    pic = Picture("btnLevelMenu", 108, 48, "level options button: blue face with room for an "
                  "icon on the left and a label on the right")
    pic.add(*face(pic, 2, 2, 104, 44, 12, BLUE, lip=4.5))
    return pic


def brush_icon():
    pic = Picture("ico_brush", 26, 26, "colour icon: white paint brush")
    pic.add(group([
        rect(11.5, 1.5, 5, 12, rx=2.2, fill="#ffffff", transform=rotate(35, 13, 13)),
        rect(10.5, 12.5, 7, 3.2, rx=0.8, fill="#ffd36a", transform=rotate(35, 13, 13)),
        path("M 6.6 17.2 C 9.5 15.8 12.3 17.5 11.6 20.6 C 11 23.6 6.6 24.8 3 23.8 "
             "C 5.2 22.4 4.4 18.6 6.6 17.2 Z", fill="#ffffff")],
        filter=icon_shadow(pic)))
    return pic


def reload_glyph(cx, cy, r, width, colour="#ffffff"):
    """Clockwise circular arrow: an arc of 290 degrees with its head at the upper right."""
    a0, a1 = math.radians(20), math.radians(310)
    start = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    end = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    d = f"M {start[0]} {start[1]} A {r} {r} 0 1 1 {end[0]} {end[1]}"
    tx, ty = -math.sin(a1), math.cos(a1)   # direction of travel at the end
    nx, ny = math.cos(a1), math.sin(a1)    # outward normal there
    size = width * 1.45
    head = [(end[0] + tx * size * 1.2, end[1] + ty * size * 1.2),
            (end[0] + nx * size, end[1] + ny * size),
            (end[0] - nx * size, end[1] - ny * size)]
    return [path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round"),
            polygon(head, fill=colour, stroke=colour, stroke_width=width * 0.3,
                    stroke_linejoin="round")]


def reload_icon():
    pic = Picture("ico_reload", 26, 26, "restart icon: white circular arrow")
    pic.add(group(reload_glyph(13, 14, 8, 3.2), filter=icon_shadow(pic)))
    return pic


def skip_icon():
    pic = Picture("ico_skip", 26, 26, "skip icon: white double arrow with a bar")
    pic.add(group([polygon([(3, 6), (12, 13), (3, 20)], fill="#ffffff", stroke="#ffffff",
                           stroke_width=1.4, stroke_linejoin="round"),
                   polygon([(11.5, 6), (20.5, 13), (11.5, 20)], fill="#ffffff", stroke="#ffffff",
                           stroke_width=1.4, stroke_linejoin="round"),
                   rect(20.5, 5.5, 3.2, 15, rx=1.2, fill="#ffffff")],
                  filter=icon_shadow(pic)))
    return pic


def daily_icon():
    pic = Picture("ico_daily", 26, 26, "daily board icon: white calendar page with a ticked day")
    pic.add(group([rect(4, 6.5, 18, 15.5, rx=2.6, fill="none", stroke="#ffffff", stroke_width=2.2),
                   rect(4, 6.5, 18, 4.6, rx=1.6, fill="#ffffff"),
                   rect(8, 3, 2.6, 5.6, rx=1.3, fill="#ffffff"),
                   rect(15.4, 3, 2.6, 5.6, rx=1.3, fill="#ffffff"),
                   path("M 9 16.4 L 12 19.2 L 17.4 13.6", fill="none", stroke="#ffffff",
                        stroke_width=2.4, stroke_linecap="round", stroke_linejoin="round")],
                  filter=icon_shadow(pic)))
    return pic


# --- stars and result buttons ----------------------------------------------------------------

def star(name, lit):
    shows = "gold star with a shine" if lit else "empty star slot: dark translucent star"
    pic = Picture(name, 48, 48, shows)
    outer = star_points(24, 25.5, 21.5, 9.8)
    inner = star_points(24, 25.5, 15.5, 7.0)
    if lit:
        body = linear(pic, [(0, "#fff3a3"), (0.45, "#ffc21a"), (1, "#f08a00")])
        pic.add(group([polygon(outer, fill=body, stroke="#a85a00", stroke_width=1.6,
                               stroke_linejoin="round"),
                       polygon(inner, fill="none", stroke="#fff7c7", stroke_width=1.2,
                               stroke_linejoin="round", opacity=0.7),
                       el("ellipse", cx=19, cy=17, rx=4.5, ry=2.4, fill="#ffffff", opacity=0.8,
                          transform=rotate(-30, 19, 17))],
                      filter=drop_shadow(pic, dy=1.5, std=1.2, opacity=0.35)))
    else:
        pic.add(polygon(outer, fill="#000000", fill_opacity=0.35, stroke="#ffffff",
                        stroke_opacity=0.55, stroke_width=1.6, stroke_linejoin="round"))
    return pic


def round_button(name, colours, glyph, pressed, shows):
    pic = Picture(name, 64, 64, shows)
    pic.add(*round_face(pic, 32, 30, 27, colours, pressed))
    dy = 1.6 if pressed else 0
    pic.add(group(glyph(dy), filter=icon_shadow(pic)))
    return pic


def next_glyph(dy):
    return [path(f"M 20 {30 + dy} L 40 {30 + dy}", stroke="#ffffff", stroke_width=6,
                 stroke_linecap="round"),
            polygon([(47, 30 + dy), (34, 18 + dy), (34, 42 + dy)], fill="#ffffff", stroke="#ffffff",
                    stroke_width=3, stroke_linejoin="round")]


def replay_glyph(dy):
    return reload_glyph(32, 31 + dy, 12, 5)


def unlock_button():
    pic = Picture("btnunlock", 144, 48, "wide green button with room for a label "
                  "(UNLOCK, OK, Send)")
    pic.add(*face(pic, 2, 2, 140, 44, 14, GREEN, lip=4.5))
    return pic


def exit_button():
    pic = Picture("btnexit", 72, 36, "small red button for the Exit caption")
    pic.add(*face(pic, 2, 2, 68, 32, 10, RED, lip=3.5))
    return pic


def services_button():
    pic = Picture("disablePlayServices", 48, 48, "green round game-services button with a game pad")
    pic.add(*round_face(pic, 24, 22.5, 19.5, GREEN))
    pad = [path("M 14 18 C 10 18 9 22 9.5 27 C 10 31 13 31.5 15 29 L 17.5 26.5 L 30.5 26.5 "
                "L 33 29 C 35 31.5 38 31 38.5 27 C 39 22 38 18 34 18 Z", fill="#ffffff"),
           rect(14, 19.8, 2.2, 6.4, fill="#2fb53c"), rect(11.9, 21.9, 6.4, 2.2, fill="#2fb53c"),
           circle(31, 21, 1.5, fill="#2fb53c"), circle(34, 24, 1.5, fill="#2fb53c")]
    pic.add(group(pad, filter=icon_shadow(pic)))
    return pic


def tap_hand():
    pic = Picture("tap", 40, 48, "white pointing hand, fingertip at the top middle (tap hint)")
    hand = ("M 17 4 C 17 1.8 23 1.8 23 4 L 23 19 C 24 17 28.5 17.5 28.5 20.5 C 29.5 18.8 33.5 19.5 "
            "33.5 22.5 C 34.5 21 38 21.8 38 25 L 38 33 C 38 40 33 45.5 26 45.5 L 22 45.5 "
            "C 17 45.5 14 43 11.5 39 L 4.5 28.5 C 3 26 5.8 23.5 8.2 25.2 L 17 31 Z")
    pic.add(path(hand, fill="#ffffff", stroke="#3d4750", stroke_width=1.6, stroke_linejoin="round",
                 filter=drop_shadow(pic, dy=1.5, std=1.2, opacity=0.4)),
            path("M 23 19 L 23 27 M 28.5 20.5 L 28.5 27.5 M 33.5 22.5 L 33.5 28", fill="none",
                 stroke="#aab3bc", stroke_width=1.1, stroke_linecap="round"))
    return pic


def heart():
    pic = Picture("heart", 24, 24, "red heart with a shine (one point of health)")
    body = linear(pic, [(0, "#ff7a86"), (1, "#d81b34")])
    d = ("M 12 21 C 5 16 2 12.5 2 8.5 C 2 5.2 4.6 3 7.4 3 C 9.4 3 11 4.2 12 6 "
         "C 13 4.2 14.6 3 16.6 3 C 19.4 3 22 5.2 22 8.5 C 22 12.5 19 16 12 21 Z")
    pic.add(path(d, fill=body, stroke="#8f0f21", stroke_width=1.1, stroke_linejoin="round",
                 filter=drop_shadow(pic, dy=1, std=0.8, opacity=0.35)),
            el("ellipse", cx=7.5, cy=7.6, rx=2.6, ry=1.6, fill="#ffffff", opacity=0.75,
               transform=rotate(-35, 7.5, 7.6)))
    return pic


def back_icon():
    pic = Picture("back_ico", 48, 48, "white arrow pointing left in a soft ring (touch-zone hint)")
    pic.add(group([circle(24, 24, 20, fill="#ffffff", fill_opacity=0.18, stroke="#ffffff",
                          stroke_width=2.5),
                   polygon([(11, 24), (27, 12), (27, 36)], fill="#ffffff", stroke="#ffffff",
                           stroke_width=3, stroke_linejoin="round"),
                   rect(25, 20, 12, 8, rx=2, fill="#ffffff")],
                  filter=icon_shadow(pic)))
    return pic


def gear_glyph(cx, cy, r_out, r_in, hole, teeth=8, colour="#ffffff"):
    """A cog: square teeth on a ring, a round hole in the middle (even-odd fill)."""
    pts = []
    step = 2 * math.pi / teeth
    for k in range(teeth):
        a = k * step
        for da, r in ((-0.30, r_in), (-0.18, r_out), (0.18, r_out), (0.30, r_in)):
            pts.append((cx + r * math.cos(a + da * step * 1.6), cy + r * math.sin(a + da * step * 1.6)))
    ring = "M " + " L ".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"
    ring += (f" M {cx + hole:.2f} {cy:.2f} A {hole} {hole} 0 1 0 {cx - hole:.2f} {cy:.2f}"
             f" A {hole} {hole} 0 1 0 {cx + hole:.2f} {cy:.2f} Z")
    return path(ring, fill=colour, fill_rule="evenodd")


def settings_button():
    pic = Picture("btnsettings", 40, 40, "round blue settings button with a white cog")
    pic.add(*round_face(pic, 20, 18.5, 16.5, BLUE))
    pic.add(group([gear_glyph(20, 18.5, 11, 8, 3.6)], filter=icon_shadow(pic)))
    return pic


def step_button():
    pic = Picture("btnstep", 36, 36, "small round blue button with room for a sign (minus, plus, "
                  "arrows)")
    pic.add(*round_face(pic, 18, 16.5, 14.5, BLUE))
    return pic


def slider_bar():
    pic = Picture("slider_bar", 160, 16, "slider track: a dark rounded groove with a light rim")
    pic.add(rect(1, 3, 158, 10, rx=5, fill="#0c2c55", stroke="#ffffff", stroke_width=1.5,
                 stroke_opacity=0.8))
    return pic


def slider_fill():
    pic = Picture("slider_fill", 160, 16, "slider fill: the groove's lit part, bright green")
    fill = linear(pic, [(0, "#8ff06a"), (1, "#2fb53c")])
    pic.add(rect(2.5, 4.5, 155, 7, rx=3.5, fill=fill))
    return pic


def slider_knob():
    pic = Picture("slider_knob", 28, 28, "slider knob: a white ball with a soft shadow and a blue dot")
    shade = radial(pic, [(0, "#ffffff"), (1, "#c9d6e3")], cx=0.4, cy=0.35)
    pic.add(circle(14, 15, 11, fill="#000000", opacity=0.3, filter=blur(pic, 1.4)),
            circle(14, 13.5, 11, fill=shade, stroke="#0c4c96", stroke_width=1.5),
            circle(14, 13.5, 3.5, fill="#1a7ee0"))
    return pic


def toggle(name, on):
    state = "on: a green pill with the knob at the right" if on else "off: a grey pill with the knob at the left"
    pic = Picture(name, 52, 30, "on/off switch, " + state)
    fill = linear(pic, [(0, "#8ff06a"), (1, "#2fb53c")] if on else [(0, "#c3ccd6"), (1, "#8c97a3")])
    rim = "#1b7326" if on else "#5d6772"
    pic.add(rect(2, 3, 48, 24, rx=12, fill=fill, stroke=rim, stroke_width=1.5))
    kx = 37 if on else 15
    shade = radial(pic, [(0, "#ffffff"), (1, "#dfe6ee")], cx=0.4, cy=0.35)
    pic.add(circle(kx, 16, 10, fill="#000000", opacity=0.25, filter=blur(pic, 1.2)),
            circle(kx, 15, 10, fill=shade, stroke=rim, stroke_width=1))
    if on:
        pic.add(path("M 10 15 L 14 19 L 22 11", fill="none", stroke="#ffffff", stroke_width=2.6,
                     stroke_linecap="round", stroke_linejoin="round"))
    return pic


def flow_mark():
    pic = Picture("flow_mark", 14, 14, "colour aid: the mark on a lit pipe, a white ring around a dark "
                  "dot with a dark rim (reads on any pipe colour)")
    pic.add(circle(7, 7, 6.2, fill="#16202b"),
            circle(7, 7, 4.8, fill="#ffffff"),
            circle(7, 7, 2.4, fill="#16202b"))
    return pic


def lit_badge():
    pic = Picture("lit_badge", 18, 18, "colour aid: the badge on a powered end, a white tick on a "
                  "dark disc with a white rim")
    pic.add(circle(9, 9, 8.2, fill="#ffffff"),
            circle(9, 9, 6.8, fill="#16202b"),
            path("M 5.4 9.3 L 8 11.9 L 12.8 6.6", fill="none", stroke="#ffffff", stroke_width=2.2,
                 stroke_linecap="round", stroke_linejoin="round"))
    return pic


def pictures():
    return [top_tab(), level_tab(), menu_icon(),
            coin("coin_ico", 24, "gold coin with a star (coin counter icon)"),
            big_round("btnRefBig", False), big_round("btnRefBig1", True),
            undo_icon(), hint_icon(), highlight_icon(),
            options_button(), brush_icon(), reload_icon(), skip_icon(), daily_icon(),
            star("star_on", True), star("star_off", False),
            round_button("next", GREEN, next_glyph, False, "round green next button with an arrow"),
            round_button("next1", GREEN, next_glyph, True, "round green next button, pressed"),
            round_button("reload", BLUE, replay_glyph, False,
                         "round blue replay button with a circular arrow"),
            round_button("reload1", BLUE, replay_glyph, True, "round blue replay button, pressed"),
            unlock_button(), exit_button(), services_button(), tap_hand(), heart(), back_icon(),
            settings_button(), step_button(), slider_bar(), slider_fill(), slider_knob(),
            toggle("toggle_off", False), toggle("toggle_on", True), flow_mark(), lit_badge()]
