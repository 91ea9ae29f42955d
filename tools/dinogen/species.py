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
    return [blob(pts), ellipse(tx - L * 0.3, ty - 12, L * 0.22, 6, 8, style="hl", opacity=0.35)]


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


SPECIES = [trex]


def boss():
    r = trex()
    r.name = "Boss"
    for n in ("Appear", "PreAttack", "Stun"):
        r.anim(n, 1.0, True)
    return r
