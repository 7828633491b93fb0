"""The cockroach of the platform game, seen from above with its head towards the top of the frame
(the game turns the sprite so that the top points where it walks). Body and antennae come from
assets/sheets/cockroach.svg; the six legs are drawn here, two segments each, swung per frame in a
tripod gait.
"""

import math

FRAME_W, FRAME_H = 24, 32
TEMPLATE = "cockroach.svg"

# Left legs at rest: joint on the body, knee, foot. The right legs are their mirror images.
LEFT_LEGS = [
    ((9.0, 10.5), (5.0, 7.5), (3.2, 2.8)),    # front
    ((8.0, 15.0), (3.6, 14.0), (1.2, 17.2)),  # middle
    ((8.5, 20.0), (4.2, 23.0), (3.0, 30.0)),  # hind
]
ANTENNA_BASE = (10.8, 4.2)
SHIFT_Y = 1.0   # the whole insect sits a point lower so that raised antennae stay inside the frame


def _rotate(point, origin, degrees, shrink):
    a = math.radians(degrees)
    dx, dy = (point[0] - origin[0]) * shrink, (point[1] - origin[1]) * shrink
    return (origin[0] + dx * math.cos(a) - dy * math.sin(a), origin[1] + dx * math.sin(a) + dy * math.cos(a))


def _leg(joint, knee, foot, swing, shrink, mirror):
    """A leg swung by `swing` degrees towards the head (and pulled in by `shrink` while lifted)."""
    knee = _rotate(knee, joint, swing, shrink)
    foot = _rotate(foot, joint, swing, shrink)
    pts = [joint, knee, foot]
    if mirror:
        pts = [(FRAME_W - x, y) for x, y in pts]
    d = " ".join(f"{x:.3f},{y:.3f}" for x, y in pts)
    return (f'<polyline points="{d}" fill="none" stroke="#2b1607" stroke-width="0.95" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def _frame(leg_swings, lifts, antennae, wiggle):
    legs = []
    for side in (0, 1):
        for i, (joint, knee, foot) in enumerate(LEFT_LEGS):
            k = side * 3 + i
            legs.append(_leg(joint, knee, foot, leg_swings[k], 0.86 if lifts[k] else 1.0, side == 1))
    ax, ay = ANTENNA_BASE
    left, right = antennae
    feelers = (f'<use href="#cr-antenna" transform="translate({ax} {ay}) rotate({left:.2f})"/>'
               f'<use href="#cr-antenna" transform="translate({FRAME_W - ax} {ay}) scale(-1 1) rotate({right:.2f})"/>')
    return (f'<g transform="translate(0 {SHIFT_Y}) rotate({wiggle:.2f} 12 16)">'
            + "".join(legs) + feelers + '<use href="#cr-body"/></g>')


# Legs are listed left front, left middle, left hind, right front, right middle, right hind. A left leg
# swings forward with a positive angle; its mirror, drawn from the same numbers, does the same.
TRIPOD_A = (0, 4, 2)   # left front, right middle, left hind
TRIPOD_B = (3, 1, 5)


def idle():
    frames = []
    for f in range(10):
        t = f / 10
        swings = [0.0] * 6
        if f in (6, 7):
            swings[1] = 9.0       # a middle leg shuffles
        twitch = 10.0 if f in (3, 4) else 0.0
        left = -4 + 7 * math.sin(2 * math.pi * t) - twitch
        right = -4 + 7 * math.sin(2 * math.pi * t + 2.1)
        frames.append(_frame(swings, [False] * 6, (left, right), 0.0))
    return frames


def walk():
    frames = []
    for f in range(20):
        phi = 2 * math.pi * f / 10   # two strides per loop
        a = 20 * math.sin(phi)
        lifting_a = math.cos(phi) > 0   # the tripod swinging forward is off the ground
        swings, lifts = [0.0] * 6, [False] * 6
        for k in TRIPOD_A:
            swings[k], lifts[k] = a, lifting_a
        for k in TRIPOD_B:
            swings[k], lifts[k] = -a, not lifting_a
        left = -3 + 6 * math.sin(phi + 0.5)
        right = -3 + 6 * math.sin(phi + 2.0)
        frames.append(_frame(swings, lifts, (left, right), 2.0 * math.sin(phi)))
    return frames


ANIMATIONS = [
    ("cockroach/idle/cr_idle_%03d.png", idle),
    ("cockroach/walk/cr_walk_%03d.png", walk),
]


def frames():
    """(name, width, height, svg) for every frame, in points."""
    out = []
    for pattern, animation in ANIMATIONS:
        for index, svg in enumerate(animation()):
            out.append((pattern % index, FRAME_W, FRAME_H, svg))
    return out
