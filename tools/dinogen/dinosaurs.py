"""The twelve species and the boss: their parts, bones, colour variants and clip descriptions.

Every model faces right (+x), stands on y = 0 and is about 200 to 240 units tall. Parts are listed back
to front; limbs on the far side share the near side's sprite and are darkened by their slot colour.
"""

import math

import motion
from rigkit import Rig
from svgkit import blob, circle, ellipse, line, polygon

FAR = "#b9b9b9"       # slot colour of far-side limbs
EYE_W, EYE_H = 44, 48  # shared eye sprite box


# Building blocks -----------------------------------------------------------------------------------

def begin(rig, aura_bone="body"):
    # The special looks' glow sits behind everything; hidden until a look shows it.
    rig.shared("aura", aura_bone, "fx_aura", *rig.world(aura_bone), 10, 10, tint="glow", color="#ffffffb0",
               visible=False, name="aura")


def eye(rig, bone, cx, cy, size, sprite="eye_open", tint=None):
    w, h = EYE_W * size, EYE_H * size
    rig.shared("eye", bone, sprite, cx, cy, w, h, tint=tint)
    rig.shared("eye", bone, "eye_closed", cx, cy, w, h, attachment="eye_closed", visible=False)
    rig.shared("eye", bone, "eye_dead", cx, cy, w, h, attachment="eye_dead", visible=False)
    return w, h


def finish(rig, body, variants, sparkle_bone="root"):
    """Sparkles in front, the aura sized to the model, variants and every clip."""
    x0, y0, x1, y1 = rig.extent()
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    w, h = x1 - x0, y1 - y0
    spots = [(x0 + w * 0.18, y0 + h * 0.78), (x0 + w * 0.82, y0 + h * 0.92), (x0 + w * 0.62, y0 + h * 0.3)]
    for i, (sx, sy) in enumerate(spots):
        rig.bone(f"sparkle{i + 1}", sparkle_bone, sx, sy)
        rig.shared(f"sparkle{i + 1}", f"sparkle{i + 1}", "fx_sparkle", sx, sy, 34, 34, tint="glow", visible=False,
                   name="sparkle")
    # The aura attachment was a placeholder until the size was known.
    ax, ay = rig.world("aura") if rig.has("aura") else rig.world("body")
    att = rig.attachments["aura"]
    size = max(w, h) * 1.35
    att["x"], att["y"] = round(cx - ax, 2), round(cy - ay, 2)
    att["width"] = att["height"] = round(size, 1)
    for v in variants:
        rig.variant(v[0], **v[1])
    motion.idle(rig, body)
    motion.run(rig, body)
    motion.attack(rig, body)
    colored = [(s["name"], s.get("color", "#ffffff")) for s in rig.slots
               if not s["name"].startswith("sparkle") and s["name"] != "aura"]
    motion.die(rig, body, colored)
    motion.glow(rig)
    return rig


def shade_belly(shapes_top, *ellipses):
    """Belly patches: ellipses drawn inside the body outline (mask) so they never spill over it."""
    return [ellipse(*e, style="body") for e in ellipses]


def biped_leg(hx, hy, thigh=28, ankle=12, foot=40, toes=3):
    """A chunky leg hanging from the hip (hx, hy) to the ground, foot pointing forward."""
    pts = [(hx - thigh, hy + 12), (hx + thigh * 0.75, hy + 14), (hx + thigh, hy - hy * 0.25),
           (hx + ankle + 2, hy - hy * 0.62), (hx + ankle + 4, 16), (hx + foot, 12), (hx + foot + 6, 5),
           (hx + foot, 0), (hx - ankle - 2, 0), (hx - ankle - 6, 10), (hx - ankle - 2, hy * 0.42),
           (hx - thigh - 2, hy * 0.7)]
    shapes = [blob(pts)]
    # Toe lines and a highlight on the thigh.
    for i in range(toes - 1):
        tx = hx + foot - 10 - i * 11
        shapes.append(line([(tx, 0.5), (tx + 2, 9)], width=3, smooth=False))
    shapes.append(ellipse(hx - thigh * 0.2, hy - 4, thigh * 0.45, 10, -10, style="hl", opacity=0.4))
    return shapes


def quad_leg(hx, hy, width=30, toes=3, foot_fwd=6):
    """A sturdy column leg with a round foot."""
    w = width
    pts = [(hx - w * 0.55, hy + 10), (hx + w * 0.55, hy + 10), (hx + w * 0.5, hy * 0.45),
           (hx + w * 0.45 + foot_fwd * 0.3, 14), (hx + w * 0.55 + foot_fwd, 4), (hx + w * 0.45 + foot_fwd, 0),
           (hx - w * 0.55, 0), (hx - w * 0.6, 8), (hx - w * 0.5, hy * 0.45)]
    shapes = [blob(pts, tension=0.8)]
    for i in range(toes):
        tx = hx - w * 0.35 + foot_fwd + i * (w * 0.8 / max(1, toes - 1)) * 0.9
        shapes.append(ellipse(tx, 3, 5, 3.5, style="flat", fill="#ffffff", width=2.5))
    shapes.append(ellipse(hx - w * 0.1, hy - 6, w * 0.3, 9, style="hl", opacity=0.35))
    return shapes


def tiny_arm(sx, sy, length=26, down=24, thick=9):
    pts = [(sx - thick, sy + thick * 0.6), (sx + thick * 0.6, sy + thick), (sx + length * 0.7, sy - down * 0.35),
           (sx + length, sy - down * 0.8), (sx + length * 0.82, sy - down), (sx + length * 0.55, sy - down * 0.7),
           (sx + length * 0.25, sy - down * 0.35), (sx - thick * 0.7, sy - thick * 0.5)]
    return [blob(pts, tension=0.9), line([(sx + length * 0.9, sy - down * 0.95), (sx + length + 5, sy - down - 4)],
                                          width=3.5, smooth=False)]


def tail_shape(base_top, base_bot, tip, droop=0.0, fat=1.0):
    (tx, ty), (bx, by) = base_top, base_bot
    L = tx - tip[0]
    top = [(tx, ty), (tx - L * 0.35, ty - 8 * fat + droop * 0.3), (tx - L * 0.72, (ty + tip[1]) / 2 + 4 + droop * 0.6)]
    bot = [(bx - L * 0.72, (by + tip[1]) / 2 - 2 + droop * 0.6), (bx - L * 0.35, by + 2 + droop * 0.3), (bx, by)]
    pts = top + [(tip[0] + 6, tip[1] + 3), tip, (tip[0] + 8, tip[1] - 4)] + bot
    # The highlight follows the top edge, a little inside it.
    hx = tx - L * 0.3
    top_y = ty - 8 * fat * (0.3 / 0.35) + droop * 0.26
    thick = (ty - by)
    return [blob(pts), ellipse(hx, top_y - thick * 0.16 - 3, L * 0.16, max(3.0, thick * 0.07), 6, style="hl",
                               opacity=0.35)]


def tail_bones(rig, base, tip, parent="body", n=3):
    (x0, y0), (x1, y1) = base, tip
    prev = parent
    for i in range(n):
        f = i / n
        rig.bone(f"tail{i + 1}", prev, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, math.hypot(x1 - x0, y1 - y0) / n)
        prev = f"tail{i + 1}"
    return [f"tail{i + 1}" for i in range(n)], tip


def nostril(x, y, r=3.2):
    return ellipse(x, y, r, r * 0.7, 20, style="dark")


def smile(x0, y0, x1, y1, sag=4):
    return line([(x0, y0), ((x0 + x1) / 2, (y0 + y1) / 2 - sag), (x1, y1)], width=3.5)


