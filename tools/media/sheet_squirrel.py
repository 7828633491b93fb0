"""The squirrel of the platform game: five animations posed from the parts in assets/sheets/squirrel.svg.

A pose places every part (x, y, rotation in degrees clockwise, x and y scale) in the 48 x 40 point
frame; the feet stand on y = 36, so that the game's collision box (the middle 80 % of the frame's
height) ends at the feet. The squirrel faces right.
"""

import math

FRAME_W, FRAME_H = 48, 40
TEMPLATE = "squirrel.svg"

# Drawing order, back to front; the eye is drawn inside the head.
PARTS = ["tail", "armFar", "legFar", "body", "legNear", "head", "armNear"]
USES = {"tail": "sq-tail", "armFar": "sq-arm-far", "legFar": "sq-leg-far", "body": "sq-body",
        "legNear": "sq-leg", "head": "sq-head", "armNear": "sq-arm"}
EYE_AT = (2.4, -1.3)   # in the head's own coordinates

STAND = {
    "tail": (17.5, 30.5, 0, 1, 1),
    "armFar": (31.6, 22.2, -8, 1, 1),
    "legFar": (22.5, 28.4, 0, 1, 1),
    "body": (24, 26, -18, 1, 1),
    "legNear": (20, 28.4, 0, 1, 1),
    "head": (32.5, 15.5, 0, 1, 1),
    "armNear": (30.2, 22.8, -12, 1, 1),
}


def pose(base=STAND, **changes):
    """A copy of `base` with some parts changed; a change is a tuple or a dict of fields."""
    out = dict(base)
    for part, value in changes.items():
        if isinstance(value, dict):
            x, y, r, sx, sy = out[part]
            value = (value.get("x", x), value.get("y", y), value.get("r", r), value.get("sx", sx), value.get("sy", sy))
        elif len(value) == 3:
            value = tuple(value) + (1, 1)
        out[part] = value
    return out


def lerp_pose(a, b, t):
    return {p: tuple(a[p][i] + (b[p][i] - a[p][i]) * t for i in range(5)) for p in PARTS}


def keyframes(keys, count):
    """Poses for frames 0..count-1 from a dict of frame -> pose, interpolating between keys."""
    marks = sorted(keys)
    out = []
    for f in range(count):
        lo = max(k for k in marks if k <= f)
        hi = min((k for k in marks if k >= f), default=lo)
        t = 0 if hi == lo else (f - lo) / (hi - lo)
        out.append(lerp_pose(keys[lo], keys[hi], t))
    return out


def shifted(p, dx=0.0, dy=0.0, parts=PARTS):
    return {k: (v[0] + dx, v[1] + dy) + v[2:] if k in parts else v for k, v in p.items()}


def idle():
    frames = []
    for f in range(20):
        t = f / 20
        b = math.sin(2 * math.pi * t)   # one breath per loop
        flick = 6 * math.sin(math.pi * (f - 6) / 4) if 6 <= f <= 10 else 0
        p = pose(body={"y": 26 - 0.35 * b, "sx": 1 - 0.012 * b, "sy": 1 + 0.035 * b},
                 head={"y": 15.5 - 0.6 * b, "r": 2.5 * math.sin(2 * math.pi * t + 1)},
                 armNear={"y": 22.8 - 0.4 * b}, armFar={"y": 22.2 - 0.4 * b},
                 tail={"r": 3 * math.sin(2 * math.pi * t - 0.8) + flick, "sy": 1 + 0.02 * b})
        frames.append((p, "closed" if f in (15, 16) else "open", []))
    return frames


