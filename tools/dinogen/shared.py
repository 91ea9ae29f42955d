"""Sprites every model shares: eyes, the special looks' glow and sparkle, the stun star."""

import math

import svgkit as sk
from svgkit import blob, circle, ellipse, line, polygon

# Eyes are drawn in a 44 x 48 box centred on the eye; rigs scale the box to the species.
EYE_BOX = (-22, -24, 22, 24)


def eye_open():
    return [ellipse(0, 0, 17, 19.5, style="white", width=4.5),
            circle(4.5, -1, 11.5, style="dark"),
            circle(8.5, 5, 4.2, style="glint"),
            circle(1.5, -6.5, 2.0, style="glint")]


def eye_closed():
    return [line([(-15, 3), (-7, -5), (7, -5), (15, 3)], width=5.5),
            line([(-12, -3), (-16, -8)], width=3.5, smooth=False),
            line([(12, -3), (16, -8)], width=3.5, smooth=False)]


def eye_dead():
    return [line([(-12, -12), (12, 12)], width=6, smooth=False),
            line([(-12, 12), (12, -12)], width=6, smooth=False)]


def eye_dizzy():
    pts = []
    for i in range(34):
        a = i * 0.55
        r = 2 + i * 0.45
        pts.append((r * math.cos(a), r * math.sin(a)))
    return [ellipse(0, 0, 17, 19.5, style="white", width=4.5), line(pts, width=3.5)]


def eye_angry():
    # A fierce but friendly eye: white, a big pupil, a heavy lid slanting down to the front.
    return [ellipse(0, 0, 17, 19.5, style="white", width=4.5),
            circle(5, -3, 10.5, style="dark"),
            circle(8.5, 2, 3.6, style="glint"),
            polygon([(-20, 8), (-8, 20), (22, 16), (22, 6)], style="flat", fill="#8c8c8c", width=4.5)]


def aura():
    return [circle(0, 0, 96, style="soft")]


def sparkle():
    pts = []
    for i in range(8):
        a = math.pi / 2 + i * math.pi / 4
        r = 22 if i % 2 == 0 else 5.5
        pts.append((r * math.cos(a), r * math.sin(a)))
    return [polygon(pts, style="glint"), circle(0, 0, 5, style="glint")]


def star():
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = 18 if i % 2 == 0 else 8
        pts.append((r * math.cos(a), r * math.sin(a)))
    return [blob(pts, style="flat", fill="#ffffff", tension=0.25, width=4)]


def write(svgs):
    def fixed(shapes, box):
        return sk.render_svg(shapes, box)

    svgs["eye_open"] = fixed(eye_open(), EYE_BOX)
    svgs["eye_closed"] = fixed(eye_closed(), EYE_BOX)
    svgs["eye_dead"] = fixed(eye_dead(), EYE_BOX)
    svgs["eye_dizzy"] = fixed(eye_dizzy(), EYE_BOX)
    svgs["eye_angry"] = fixed(eye_angry(), EYE_BOX)
    svgs["fx_aura"] = fixed(aura(), (-100, -100, 100, 100))
    svgs["fx_sparkle"] = fixed(sparkle(), (-24, -24, 24, 24))
    svgs["fx_star"] = fixed(star(), (-22, -22, 22, 22))