def cheek(rig, bone, x, y, r=9):
    rig.part("cheek", bone, [ellipse(x, y, r, r * 0.62, style="glint", opacity=0.8)], tint="mouth",
             color="#ffffffa0")


def teeth_row(xs, y, h=7, w=7):
    return [polygon([(x - w / 2, y), (x + w / 2, y), (x, y - h)], style="white", width=2.5) for x in xs]


STD_MOUTH = dict(top="#bdbdbd", bottom="#8a8a8a")


# Species -------------------------------------------------------------------------------------------

def trex():
    r = Rig("Trex", "trex", speed=1.7)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 96, 50)
    begin(r)
    tail, tip = tail_bones(r, (-42, 112), (-178, 86))
    r.bone("leg_b", "body", 14, 92).bone("leg_f", "body", -6, 88)
    r.bone("arm_b", "body", 52, 108).bone("arm_f", "body", 40, 104)
    r.bone("head", "body", 48, 138, 60).bone("jaw", "head", 56, 136, 50)

    body_pts = [(58, 136), (22, 152), (-24, 148), (-54, 122), (-60, 88), (-38, 62), (4, 54), (44, 66),
                (66, 94), (66, 122)]
    body = blob(body_pts)
    r.part("arm_b", "arm_b", tiny_arm(52, 108), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(14, 92), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-36, 140), (-40, 80), tip), mesh={"chain": tail, "tip": tip, "cols": 9})
    r.part("body", "body", [body, ellipse(-8, 132, 34, 10, -6, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(30, 78, 44, 30, 20)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-40, 138, 9, 22, -50), ellipse(-14, 150, 8, 22, -25), ellipse(12, 153, 7, 20, 0)],
           tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-6, 88))
    r.part("mouth", "head", [blob([(52, 142), (128, 138), (124, 118), (62, 112)])], tint="mouth", gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(44, 136), (96, 131), (132, 134), (134, 124), (118, 112), (80, 108), (52, 114), (40, 126)]),
                          smile(100, 118, 126, 124, 2)])
    head = blob([(30, 148), (38, 180), (72, 198), (116, 192), (142, 174), (146, 150), (134, 136), (92, 132),
                 (52, 130)])
    r.part("head", "head", [head, ellipse(82, 184, 28, 8, -5, style="hl", opacity=0.5), nostril(136, 164),
                            line([(70, 184), (82, 188), (96, 184)], width=4)])
    r.part("teeth", "head", teeth_row([88, 104, 120], 133.5, 9, 9), tint="horn")
    cheek(r, "head", 108, 148)
    eye(r, "head", 84, 166, 0.72)
    r.part("arm_f", "arm_f", tiny_arm(40, 104))
    body_desc = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail,
                            stride=30, bob=7)
    return finish(r, body_desc, [
        ("Leaf", dict(skin="#8fdc5c", belly="#fff1a8", accent="#4f9d3a", horn="#fffaf0", mouth="#f07c8c")),
        ("Sunset", dict(skin="#ffab5e", belly="#fff0c9", accent="#e0603a", horn="#fffaf0", mouth="#e85f78")),
        ("Berry", dict(skin="#b28cf0", belly="#f4e4ff", accent="#7a57c8", horn="#fffaf0", mouth="#f07c9c")),
    ])


def triceratops():
    r = Rig("Triceratops", "trike", speed=1.3)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 82, 60)
    begin(r)
    tail, tip = tail_bones(r, (-70, 96), (-150, 66))
    r.bone("leg_b", "body", -18, 66).bone("fleg_b", "body", 62, 66)
    r.bone("leg_f", "body", -40, 62).bone("fleg_f", "body", 42, 62)
    r.bone("head", "body", 74, 100, 50).bone("jaw", "head", 96, 76, 40)
    r.bone("frill", "head", 78, 116)

    body = blob([(70, 118), (30, 140), (-30, 138), (-72, 116), (-88, 84), (-76, 52), (-30, 38), (30, 38),
                 (70, 50), (88, 80)])
    r.part("leg_b", "leg_b", quad_leg(-18, 66, 34), color=FAR, attachment="leg_b")
    r.part("fleg_b", "fleg_b", quad_leg(62, 66, 32), color=FAR, attachment="fleg_b")
    r.part("tail", "tail1", tail_shape((-66, 120), (-74, 70), tip, fat=1.4), mesh={"chain": tail, "tip": tip, "cols": 7})
    r.part("body", "body", [body, ellipse(-8, 126, 46, 10, -3, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(10, 44, 70, 22)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-40, 118, 12, 8, 10), ellipse(-10, 128, 13, 8), ellipse(22, 124, 11, 7, -10),
                               ellipse(-58, 96, 9, 6, 40), ellipse(48, 106, 9, 6, -30)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", quad_leg(-40, 62, 36))
    r.part("fleg_f", "fleg_f", quad_leg(42, 62, 34))
    # The frill: a big scalloped fan behind the head.
    fr = []
    for i in range(11):
        a = math.radians(15 + i * 16)
        rr = 60 if i % 2 == 0 else 52
        fr.append((78 + rr * math.cos(a) * 0.9 - 10, 116 + rr * math.sin(a)))
    fr += [(70, 86)]
    frill = blob(fr, tension=0.7)
    knobs = [circle(78 + 58 * math.cos(math.radians(15 + i * 32)) * 0.9 - 10,
                    116 + 58 * math.sin(math.radians(15 + i * 32)), 5.5, style="flat", fill="#ffffff", width=3)
             for i in range(6)]
    r.part("frill", "frill", [frill, ellipse(60, 136, 30, 26, 0, style="shadow", opacity=0.12)] + knobs,
           tint="accent")
    r.part("mouth", "head", [blob([(100, 90), (146, 86), (140, 70), (104, 70)])], tint="mouth", gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(92, 82), (132, 80), (146, 76), (138, 64), (110, 62), (94, 70)])])
    head = blob([(60, 104), (70, 130), (100, 138), (130, 126), (150, 104), (160, 84), (146, 80), (120, 84),
                 (92, 84), (68, 88)])
    r.part("head", "head", [head, ellipse(100, 126, 22, 7, -10, style="hl", opacity=0.5), nostril(146, 98, 2.8),
                            smile(104, 88, 132, 88, 2)])
    r.part("beak", "head", [blob([(144, 100), (162, 96), (170, 84), (164, 74), (154, 80), (142, 88)])], tint="horn")
    cheek(r, "head", 116, 96, 8)
    eye(r, "head", 108, 112, 0.66)
    r.part("horns", "head", [blob([(108, 128), (118, 140), (150, 166), (158, 172), (150, 158), (124, 128)]),
                             blob([(92, 132), (100, 142), (124, 170), (130, 176), (126, 162), (106, 130)]),
                             blob([(146, 100), (150, 112), (158, 124), (160, 110), (156, 98)])], tint="horn")
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5), ("fleg_f", 0.5), ("fleg_b", 0)], tail=tail, stride=24, bob=5,
                    attack="ram", extras={"idle": {"frill": (2, 0.3)}, "run": {"frill": (3, 0.2)}})
    return finish(r, d, [
        ("Sky", dict(skin="#7cc8f0", belly="#eaf8ff", accent="#f5a742", horn="#fff6e0", mouth="#f08a9a")),
        ("Moss", dict(skin="#a8cf62", belly="#f4f8d8", accent="#d86a4a", horn="#fff6e0", mouth="#f08a9a")),
        ("Coral", dict(skin="#f59a8a", belly="#fff0e8", accent="#7a6ad0", horn="#fff6e0", mouth="#e86a80")),
    ])


