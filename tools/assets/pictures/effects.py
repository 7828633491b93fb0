# Particle textures and full-screen overlays. Particles are white so the emitters' colours show
# true; their edges fade out so additive bursts glow instead of showing squares.

from .svg import Picture, blur, circle, group, linear, path, polygon, radial, rect, rotate, \
    star_points, text


def shading():
    pic = Picture("bl_main", 90, 160, "shading overlay stretched over a background: soft light "
                  "at the top, darker corners and bottom")
    vignette = radial(pic, [(0, ("#000000", 0)), (0.55, ("#000000", 0.05)), (1, ("#000000", 0.42))],
                      cx=0.5, cy=0.42, r=0.75)
    light = linear(pic, [(0, ("#ffffff", 0.16)), (0.35, ("#ffffff", 0)), (0.75, ("#000000", 0)),
                         (1, ("#000000", 0.18))])
    pic.add(rect(0, 0, 90, 160, fill=light), rect(0, 0, 90, 160, fill=vignette))
    return pic


def soft_disc(name, size, shows):
    # A bell-shaped falloff: emitters draw dozens of these on top of each other, additively, and
    # a disc that stays dense towards its rim sums to a hard-edged white mass (steam hiding the
    # radiator, a jet reading as a cloud); this one keeps overlapping particles translucent.
    pic = Picture(name, size, size, shows)
    c = size / 2
    fill = radial(pic, [(0, ("#ffffff", 1)), (0.2, ("#ffffff", 0.75)), (0.45, ("#ffffff", 0.35)),
                        (0.7, ("#ffffff", 0.1)), (1, ("#ffffff", 0))])
    pic.add(circle(c, c, c, fill=fill))
    return pic


def smoke():
    pic = Picture("smoke", 32, 32, "soft white smoke puff")
    soft = blur(pic, 2.2)
    pic.add(group([circle(13, 17, 8, fill="#ffffff", opacity=0.7),
                   circle(19.5, 14, 7.5, fill="#ffffff", opacity=0.65),
                   circle(18, 20.5, 7, fill="#ffffff", opacity=0.6)], filter=soft))
    return pic


def spark():
    pic = Picture("spark", 32, 32, "white four-point spark with a glow")
    glow = radial(pic, [(0, ("#ffffff", 0.9)), (0.3, ("#ffffff", 0.35)), (1, ("#ffffff", 0))])
    pic.add(circle(16, 16, 16, fill=glow),
            polygon(star_points(16, 16, 15, 2.2, n=4), fill="#ffffff"),
            polygon(star_points(16, 16, 8, 1.6, n=4, start=-45), fill="#ffffff", opacity=0.8))
    return pic


def stars():
    pic = Picture("stars", 32, 32, "white star with a soft glow (win burst particle)")
    glow = radial(pic, [(0, ("#ffffff", 0.7)), (0.45, ("#ffffff", 0.25)), (1, ("#ffffff", 0))])
    pic.add(circle(16, 16, 16, fill=glow),
            polygon(star_points(16, 16.6, 11, 4.6), fill="#ffffff", stroke="#ffffff",
                    stroke_width=1.2, stroke_linejoin="round"))
    return pic


def binary():
    pic = Picture("binary", 32, 32, "white binary digits 1 0 with a glow (network leak particle)")
    soft = blur(pic, 1.4)
    digits = [text(16, 21, "10", 17, weight="bold", fill="#ffffff")]
    pic.add(group(digits, filter=soft, opacity=0.8), *digits)
    return pic


def drop():
    pic = Picture("drop", 16, 24, "white water drop with a highlight", grey=True)
    body = linear(pic, [(0, "#ffffff"), (1, "#d6e2ea")])
    pic.add(path("M 8 1.5 C 10.5 7 14.5 11 14.5 16 A 6.5 6.5 0 0 1 1.5 16 C 1.5 11 5.5 7 8 1.5 Z",
                 fill=body, fill_opacity=0.92),
            path("M 5 15 C 4.6 12.5 5.8 10.6 7 9", fill="none", stroke="#ffffff", stroke_width=1.5,
                 stroke_linecap="round"))
    return pic


def snowflake():
    pic = Picture("snowflake", 48, 48, "white six-armed snowflake with a glow")
    glow = blur(pic, 1.6)
    arm = ("M 24 24 L 24 4 M 24 10 L 19.5 6 M 24 10 L 28.5 6 M 24 16 L 18.5 11.5 "
           "M 24 16 L 29.5 11.5")
    arms = [path(arm, fill="none", stroke="#ffffff", stroke_width=2.6, stroke_linecap="round",
                 transform=rotate(a, 24, 24)) for a in range(0, 360, 60)]
    halo = [path(arm, fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round",
                 transform=rotate(a, 24, 24)) for a in range(0, 360, 60)]
    pic.add(group(halo, filter=glow, opacity=0.8), *arms, circle(24, 24, 3, fill="#ffffff"))
    return pic


def pictures():
    return [shading(),
            soft_disc("water", 24, "soft white blob (water drops, steam, dust and flame particles)"),
            smoke(), spark(), stars(), binary(), drop(), snowflake()]