def run():
    frames = []
    for f in range(12):
        phi = 2 * math.pi * f / 12
        s = math.sin(phi)
        bob = -2.0 * max(0.0, math.sin(phi + 0.4))
        p = pose(
            tail=(18.5, 29.5 + bob, -14 + 7 * math.sin(phi - 1), 1, 0.84),
            armFar=(31.8, 22.8 + bob, -10 + 50 * math.sin(phi + math.pi + 0.7)),
            legFar=(21.5, 28.2 + 0.5 * bob, 42 * math.sin(phi + 0.7)),
            body=(24.8, 26 + bob, -20 + 6 * math.sin(phi + 0.5), 1.05 + 0.05 * math.cos(phi), 0.96),
            legNear=(20.2, 28.2 + 0.5 * bob, 42 * s),
            head=(33.6, 17.2 + bob + 0.7 * math.sin(phi + 1), 6 + 3 * s),
            armNear=(30.8, 23.2 + bob, -10 + 50 * math.sin(phi + math.pi)),
        )
        frames.append((p, "open", []))
    return frames


def jump():
    deep = pose(body=(24, 29, -6, 1.07, 0.9), head=(32.5, 19.8, 12), legNear=(20, 28.8, -10), legFar=(22.5, 28.8, -10),
                armNear=(30.4, 25, -20), armFar=(31.8, 24.4, -15), tail=(17.5, 31.5, 12))
    launch = pose(body=(24.5, 24.5, -40, 0.95, 1.08), head=(33, 13.6, -12), legNear=(20.5, 27.5, 50), legFar=(22.5, 27.2, 44),
                  armNear=(31, 19.5, -70), armFar=(32.2, 19, -65), tail=(17.5, 29, 15))
    rise = pose(launch, body=(24.5, 23.8, -25, 1, 1.03), legNear=(20.5, 27.5, 22), legFar=(22.5, 27.2, 18),
                armNear=(31, 20, -60), armFar=(32.2, 19.6, -55), tail=(17.5, 29, -4))
    tuck = pose(body=(24.5, 24, -12, 1, 0.96), head=(33, 14, 0), legNear=(21, 27, -25), legFar=(23, 26.8, -28),
                armNear=(30.6, 21, -30), armFar=(31.8, 20.5, -25), tail=(17.5, 29.5, -8))
    top = pose(tuck, body=(24.5, 24.5, -4, 1, 0.97), legNear=(21, 27.2, -15), legFar=(23, 27, -18),
               armNear=(30.6, 21, -60), armFar=(31.8, 20.5, -55), tail=(17.5, 29.5, -10))
    fall = pose(body=(24, 25.5, 4, 1, 1), head=(32.5, 15, 5), legNear=(20, 28, 20), legFar=(22.5, 27.8, -10),
                armNear=(30.2, 21.6, -150), armFar=(31.6, 21, -120), tail=(17.5, 30, -16, 0.95, 0.95))
    # The game starts the jump already moving up, so the animation opens on the push-off (legs still
    # stretched from the crouch), tucks in at the top of the arc (about frame 8 at 15 frames a second)
    # and ends on the falling pose, which the game holds while the squirrel drops.
    push = lerp_pose(pose(deep, legNear=(20, 28.8, 30), legFar=(22.5, 28.8, 26)), launch, 0.6)
    poses = keyframes({0: push, 1: launch, 3: rise, 6: tuck, 8: top, 9: fall}, 10)
    return [(p, "open", []) for p in poses]


def confused():
    frames = []
    for f in range(16):
        t = f / 16
        w = math.sin(2 * math.pi * t)
        hx, hy = 32.5 + 0.9 * w, 16 + 0.4 * math.cos(4 * math.pi * t)
        p = pose(body=(24, 26.3, -14 + 2 * w, 1, 0.98), head=(hx, hy, 12 * w),
                 armNear=(30.2, 23.2, 6 + 4 * w), armFar=(31.6, 22.6, 10 + 4 * w),
                 tail=(17.5, 30.5, 8 + 4 * math.sin(2 * math.pi * t + 1)))
        stars = []
        for k in range(3):
            th = 2 * math.pi * (t + k / 3)
            stars.append((hx - 1 + 7 * math.cos(th), hy - 9.5 + 1.8 * math.sin(th), 0.75 + 0.25 * math.sin(th), 360 * t))
        frames.append((p, ("spiral", 720 * t), stars))
    return frames