def stegosaurus():
    r = Rig("Stegosaurus", "stego", speed=1.2)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 90, 60)
    begin(r)
    tail, tip = tail_bones(r, (-70, 104), (-172, 118))
    r.bone("leg_b", "body", -22, 74).bone("fleg_b", "body", 58, 56)
    r.bone("leg_f", "body", -44, 70).bone("fleg_f", "body", 40, 54)
    r.bone("neck", "body", 62, 82, 20).bone("head", "neck", 86, 66, 30).bone("jaw", "head", 98, 56, 20)
    r.bone("plates", "body", 0, 130)

    body = blob([(64, 98), (30, 138), (-20, 146), (-66, 128), (-86, 98), (-70, 64), (-28, 46), (24, 42),
                 (62, 54), (80, 74)])
    # Plates along the back, biggest over the hips.
    plates = []
    for x, y, h, w, lean in [(-70, 118, 34, 26, 40), (-42, 140, 46, 32, 20), (-10, 150, 50, 34, 0),
                             (22, 144, 44, 30, -15), (48, 122, 32, 24, -35)]:
        a = math.radians(lean)
        tipx, tipy = x - h * math.sin(a), y + h * math.cos(a)
        plates.append(blob([(x - w / 2, y - 10), (x - w * 0.45 - h * 0.25 * math.sin(a), y + h * 0.5),
                            (tipx, tipy), (x + w * 0.45 - h * 0.25 * math.sin(a), y + h * 0.5), (x + w / 2, y - 10)],
                           tension=0.8))
    r.part("plates", "plates", plates, tint="accent")
    r.part("leg_b", "leg_b", quad_leg(-22, 74, 34), color=FAR, attachment="leg_b")
    r.part("fleg_b", "fleg_b", quad_leg(58, 56, 28), color=FAR, attachment="fleg_b")
    spikes = []
    for bx, ang, ln in [(28, 118, 42), (12, 142, 46), (24, 62, 36), (8, 36, 32)]:
        a = math.radians(ang)
        x, y = tip[0] + bx, tip[1] + (4 if ang > 90 else -2)
        nx, ny = -math.sin(a) * 9, math.cos(a) * 9
        spikes.append(blob([(x + nx, y + ny), (x + ln * math.cos(a), y + ln * math.sin(a)), (x - nx, y - ny)],
                           tension=0.35))
    r.part("spikes", "tail3", spikes, tint="accent")
    r.part("tail", "tail1", tail_shape((-64, 128), (-72, 76), tip, droop=-20, fat=1.2),
           mesh={"chain": tail, "tip": tip, "cols": 9})
    r.part("body", "body", [body, ellipse(-14, 134, 40, 9, 0, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(10, 48, 70, 22)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-50, 100, 10, 7, 30), ellipse(-20, 118, 12, 8), ellipse(14, 112, 11, 7),
                               ellipse(42, 94, 9, 6, -30), ellipse(-34, 78, 8, 5)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", quad_leg(-44, 70, 36))
    r.part("fleg_f", "fleg_f", quad_leg(40, 54, 30))
    r.part("neck", "neck", [blob([(52, 100), (78, 92), (96, 78), (90, 58), (70, 62), (52, 70)])])
    r.part("mouth", "head", [blob([(96, 64), (126, 60), (122, 48), (98, 50)])], tint="mouth", gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(92, 58), (120, 56), (126, 50), (116, 42), (96, 44)])])
    head = blob([(72, 72), (80, 92), (104, 96), (126, 84), (134, 66), (124, 58), (100, 58), (78, 60)])
    r.part("head", "head", [head, ellipse(100, 88, 16, 5, -8, style="hl", opacity=0.5), nostril(128, 74, 2.6),
                            smile(104, 62, 124, 62, 2)])
    cheek(r, "head", 112, 68, 7)
    eye(r, "head", 100, 78, 0.55)
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5), ("fleg_f", 0.5), ("fleg_b", 0)], tail=tail, neck=["neck"],
                    stride=22, bob=5, attack="tail", run_time=0.55, extras={"idle": {"plates": (1.2, 0.4)}})
    return finish(r, d, [
        ("Fern", dict(skin="#9ad46a", belly="#f6f8d0", accent="#f07a4a", horn="#fff4dc", mouth="#f08a9a")),
        ("Dusk", dict(skin="#8aa0e8", belly="#eef0ff", accent="#f4c640", horn="#fff4dc", mouth="#f08a9a")),
        ("Clay", dict(skin="#e0a070", belly="#fff0dc", accent="#4ab0a0", horn="#fff4dc", mouth="#e87080")),
    ])


def brachiosaurus():
    r = Rig("Brachiosaurus", "brachio", speed=1.1)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", -10, 92, 60)
    begin(r)
    tail, tip = tail_bones(r, (-74, 98), (-176, 62))
    r.bone("leg_b", "body", -30, 72).bone("fleg_b", "body", 50, 82)
    r.bone("leg_f", "body", -50, 70).bone("fleg_f", "body", 32, 80)
    r.bone("neck1", "body", 40, 122, 40).bone("neck2", "neck1", 60, 164, 40).bone("neck3", "neck2", 80, 204, 30)
    r.bone("head", "neck3", 92, 226, 30).bone("jaw", "head", 110, 220, 20)

    body = blob([(56, 130), (20, 146), (-36, 136), (-78, 112), (-88, 82), (-66, 56), (-20, 46), (30, 50),
                 (62, 70), (70, 104)])
    r.part("leg_b", "leg_b", quad_leg(-30, 72, 32), color=FAR, attachment="leg_b")
    r.part("fleg_b", "fleg_b", quad_leg(50, 82, 30), color=FAR, attachment="fleg_b")
    r.part("tail", "tail1", tail_shape((-70, 124), (-78, 72), tip, fat=1.1), mesh={"chain": tail, "tip": tip, "cols": 9})
    neck = blob([(22, 136), (40, 176), (62, 214), (80, 236), (100, 236), (102, 218), (86, 196), (70, 160),
                 (62, 120), (50, 104)])
    r.part("neck", "neck1", [neck, ellipse(52, 176, 6, 30, -30, style="hl", opacity=0.35)],
           mesh={"chain": ["neck1", "neck2", "neck3"], "tip": (96, 236), "cols": 6, "rows": 7})
    r.part("body", "body", [body, ellipse(-20, 132, 42, 9, 4, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(0, 52, 66, 22)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-50, 116, 10, 6, 20), ellipse(-24, 128, 12, 7), ellipse(6, 130, 11, 7),
                               ellipse(34, 120, 9, 6, -20), ellipse(-64, 94, 7, 5, 60)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", quad_leg(-50, 70, 34))
    r.part("fleg_f", "fleg_f", quad_leg(32, 80, 32))
    r.part("mouth", "head", [blob([(104, 224), (134, 222), (130, 212), (106, 212)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(100, 222), (128, 220), (136, 214), (126, 206), (104, 208)])])
    head = blob([(80, 230), (84, 252), (102, 262), (118, 252), (134, 236), (140, 224), (124, 218), (96, 218)])
    r.part("head", "head", [head, ellipse(100, 252, 12, 4, 0, style="hl", opacity=0.5), nostril(106, 258, 2.6),
                            smile(114, 223, 132, 225, 1.5)])
    cheek(r, "head", 122, 230, 6)
    eye(r, "head", 112, 240, 0.5)
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5), ("fleg_f", 0.5), ("fleg_b", 0)], tail=tail,
                    neck=["neck1", "neck2", "neck3"], stride=20, bob=4, attack="ram", run_time=0.6, die_top=150,
                    die_neck=[-48, -14, -6])
    return finish(r, d, [
        ("Lagoon", dict(skin="#6fd0c0", belly="#eafff8", accent="#2f9a8a", horn="#fff6e0", mouth="#f08a9a")),
        ("Lilac", dict(skin="#c4a0f0", belly="#f8f0ff", accent="#8060c8", horn="#fff6e0", mouth="#f08aa8")),
        ("Honey", dict(skin="#f4c850", belly="#fff8dc", accent="#d07a30", horn="#fff6e0", mouth="#f07a80")),
    ])


def raptor():
    r = Rig("Raptor", "raptor", speed=2.2)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 104, 40)
    begin(r)
    tail, tip = tail_bones(r, (-36, 112), (-176, 128))
    r.bone("leg_b", "body", 6, 98).bone("leg_f", "body", -10, 96)
    r.bone("arm_b", "body", 40, 110).bone("arm_f", "body", 30, 106)
    r.bone("neck", "body", 34, 122, 30).bone("head", "neck", 56, 152, 40).bone("jaw", "head", 66, 148, 40)
    r.bone("crest", "head", 50, 170)

    body = blob([(42, 132), (10, 140), (-30, 130), (-46, 110), (-36, 84), (0, 74), (34, 84), (48, 106)])
    r.part("arm_b", "arm_b", tiny_arm(40, 110, 34, 28, 8), color=FAR)
    r.part("leg_b", "leg_b", raptor_leg(6, 98), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-32, 128), (-36, 96), tip, droop=8, fat=0.8) +
           [polygon([(tip[0] + 4, tip[1] + 2), (tip[0] - 10, tip[1] + 10), (tip[0] - 4, tip[1] - 2)], style="flat", width=4)],
           mesh={"chain": tail, "tip": tip, "cols": 10})
    r.part("body", "body", [body, ellipse(0, 128, 26, 7, -5, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(16, 84, 36, 18, 15)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-30, 120, 5, 14, -40), ellipse(-14, 132, 5, 13, -20), ellipse(2, 136, 4, 12, 0)],
           tint="accent", mask=[body])
    r.part("leg_f", "leg_f", raptor_leg(-10, 96))
    r.part("neck", "neck", [blob([(26, 130), (40, 154), (58, 166), (70, 150), (52, 128), (44, 108)])])
    feathers = [blob([(38, 162), (20, 184), (14, 192), (28, 186), (48, 168)]),
                blob([(46, 168), (36, 192), (34, 202), (44, 192), (56, 170)]),
                blob([(54, 170), (54, 194), (58, 200), (62, 190), (62, 170)])]
    r.part("crest", "crest", feathers, tint="accent")
    r.part("mouth", "head", [blob([(64, 152), (126, 148), (122, 136), (70, 134)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(58, 148), (104, 142), (126, 142), (124, 134), (96, 130), (64, 134)])])
    head = blob([(44, 158), (54, 176), (80, 180), (110, 168), (132, 156), (134, 146), (108, 142), (74, 144),
                 (52, 146)])
    r.part("head", "head", [head, ellipse(80, 172, 16, 5, -10, style="hl", opacity=0.5), nostril(126, 156, 2.6),
                            line([(70, 170), (80, 174), (92, 170)], width=3.5)])
    r.part("teeth", "head", teeth_row([96, 108, 120], 144, 7, 7), tint="horn")
    cheek(r, "head", 94, 152, 7)
    eye(r, "head", 80, 160, 0.56)
    r.part("arm_f", "arm_f", tiny_arm(30, 106, 34, 28, 8) +
           [blob([(36, 100), (52, 96), (62, 84), (48, 88)], style="body")], tint="skin")
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail, neck=["neck"],
                    stride=36, bob=9, run_time=0.42, extras={"idle": {"crest": (4, 0.3)}, "run": {"crest": (6, 0.2)}})
    return finish(r, d, [
        ("Sand", dict(skin="#f0c47a", belly="#fff6e0", accent="#c0602a", horn="#fffaf0", mouth="#f07a8a")),
        ("Jungle", dict(skin="#6ac49a", belly="#eafff0", accent="#2a7a6a", horn="#fffaf0", mouth="#f07a8a")),
        ("Storm", dict(skin="#9aa8c8", belly="#f0f4ff", accent="#3a5ab0", horn="#fffaf0", mouth="#f08aa0")),
    ])


def raptor_leg(hx, hy):
    # A long bird-like leg with the famous hooked toe claw.
    pts = [(hx - 18, hy + 10), (hx + 16, hy + 10), (hx + 18, hy - 30), (hx + 4, hy - 56), (hx + 10, 12),
           (hx + 34, 8), (hx + 38, 2), (hx + 32, 0), (hx - 8, 0), (hx - 12, 10), (hx - 10, hy - 60),
           (hx - 20, hy - 26)]
    return [blob(pts), blob([(hx + 4, 14), (hx + 12, 26), (hx + 18, 24), (hx + 16, 14)], style="flat", fill="#ffffff", width=3),
            line([(hx + 22, 0.5), (hx + 24, 8)], width=3, smooth=False),
            ellipse(hx - 2, hy - 8, 10, 8, style="hl", opacity=0.35)]


def ankylosaurus():
    r = Rig("Ankylosaurus", "anky", speed=1.0)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 66, 70)
    begin(r)
    tail, tip = tail_bones(r, (-80, 70), (-170, 60))
    r.bone("leg_b", "body", -28, 46).bone("fleg_b", "body", 56, 46)
    r.bone("leg_f", "body", -50, 44).bone("fleg_f", "body", 36, 44)
    r.bone("head", "body", 86, 64, 30).bone("jaw", "head", 104, 52, 20)

    shell = blob([(86, 78), (60, 110), (10, 124), (-50, 118), (-92, 92), (-100, 62), (-80, 40), (-20, 32),
                  (40, 32), (84, 46)])
    spikes = []
    for x, y, ang in [(-96, 70, 200), (-84, 98, 150), (-52, 118, 120), (-12, 126, 95), (28, 122, 75),
                      (62, 106, 50), (88, 76, 20)]:
        a = math.radians(ang)
        bx, by = x + 12 * math.cos(a + 1.57), y + 12 * math.sin(a + 1.57)
        cx, cy = x - 12 * math.cos(a + 1.57), y - 12 * math.sin(a + 1.57)
        tx, ty = x + 24 * math.cos(a), y + 24 * math.sin(a)
        spikes.append(blob([(bx, by), (tx, ty), (cx, cy)], tension=0.4))
    r.part("spikes", "body", spikes, tint="horn")
    r.part("leg_b", "leg_b", quad_leg(-28, 46, 30), color=FAR, attachment="leg_b")
    r.part("fleg_b", "fleg_b", quad_leg(56, 46, 28), color=FAR, attachment="fleg_b")
    club = blob([(tip[0] + 16, tip[1] + 10), (tip[0] - 2, tip[1] + 22), (tip[0] - 26, tip[1] + 14),
                 (tip[0] - 30, tip[1] - 6), (tip[0] - 10, tip[1] - 18), (tip[0] + 14, tip[1] - 10)])
    r.part("tail", "tail1", tail_shape((-76, 90), (-80, 52), (tip[0] + 10, tip[1]), fat=0.9),
           mesh={"chain": tail, "tip": tip, "cols": 8})
    r.part("club", "tail3", [club, ellipse(tip[0] - 8, tip[1] + 10, 10, 4, style="hl", opacity=0.45),
                             line([(tip[0] - 12, tip[1] - 14), (tip[0] - 14, tip[1] + 16)], width=3)], tint="accent")
    r.part("body", "body", [shell, ellipse(-10, 112, 50, 9, 2, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(0, 34, 84, 14)], tint="belly", mask=[shell])
    studs = []
    for row, (yy, n, x0, x1) in enumerate([(104, 5, -60, 50), (84, 6, -80, 70), (62, 6, -84, 74)]):
        for i in range(n):
            x = x0 + (x1 - x0) * i / (n - 1)
            studs.append(ellipse(x, yy + 6 * math.sin(i * 1.3), 9, 6.5, style="body", width=3.5))
    r.part("pattern", "body", studs, tint="accent", mask=[shell])
    r.part("leg_f", "leg_f", quad_leg(-50, 44, 32))
    r.part("fleg_f", "fleg_f", quad_leg(36, 44, 30))
    r.part("mouth", "head", [blob([(100, 58), (130, 54), (126, 42), (102, 44)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(96, 52), (124, 50), (130, 44), (118, 36), (98, 40)])])
    head = blob([(74, 70), (82, 88), (110, 90), (132, 76), (138, 58), (124, 52), (100, 52), (80, 56)])
    r.part("head", "head", [head, ellipse(104, 84, 16, 5, -6, style="hl", opacity=0.5), nostril(132, 66, 2.6),
                            smile(104, 56, 126, 56, 2)])
    r.part("horns", "head", [blob([(80, 84), (70, 96), (66, 100), (76, 96), (90, 86)]),
                             blob([(92, 88), (90, 100), (92, 104), (98, 96), (102, 88)])], tint="horn")
    cheek(r, "head", 116, 64, 7)
    eye(r, "head", 104, 72, 0.52)
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5), ("fleg_f", 0.5), ("fleg_b", 0)], tail=tail, stride=18, bob=4,
                    attack="tail", run_time=0.55)
    return finish(r, d, [
        ("Pebble", dict(skin="#c8a07a", belly="#fff0dc", accent="#8a6a50", horn="#fff6e0", mouth="#f08a9a")),
        ("Olive", dict(skin="#a8b860", belly="#f8f8dc", accent="#607a38", horn="#fff6e0", mouth="#f08a9a")),
        ("Slate", dict(skin="#8ab0c8", belly="#eef6ff", accent="#4a6a90", horn="#fff6e0", mouth="#f08aa0")),
    ])