def rigid(p, degrees, pivot):
    """The whole squirrel turned about a point, as one stiff body."""
    a = math.radians(degrees)
    out = {}
    for part, (x, y, r, sx, sy) in p.items():
        dx, dy = x - pivot[0], y - pivot[1]
        out[part] = (pivot[0] + dx * math.cos(a) - dy * math.sin(a), pivot[1] + dx * math.sin(a) + dy * math.cos(a),
                     r + degrees, sx, sy)
    return out


def die():
    # Struck, it tips over backwards about its heels (the tail swinging forward over the body so it
    # stays in the frame) and ends on its back with its feet in the air.
    hit = pose(body=(24, 26, -10, 1, 1), head=(31.5, 15, -20), armNear=(30.2, 22, -120), armFar=(31.6, 21.5, -100),
               legNear=(20, 28.4, -15), legFar=(22.5, 28.4, -10), tail=(17.5, 30.5, 10))
    tipping = rigid(pose(hit, tail=(17.5, 30.5, 24, 0.9, 0.9)), -18, (27, 36))
    falling = rigid(pose(hit, tail=(17.5, 30.5, 40, 0.85, 0.85)), -42, (27, 36))
    lying = pose(body=(23, 31, -180, 1, 0.95), head=(11.5, 28.5, -95), legNear=(28.5, 28.5, -190), legFar=(26.5, 28.5, -210),
                 armNear=(16.5, 27, -195), armFar=(18, 27.5, -220), tail=(30, 33.5, 25, 0.8, 0.8))
    lying = shifted(lying, dx=1.8)   # keeps the ear inside the frame
    landing = lerp_pose(falling, lying, 0.6)
    landing = {k: v if k != "tail" else lying["tail"] for k, v in landing.items()}
    poses = [hit, tipping, falling, landing, lying]
    return [(p, "x", []) for p in poses]


def _transform(x, y, r, sx, sy):
    return f"translate({x:.3f} {y:.3f}) rotate({r:.2f}) scale({sx:.3f} {sy:.3f})"


def frame_svg(p, eye, stars):
    out = []
    for part in PARTS:
        x, y, r, sx, sy = p[part]
        if part == "head":
            if isinstance(eye, tuple):
                eye_use = f'<use href="#sq-eye-spiral" transform="translate({EYE_AT[0]} {EYE_AT[1]}) rotate({eye[1]:.1f})"/>'
            else:
                eye_use = f'<use href="#sq-eye-{eye}" transform="translate({EYE_AT[0]} {EYE_AT[1]})"/>'
            out.append(f'<g transform="{_transform(x, y, r, sx, sy)}"><use href="#sq-head"/>{eye_use}</g>')
        else:
            out.append(f'<use href="#{USES[part]}" transform="{_transform(x, y, r, sx, sy)}"/>')
    for sx_, sy_, scale, spin in stars:
        out.append(f'<use href="#sq-star" transform="translate({sx_:.3f} {sy_:.3f}) rotate({spin:.1f}) scale({scale:.3f})"/>')
    return "".join(out)


ANIMATIONS = [
    ("squirrel/idle/__brown_squirrel_idle_%03d.png", idle),
    ("squirrel/run/__brown_squirrel_run_%03d.png", run),
    ("squirrel/jump/__brown_squirrel_jump_%03d.png", jump),
    ("squirrel/broken/__brown_squirrel_confused_%03d.png", confused),
    ("squirrel/death/__brown_squirrel_die_%03d.png", die),
]


def frames():
    """(name, width, height, svg) for every frame, in points."""
    out = []
    for pattern, animation in ANIMATIONS:
        for index, (p, eye, stars) in enumerate(animation()):
            out.append((pattern % index, FRAME_W, FRAME_H, frame_svg(p, eye, stars)))
    return out