def parasaurolophus():
    r = Rig("Parasaurolophus", "para", speed=1.5)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 100, 50)
    begin(r)
    tail, tip = tail_bones(r, (-48, 108), (-166, 96))
    r.bone("leg_b", "body", 10, 94).bone("leg_f", "body", -8, 90)
    r.bone("arm_b", "body", 50, 104).bone("arm_f", "body", 40, 100)
    r.bone("neck", "body", 40, 126, 40).bone("head", "neck", 66, 170, 40).bone("jaw", "head", 90, 166, 30)
    r.bone("crest", "head", 62, 186)

    body = blob([(52, 132), (16, 148), (-28, 142), (-56, 118), (-60, 88), (-36, 64), (4, 58), (42, 70),
                 (60, 96)])
    r.part("arm_b", "arm_b", tiny_arm(50, 104, 30, 34, 9), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(10, 94, 30, 12, 38), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-44, 134), (-50, 82), tip, fat=1.1), mesh={"chain": tail, "tip": tip, "cols": 9})
    r.part("body", "body", [body, ellipse(-8, 136, 30, 8, -6, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(28, 80, 40, 30, 25)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-44, 124, 6, 16, -45), ellipse(-22, 138, 6, 16, -25), ellipse(0, 146, 6, 15, -5),
                               ellipse(22, 142, 5, 13, 15)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-8, 90, 30, 12, 38))
    r.part("neck", "neck", [blob([(30, 134), (46, 168), (66, 186), (84, 172), (66, 142), (56, 112)])])
    crest = blob([(58, 182), (30, 206), (-4, 224), (-16, 222), (-10, 212), (24, 192), (50, 172)], tension=0.9)
    r.part("crest", "crest", [crest, line([(-2, 216), (28, 198), (50, 182)], width=3, color="#ffffff")], tint="accent")
    r.part("mouth", "head", [blob([(88, 172), (132, 168), (128, 156), (92, 158)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(84, 168), (116, 164), (134, 164), (132, 154), (110, 152), (88, 156)])])
    head = blob([(56, 176), (64, 194), (88, 198), (108, 188), (138, 176), (142, 166), (118, 164), (84, 166),
                 (62, 166)])
    r.part("head", "head", [head, ellipse(86, 190, 16, 5, -8, style="hl", opacity=0.5), nostril(134, 174, 2.6),
                            smile(100, 168, 130, 168, 2)])
    cheek(r, "head", 104, 174, 7)
    eye(r, "head", 86, 180, 0.56)
    r.part("arm_f", "arm_f", tiny_arm(40, 100, 30, 34, 9))
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail, neck=["neck"],
                    stride=30, bob=7, extras={"idle": {"crest": (2, 0.35)}})
    return finish(r, d, [
        ("Meadow", dict(skin="#b4d870", belly="#fbfde0", accent="#e0703a", horn="#fff6e0", mouth="#f08a9a")),
        ("Ocean", dict(skin="#70b8e8", belly="#eaf6ff", accent="#f0d050", horn="#fff6e0", mouth="#f08a9a")),
        ("Plum", dict(skin="#d890c8", belly="#fff0fa", accent="#60a0d0", horn="#fff6e0", mouth="#f07a9a")),
    ])


def spinosaurus():
    r = Rig("Spinosaurus", "spino", speed=1.6)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 100, 50)
    begin(r)
    tail, tip = tail_bones(r, (-48, 110), (-178, 92))
    r.bone("leg_b", "body", 10, 92).bone("leg_f", "body", -8, 88)
    r.bone("arm_b", "body", 52, 106).bone("arm_f", "body", 42, 102)
    r.bone("neck", "body", 44, 126, 30).bone("head", "neck", 62, 148, 50).bone("jaw", "head", 76, 142, 60)
    r.bone("sail", "body", -4, 136)

    body = blob([(56, 128), (20, 142), (-26, 138), (-56, 116), (-60, 86), (-36, 62), (4, 56), (44, 68),
                 (64, 96)])
    sail_pts = [(-52, 122), (-56, 160), (-38, 196), (-10, 214), (20, 208), (44, 180), (56, 138), (40, 126)]
    sail = blob(sail_pts, tension=0.9)
    ribs = [line([(x, 130), (x + (x - 0) * 0.12, 190 - abs(x) * 0.5)], width=3) for x in (-36, -16, 4, 24)]
    r.part("sail", "sail", [sail, ellipse(-6, 186, 26, 10, -5, style="hl", opacity=0.4)] + ribs, tint="accent")
    r.part("arm_b", "arm_b", tiny_arm(52, 106, 32, 34, 9), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(10, 92, 30, 12, 40), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-44, 136), (-50, 80), tip, fat=1.3), mesh={"chain": tail, "tip": tip, "cols": 9})
    r.part("body", "body", [body, ellipse(-8, 132, 30, 8, -6, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(28, 78, 40, 30, 25)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-40, 96, 8, 6, 30), ellipse(-24, 82, 7, 5), ellipse(-44, 112, 6, 4)],
           tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-8, 88, 30, 12, 40))
    r.part("neck", "neck", [blob([(34, 134), (48, 158), (66, 162), (74, 146), (62, 124), (54, 108)])])
    r.part("mouth", "head", [blob([(70, 146), (150, 142), (146, 132), (78, 130)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(66, 142), (120, 138), (152, 138), (150, 130), (112, 126), (70, 130)])])
    head = blob([(48, 154), (58, 170), (84, 172), (118, 158), (156, 150), (160, 142), (130, 138), (84, 140),
                 (56, 142)])
    r.part("head", "head", [head, ellipse(80, 166, 16, 4, -8, style="hl", opacity=0.5), nostril(150, 150, 2.6),
                            line([(70, 164), (80, 168), (92, 164)], width=3.5)])
    r.part("teeth", "head", teeth_row([104, 118, 132, 146], 140.5, 7, 7), tint="horn")
    cheek(r, "head", 96, 148, 7)
    eye(r, "head", 80, 156, 0.55)
    r.part("arm_f", "arm_f", tiny_arm(42, 102, 32, 34, 9))
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail, neck=["neck"],
                    stride=30, bob=7, extras={"idle": {"sail": (1.5, 0.3)}, "run": {"sail": (2.5, 0.1)}})
    return finish(r, d, [
        ("River", dict(skin="#6ab8b0", belly="#eafaf4", accent="#f06a5a", horn="#fffaf0", mouth="#f08a9a")),
        ("Ember", dict(skin="#e88a5a", belly="#fff0dc", accent="#f0c84a", horn="#fffaf0", mouth="#e86a80")),
        ("Night", dict(skin="#7a8ad8", belly="#eef0ff", accent="#e878c8", horn="#fffaf0", mouth="#f08aa8")),
    ])


def pachycephalosaurus():
    r = Rig("Pachycephalosaurus", "pachy", speed=1.6)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 96, 50)
    begin(r)
    tail, tip = tail_bones(r, (-44, 104), (-150, 96))
    r.bone("leg_b", "body", 10, 90).bone("leg_f", "body", -8, 86)
    r.bone("arm_b", "body", 46, 100).bone("arm_f", "body", 36, 96)
    r.bone("neck", "body", 38, 120, 30).bone("head", "neck", 60, 150, 40).bone("jaw", "head", 84, 140, 30)

    body = blob([(48, 128), (14, 142), (-26, 136), (-52, 112), (-54, 84), (-32, 60), (6, 56), (40, 68),
                 (56, 94)])
    r.part("arm_b", "arm_b", tiny_arm(46, 100, 26, 26, 8), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(10, 90, 30, 12, 38), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-40, 128), (-46, 78), tip, fat=1.1), mesh={"chain": tail, "tip": tip, "cols": 8})
    r.part("body", "body", [body, ellipse(-8, 130, 28, 8, -6, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(26, 76, 38, 28, 25)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-36, 110, 8, 8), ellipse(-16, 126, 9, 9), ellipse(8, 132, 8, 8),
                               ellipse(-30, 86, 6, 6)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-8, 86, 30, 12, 38))
    r.part("neck", "neck", [blob([(28, 128), (42, 152), (60, 162), (72, 148), (58, 122), (50, 104)])])
    r.part("mouth", "head", [blob([(84, 146), (118, 142), (114, 130), (88, 132)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(80, 142), (108, 138), (120, 138), (118, 130), (100, 126), (82, 130)])])
    head = blob([(46, 156), (56, 172), (84, 176), (108, 166), (124, 152), (122, 140), (100, 138), (70, 140),
                 (52, 144)])
    r.part("head", "head", [head, nostril(118, 150, 2.6), smile(96, 142, 118, 142, 2)])
    dome = blob([(44, 160), (48, 190), (68, 208), (94, 206), (110, 190), (112, 166), (92, 160), (64, 156)])
    knobs = [circle(x, y, 4.5, style="flat", fill="#ffffff", width=3) for x, y in
             [(44, 168), (46, 182), (114, 172), (112, 186), (52, 160), (104, 162)]]
    r.part("dome", "head", [dome, ellipse(80, 198, 18, 6, -5, style="hl", opacity=0.55)] + knobs, tint="accent")
    cheek(r, "head", 100, 150, 7)
    eye(r, "head", 86, 160, 0.55)
    r.part("arm_f", "arm_f", tiny_arm(36, 96, 26, 26, 8))
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail, neck=["neck"],
                    stride=30, bob=7, attack="ram")
    return finish(r, d, [
        ("Pine", dict(skin="#7cc47a", belly="#f0fae0", accent="#d88a4a", horn="#fff6e0", mouth="#f08a9a")),
        ("Rust", dict(skin="#e09a6a", belly="#fff0e0", accent="#9a5ad0", horn="#fff6e0", mouth="#f07a8a")),
        ("Frost", dict(skin="#a0c8e8", belly="#f0f8ff", accent="#f07aa0", horn="#fff6e0", mouth="#f08aa8")),
    ])


def pteranodon():
    r = Rig("Pteranodon", "ptera", speed=2.0)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 122, 36)
    begin(r)
    tail, tip = tail_bones(r, (-36, 122), (-70, 108), n=2)
    r.bone("wing_b", "body", 22, 140).bone("wing_f", "body", 8, 136)
    r.bone("leg_b", "body", -16, 104).bone("leg_f", "body", -26, 102)
    r.bone("neck", "body", 30, 136, 20).bone("head", "neck", 46, 160, 40).bone("jaw", "head", 60, 154, 80)

    def wing(sx, sy):
        # A long leading edge (the arm) up to the wrist, the finger out to a sharp tip far up and back, and a
        # thin membrane with a scalloped trailing edge back to the body.
        pts = [(sx - 8, sy - 6), (sx + 14, sy + 14), (sx + 30, sy + 58), (sx + 8, sy + 118), (sx - 56, sy + 180),
               (sx - 52, sy + 150), (sx - 50, sy + 112), (sx - 62, sy + 88), (sx - 58, sy + 52), (sx - 66, sy + 26),
               (sx - 50, sy + 2)]
        membrane = blob([(sx - 40, sy + 8), (sx + 2, sy + 20), (sx + 18, sy + 60), (sx - 4, sy + 110),
                         (sx - 44, sy + 150), (sx - 42, sy + 112), (sx - 52, sy + 86), (sx - 48, sy + 52),
                         (sx - 54, sy + 28)], style="hl", opacity=0.45, tension=0.6)
        return [blob(pts, tension=0.55), membrane,
                line([(sx + 2, sy + 4), (sx + 26, sy + 58), (sx + 4, sy + 118), (sx - 50, sy + 174)], width=4.5),
                line([(sx + 24, sy + 60), (sx - 16, sy + 70), (sx - 46, sy + 60)], width=2.5),
                line([(sx + 28, sy + 58), (sx + 42, sy + 62)], width=4, smooth=False)]

    def leg(hx, hy):
        return [blob([(hx - 7, hy + 6), (hx + 7, hy + 6), (hx + 6, hy - 20), (hx + 16, hy - 28), (hx + 10, hy - 33),
                      (hx - 6, hy - 28), (hx - 7, hy - 10)])]

    r.part("wing_b", "wing_b", wing(22, 140), color=FAR, attachment="wing_b")
    r.part("leg_b", "leg_b", leg(-16, 104), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", [blob([(-26, 132), (-52, 120), (-72, 108), (-54, 108), (-28, 112)])],
           mesh={"chain": tail, "tip": tip, "cols": 5})
    body = blob([(42, 138), (12, 152), (-28, 146), (-46, 124), (-34, 100), (6, 92), (36, 104)])
    r.part("body", "body", [body, ellipse(0, 144, 20, 5, -4, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(10, 100, 30, 14, 10)], tint="belly", mask=[body])
    r.part("leg_f", "leg_f", leg(-26, 102))
    r.part("wing_f", "wing_f", wing(8, 136), attachment="wing_f")
    r.part("neck", "neck", [blob([(22, 146), (38, 168), (56, 168), (56, 150), (42, 132), (30, 126)])])
    crest = blob([(38, 180), (0, 200), (-36, 212), (-44, 206), (-14, 188), (34, 166)], tension=0.9)
    r.part("crest", "head", [crest, line([(-30, 206), (0, 194), (30, 176)], width=3, color="#ffffff")], tint="accent")
    r.part("mouth", "head", [blob([(56, 158), (148, 156), (140, 148), (62, 148)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(52, 154), (100, 150), (154, 152), (150, 144), (98, 140), (54, 144)])], tint="horn")
    head = blob([(30, 166), (42, 184), (66, 188), (98, 176), (152, 160), (156, 154), (108, 152), (64, 152),
                 (38, 156)])
    r.part("head", "head", [head, ellipse(62, 182, 14, 4, -8, style="hl", opacity=0.5),
                            line([(74, 156), (150, 157)], width=3)])
    r.part("beak", "head", [blob([(72, 170), (110, 164), (154, 158), (116, 154), (72, 156)])], tint="horn")
    cheek(r, "head", 70, 162, 6)
    eye(r, "head", 56, 170, 0.56)
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], tail=tail, neck=["neck"], flyer=True,
                    wings=[("wing_f", 0), ("wing_b", 0.04)], attack="peck", run_time=0.5, die_top=186)
    return finish(r, d, [
        ("Sunrise", dict(skin="#f0a070", belly="#fff0e0", accent="#f6d24a", horn="#fff6e0", mouth="#f08a9a")),
        ("Teal", dict(skin="#60c0c8", belly="#eafcff", accent="#3a80c8", horn="#fff6e0", mouth="#f08a9a")),
        ("Rose", dict(skin="#e890b0", belly="#fff0f6", accent="#b060c0", horn="#fff6e0", mouth="#f07a9a")),
    ])


def dilophosaurus():
    r = Rig("Dilophosaurus", "dilo", speed=1.9)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 100, 44)
    begin(r)
    tail, tip = tail_bones(r, (-40, 108), (-170, 104))
    r.bone("leg_b", "body", 8, 94).bone("leg_f", "body", -8, 90)
    r.bone("arm_b", "body", 44, 104).bone("arm_f", "body", 34, 100)
    r.bone("neck", "body", 36, 124, 30).bone("frill", "neck", 50, 150)
    r.bone("head", "neck", 60, 160, 40).bone("jaw", "head", 78, 154, 40)

    body = blob([(46, 130), (12, 142), (-28, 134), (-50, 112), (-50, 84), (-26, 64), (8, 60), (40, 72),
                 (54, 98)])
    r.part("arm_b", "arm_b", tiny_arm(44, 104, 32, 30, 8), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(8, 94, 28, 11, 38), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-36, 132), (-42, 86), tip, fat=0.95), mesh={"chain": tail, "tip": tip, "cols": 9})
    r.part("body", "body", [body, ellipse(-8, 132, 26, 7, -6, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(24, 80, 36, 28, 25)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-34, 118, 5, 12, -40), ellipse(-16, 130, 5, 12, -20), ellipse(2, 136, 5, 11, 0),
                               ellipse(20, 132, 4, 10, 20)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-8, 90, 28, 11, 38))
    # The neck frill: a fan spread around the neck.
    fr = []
    for i in range(9):
        a = math.radians(60 + i * 30)
        rr = 44 if i % 2 == 0 else 36
        fr.append((50 + rr * math.cos(a), 150 + rr * math.sin(a)))
    frill = blob(fr, tension=0.8)
    r.part("frill", "frill", [frill] + [line([(50, 150), (50 + 34 * math.cos(math.radians(60 + i * 60)),
                                                           150 + 34 * math.sin(math.radians(60 + i * 60)))], width=3,
                                             color="#ffffff") for i in range(5)], tint="accent")
    r.part("neck", "neck", [blob([(28, 130), (40, 156), (58, 168), (70, 154), (56, 128), (48, 110)])])
    crest = [blob([(52, 172), (58, 196), (78, 204), (96, 190), (100, 174)], tension=0.9),
             blob([(60, 170), (70, 188), (90, 192), (104, 178), (104, 166)], tension=0.9)]
    r.part("crest", "head", crest + [line([(62, 184), (84, 196)], width=3, color="#ffffff")], tint="accent")
    r.part("mouth", "head", [blob([(78, 158), (130, 154), (126, 142), (84, 142)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(72, 154), (110, 150), (130, 150), (128, 142), (104, 138), (76, 142)])])
    head = blob([(46, 166), (56, 182), (82, 184), (110, 172), (136, 160), (136, 152), (110, 150), (80, 152),
                 (54, 154)])
    r.part("head", "head", [head, ellipse(78, 178, 14, 4, -8, style="hl", opacity=0.5), nostril(130, 160, 2.6),
                            line([(68, 176), (78, 180), (90, 176)], width=3.5)])
    r.part("teeth", "head", teeth_row([100, 112, 124], 151.5, 7, 7), tint="horn")
    cheek(r, "head", 96, 160, 7)
    eye(r, "head", 80, 166, 0.55)
    r.part("arm_f", "arm_f", tiny_arm(34, 100, 32, 30, 8))
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail, neck=["neck"],
                    stride=32, bob=8, run_time=0.46, extras={"idle": {"frill": (3, 0.2)}, "run": {"frill": (5, 0.2)}})
    return finish(r, d, [
        ("Lime", dict(skin="#c0e060", belly="#fcffe0", accent="#e8505a", horn="#fffaf0", mouth="#f08a9a")),
        ("Azure", dict(skin="#70a8f0", belly="#eef6ff", accent="#f0c040", horn="#fffaf0", mouth="#f08a9a")),
        ("Peach", dict(skin="#f8b890", belly="#fff4ea", accent="#50b8a0", horn="#fffaf0", mouth="#f07a8a")),
    ])


def carnotaurus():
    r = Rig("Carnotaurus", "carno", speed=2.0)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 106, 50)
    begin(r)
    tail, tip = tail_bones(r, (-44, 116), (-172, 108))
    r.bone("leg_b", "body", 10, 100).bone("leg_f", "body", -8, 96)
    r.bone("arm_b", "body", 50, 110).bone("arm_f", "body", 42, 106)
    r.bone("head", "body", 52, 140, 50).bone("jaw", "head", 62, 136, 50)

    body = blob([(56, 138), (20, 152), (-26, 146), (-54, 122), (-58, 92), (-34, 68), (6, 62), (44, 74),
                 (62, 104)])
    r.part("arm_b", "arm_b", tiny_arm(50, 110, 16, 14, 7), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(10, 100, 28, 11, 38), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-40, 142), (-46, 90), tip, fat=1.1), mesh={"chain": tail, "tip": tip, "cols": 9})
    r.part("body", "body", [body, ellipse(-6, 140, 30, 8, -6, style="hl", opacity=0.45)])
    r.part("belly", "body", [ellipse(26, 84, 40, 30, 25)], tint="belly", mask=[body])
    bumps = []
    for row, (yy, n, x0, x1) in enumerate([(140, 5, -40, 36), (124, 6, -50, 46), (106, 5, -50, 30)]):
        for i in range(n):
            bumps.append(circle(x0 + (x1 - x0) * i / (n - 1), yy + 4 * math.sin(i), 4.5, style="body", width=3))
    r.part("pattern", "body", bumps, tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-8, 96, 28, 11, 38))
    r.part("mouth", "head", [blob([(62, 142), (124, 138), (120, 122), (70, 118)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(54, 138), (98, 134), (126, 136), (126, 126), (108, 116), (74, 114), (56, 122)])])
    head = blob([(38, 150), (46, 178), (74, 190), (106, 184), (126, 168), (130, 148), (116, 136), (84, 134),
                 (54, 134)])
    r.part("head", "head", [head, ellipse(78, 182, 20, 6, -5, style="hl", opacity=0.5), nostril(122, 160, 2.8),
                            line([(64, 178), (80, 184), (94, 180)], width=4)])
    r.part("teeth", "head", teeth_row([90, 104, 118], 135.5, 8, 8), tint="horn")
    r.part("horns", "head", [blob([(58, 182), (48, 200), (40, 214), (56, 206), (72, 186)]),
                             blob([(84, 186), (88, 204), (84, 216), (98, 204), (98, 184)])], tint="horn")
    cheek(r, "head", 102, 150, 8)
    eye(r, "head", 84, 164, 0.64)
    r.part("arm_f", "arm_f", tiny_arm(42, 106, 16, 14, 7))
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail,
                    stride=34, bob=8, run_time=0.44)
    return finish(r, d, [
        ("Cherry", dict(skin="#f07a6a", belly="#fff0e6", accent="#b84a4a", horn="#fff6e0", mouth="#e86a80")),
        ("Mint", dict(skin="#7ad8b0", belly="#effff8", accent="#3a9a7a", horn="#fff6e0", mouth="#f08a9a")),
        ("Violet", dict(skin="#a088e8", belly="#f4f0ff", accent="#6048b8", horn="#fff6e0", mouth="#f08aa8")),
    ])


SPECIES = [trex, triceratops, stegosaurus, brachiosaurus, raptor, ankylosaurus, parasaurolophus, spinosaurus,
           pachycephalosaurus, pteranodon, dilophosaurus, carnotaurus]


def boss():
    """The boss: a giant spiky tyrant, fierce brows over friendly cheeks."""
    r = Rig("Boss", "boss", speed=1.4)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 140, 70)
    begin(r)
    tail, tip = tail_bones(r, (-62, 160), (-262, 118))
    r.bone("leg_b", "body", 22, 132).bone("leg_f", "body", -10, 128)
    r.bone("arm_b", "body", 80, 160).bone("arm_f", "body", 64, 154)
    r.bone("spikes", "body", 0, 200)
    r.bone("head", "body", 72, 200, 80).bone("jaw", "head", 84, 198, 80)
    for i in range(3):
        r.bone(f"star{i + 1}", "head", 124, 318)

    body = blob([(88, 200), (34, 224), (-36, 218), (-82, 180), (-92, 128), (-60, 88), (4, 78), (66, 96),
                 (98, 138), (100, 178)])
    spikes = []
    for x, y, h, lean in [(-120, 168, 34, -40), (-92, 190, 40, -30), (-58, 210, 46, -18), (-20, 222, 50, -8),
                          (18, 224, 48, 4), (52, 214, 40, 14)]:
        a = math.radians(lean)
        tx, ty = x - h * math.sin(a), y + h * math.cos(a)
        spikes.append(blob([(x - 17, y - 8), (tx, ty), (x + 17, y - 8)], tension=0.45))
    r.part("spikes", "spikes", spikes, tint="accent")
    r.part("arm_b", "arm_b", boss_arm(80, 160), color=FAR)
    r.part("leg_b", "leg_b", biped_leg(22, 132, 42, 18, 58), color=FAR, attachment="leg_b")
    r.part("tail", "tail1", tail_shape((-54, 206), (-60, 112), tip, fat=1.7), mesh={"chain": tail, "tip": tip, "cols": 10})
    r.part("body", "body", [body, ellipse(-6, 204, 48, 11, -6, style="hl", opacity=0.45),
                            line([(-30, 150), (-18, 140), (-6, 150)], width=3.5)])
    r.part("belly", "body", [ellipse(40, 112, 60, 42, 22)], tint="belly", mask=[body])
    r.part("pattern", "body", [ellipse(-60, 186, 10, 28, -48), ellipse(-28, 206, 9, 28, -24),
                               ellipse(8, 214, 8, 26, 0), ellipse(-70, 150, 8, 20, -70)], tint="accent", mask=[body])
    r.part("leg_f", "leg_f", biped_leg(-10, 128, 42, 18, 58))
    r.part("mouth", "head", [blob([(76, 206), (196, 200), (190, 168), (92, 162)])], tint="mouth",
           gradient=("#c4c4c4", "#8c8c8c"))
    r.part("jaw", "jaw", [blob([(62, 198), (140, 190), (194, 194), (198, 178), (170, 160), (112, 154), (74, 164),
                                (58, 182)]), smile(150, 170, 188, 180, 3)])
    r.part("teeth_low", "jaw", [polygon([(x - 5, 189), (x + 5, 189), (x, 199)], style="white", width=2.5)
                                for x in (122, 142, 162, 180)], tint="horn")
    r.part("horns", "head", [blob([(72, 262), (52, 292), (30, 316), (52, 310), (86, 276)]),
                             blob([(104, 276), (104, 306), (96, 330), (116, 314), (124, 280)])], tint="horn")
    head = blob([(40, 216), (52, 262), (100, 286), (160, 280), (200, 254), (208, 222), (192, 198), (130, 192),
                 (76, 188)])
    r.part("head", "head", [head, ellipse(112, 272, 36, 9, -5, style="hl", opacity=0.5), nostril(196, 236, 4),
                            nostril(186, 240, 3)])
    r.part("teeth", "head", teeth_row([120, 138, 156, 174, 190], 193.5, 11, 10), tint="horn")
    cheek(r, "head", 158, 214, 12)
    w, h = EYE_W * 0.86, EYE_H * 0.86
    r.shared("eye", "head", "eye_angry", 126, 244, w, h, tint="eye")
    r.shared("eye", "head", "eye_closed", 126, 244, w, h, attachment="eye_closed", visible=False)
    r.shared("eye", "head", "eye_dead", 126, 244, w, h, attachment="eye_dead", visible=False)
    r.shared("eye", "head", "eye_dizzy", 126, 244, w, h, attachment="eye_dizzy", visible=False)
    r.part("brow", "head", [blob([(96, 262), (128, 270), (160, 262), (156, 254), (126, 258), (100, 252)])],
           tint="accent")
    r.part("arm_f", "arm_f", boss_arm(64, 154))
    for i in range(3):
        r.shared(f"star{i + 1}", f"star{i + 1}", "fx_star", 124, 318, 42, 42, color="#ffe04a", visible=False,
                 name="star")
    d = motion.Body(legs=[("leg_f", 0), ("leg_b", 0.5)], arms=[("arm_f", 0.5), ("arm_b", 0)], tail=tail,
                    stride=26, bob=9, run_time=0.62, attack="charge", extras={"idle": {"spikes": (1.0, 0.3)}})
    finish(r, d, [
        ("Crimson", dict(skin="#e8584a", belly="#ffd8a0", accent="#5a3a58", horn="#fff2d8", mouth="#c84060",
                         eye="#ffd23a")),
        ("Abyss", dict(skin="#5a70e0", belly="#cfe6ff", accent="#2a2a60", horn="#f0f4ff", mouth="#c04a8a",
                       eye="#7affea")),
        ("Toxic", dict(skin="#74c448", belly="#f2ffb0", accent="#2a482a", horn="#fffbe0", mouth="#d0506a",
                       eye="#ff6a3a")),
    ])
    motion.boss_clips(r, d)
    return r


def boss_arm(sx, sy):
    pts = [(sx - 14, sy + 10), (sx + 10, sy + 14), (sx + 34, sy - 8), (sx + 46, sy - 30), (sx + 38, sy - 40),
           (sx + 24, sy - 30), (sx + 6, sy - 16), (sx - 14, sy - 8)]
    claws = [polygon([(sx + 38 + dx, sy - 36 + dy), (sx + 50 + dx, sy - 40 + dy), (sx + 42 + dx, sy - 30 + dy)],
                     style="white", width=2.5) for dx, dy in ((0, 0), (-8, 6))]
    return [blob(pts, tension=0.9), ellipse(sx + 6, sy + 2, 12, 5, -20, style="hl", opacity=0.4)] + claws
