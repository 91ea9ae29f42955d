"""The clips every model has (Idle, Run, Attack, Die) and the overlay clip of the special looks,
written from a short description of the rig's limbs."""

import math


def _has(rig, b):
    return rig.has(b)


def _clamp(v, a, b):
    return max(a, min(b, v))


class Body:
    """What the clips need to know about a rig.

    legs:  [(bone, phase)] phase 0 and 0.5 swing opposite
    arms:  [(bone, phase)]
    tail:  bones from the base to the tip
    neck:  bones from the body to the head
    """

    def __init__(self, legs=(), arms=(), tail=(), neck=(), head="head", jaw="jaw", stride=28.0, bob=6.0,
                 run_time=0.5, attack="bite", flyer=False, wings=(), extras=None, die_top=None, die_neck=()):
        self.legs = list(legs)
        self.arms = list(arms)
        self.tail = list(tail)
        self.neck = list(neck)
        self.head = head
        self.jaw = jaw
        self.stride = stride
        self.bob = bob
        self.run_time = run_time
        self.attack = attack
        self.flyer = flyer
        self.wings = list(wings)
        self.extras = extras or {}
        self.die_top = die_top      # height that rests on the ground when it lies on its back (default: its top)
        self.die_neck = list(die_neck)  # neck bends when it lies on its back (long necks lie along the ground)


def _rot(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return p[0] * c - p[1] * s, p[0] * s + p[1] * c


def ground_lift(rig, body_rot, legs):
    """How far the body must rise at time t so that no foot goes below the ground, given the body's
    rotation and each leg's rotation and lift as functions of time (forward kinematics of the setup
    geometry). `legs`: [(bone, rot_fn, lift_fn)]."""
    bx, by = rig.world("body")
    data = []
    for bone, rot_fn, lift_fn in legs:
        hx, hy = rig.world(bone)
        pts = [(x - hx, y - hy) for x, y in rig.points.get(bone, [])]
        data.append(((hx - bx, hy - by), pts, rot_fn, lift_fn))

    def lift(t):
        lowest = None
        phi = body_rot(t)
        for (hx, hy), pts, rot_fn, lift_fn in data:
            th = rot_fn(t)
            ly = lift_fn(t) if lift_fn else 0.0
            for p in pts:
                q = _rot(p, th)
                w = _rot((hx + q[0], hy + ly + q[1]), phi)
                y = by + w[1]
                lowest = y if lowest is None else min(lowest, y)
        return 0.0 if lowest is None else max(0.0, -lowest)

    return lift


def idle(rig, body, duration=1.6):
    a = rig.anim("Idle", duration, True)
    if body.flyer:
        # Hovering: slow wing beats, the body rising and falling with them.
        a.bob("body", 0, 7, 2, 0.25)
        for w, ph in body.wings:
            a.sway(w, 22, 2, ph)
        for leg, ph in body.legs:
            a.sway(leg, 5, 2, ph + 0.1)
    else:
        # Breathing: the body rises a little and swells; the feet stay planted.
        a.bob("body", 0, -2.5, 1, 0)
        a.fn("body", "scale", lambda t: (1 - 0.012 * math.sin(2 * math.pi * t / duration),
                                         1 + 0.03 * math.sin(2 * math.pi * t / duration)))
        for leg, _ in body.legs:
            a.bob(leg, 0, 2.5, 1, 0)
    for i, t in enumerate(body.tail):
        a.sway(t, 3.0 + 2.5 * i, 1, -0.12 * i)
    for i, n in enumerate(body.neck):
        a.sway(n, 2.0, 1, 0.1 + 0.08 * i)
    a.sway(body.head, 2.5, 1, 0.2)
    a.fn(body.jaw, "rotate", lambda t: -3.0 * (0.5 - 0.5 * math.cos(2 * math.pi * t / duration)))
    for arm, ph in body.arms:
        a.sway(arm, 6, 1, ph)
    for bone, (amp, ph) in body.extras.get("idle", {}).items():
        a.sway(bone, amp, 1, ph)
    blink = duration * 0.68
    a.attach("eye", [(0, f"{rig.key}_eye"), (blink, f"{rig.key}_eye_closed"), (blink + 0.12, f"{rig.key}_eye")])
    return a


def run(rig, body):
    d = body.run_time
    a = rig.anim("Run", d, True)
    if body.flyer:
        # Flying: fast, deep wing beats; the body surges on each down stroke.
        a.bob("body", 0, 10, 1, 0.25, oy=10)
        a.rot("body", [(0, -6), (d, -6)])
        for w, ph in body.wings:
            a.sway(w, 38, 1, ph)
        for leg, _ in body.legs:
            a.rot(leg, [(0, 25), (d, 25)])
        for i, t in enumerate(body.tail):
            a.sway(t, 4 + 3 * i, 1, -0.15 * i)
        a.sway(body.head, 4, 1, 0.1, offset=-4)
    else:
        lean = lambda t: -4 + 2.0 * math.sin(2 * math.pi * (2 * t / d + 0.1))
        swings = [(leg, (lambda t, ph=ph: body.stride * math.sin(2 * math.pi * (t / d + ph + 0.25))), None)
                  for leg, ph in body.legs]
        lift = ground_lift(rig, lean, swings)
        # The supporting foot stays on the ground; a little spring on top keeps the run bouncy.
        a.fn("body", "translate", lambda t: (0, lift(t) + 0.35 * body.bob * abs(math.sin(2 * math.pi * t / d))),
             samples=16)
        a.fn("body", "rotate", lean, samples=16)
        for leg, ph in body.legs:
            a.sway(leg, body.stride, 1, ph + 0.25)
        for arm, ph in body.arms:
            a.sway(arm, 24, 1, ph + 0.25)
        for i, t in enumerate(body.tail):
            a.sway(t, 5 + 2.5 * i, 2, -0.1 * i, offset=-5 if i == 0 else 0)
        for i, n in enumerate(body.neck):
            a.sway(n, 3, 2, 0.15 + 0.05 * i, offset=-3)
        a.sway(body.head, 3, 2, 0.25, offset=-2)
    a.fn(body.jaw, "rotate", lambda t: -9 - 3 * math.sin(4 * math.pi * t / d))
    for bone, (amp, ph) in body.extras.get("run", {}).items():
        a.sway(bone, amp, 2, ph)
    a.event(0, "step").event(d / 2, "step")
    return a


def attack(rig, body):
    style = body.attack
    if style == "bite":
        d = 0.55
        a = rig.anim("Attack", d, False)
        a.rot("body", [(0, 0), (0.15, 6, "easeOut"), (0.3, -8, "easeOut"), (d, 0, "easeInOut")])
        a.move("body", [(0, 0, 0), (0.15, -6, 0, "easeOut"), (0.3, 16, -2, "easeOut"), (d, 0, 0, "easeInOut")])
        for n in body.neck:
            a.rot(n, [(0, 0), (0.15, 8, "easeOut"), (0.3, -10, "easeOut"), (d, 0, "easeInOut")])
        a.rot(body.head, [(0, 0), (0.15, 14, "easeOut"), (0.28, -14, "easeOut"), (d, 0, "easeInOut")])
        a.rot(body.jaw, [(0, 0), (0.15, -12, "easeOut"), (0.24, -36, "easeOut"), (0.3, 0, "easeIn"), (0.4, -5),
                         (d, 0, "easeInOut")])
        a.event(0.3, "bite")
    elif style == "ram":
        d = 0.6
        a = rig.anim("Attack", d, False)
        a.rot("body", [(0, 0), (0.2, 5, "easeOut"), (0.34, -6, "easeIn"), (d, 0, "easeInOut")])
        a.move("body", [(0, 0, 0), (0.2, -12, 0, "easeOut"), (0.34, 24, -3, "easeIn"), (0.42, 20, -3),
                        (d, 0, 0, "easeInOut")])
        for n in body.neck:
            a.rot(n, [(0, 0), (0.2, 6, "easeOut"), (0.34, -12, "easeIn"), (d, 0, "easeInOut")])
        a.rot(body.head, [(0, 0), (0.2, 10, "easeOut"), (0.34, -22, "easeIn"), (0.44, -18), (d, 0, "easeInOut")])
        a.rot(body.jaw, [(0, 0), (0.2, -8), (0.34, 0), (d, 0)])
        a.event(0.34, "bite")
    elif style == "tail":
        d = 0.7
        a = rig.anim("Attack", d, False)
        a.rot("body", [(0, 0), (0.22, -5, "easeOut"), (0.38, 6, "easeIn"), (d, 0, "easeInOut")])
        a.move("body", [(0, 0, 0), (0.22, 6, 0, "easeOut"), (0.38, -10, 0, "easeIn"), (d, 0, 0, "easeInOut")])
        for i, t in enumerate(body.tail):
            a.rot(t, [(0, 0), (0.22, -14 - 6 * i, "easeOut"), (0.4, 26 + 10 * i, "easeIn"), (d, 0, "easeInOut")])
        a.rot(body.head, [(0, 0), (0.22, 6), (0.4, -6), (d, 0, "easeInOut")])
        a.rot(body.jaw, [(0, 0), (0.22, -14), (0.45, -4), (d, 0)])
        a.event(0.4, "bite")
    elif style == "charge":
        # The boss's charge: a low, driving run, head down and jaws open (looped while it charges).
        d = 0.44
        a = rig.anim("Attack", d, True)
        lean = lambda t: -12 + 2.5 * math.sin(2 * math.pi * (2 * t / d + 0.1))
        swings = [(leg, (lambda t, ph=ph: (body.stride + 8) * math.sin(2 * math.pi * (t / d + ph + 0.25))), None)
                  for leg, ph in body.legs]
        lift = ground_lift(rig, lean, swings)
        a.fn("body", "translate", lambda t: (0, lift(t) + 5 * abs(math.sin(2 * math.pi * t / d))), samples=16)
        a.fn("body", "rotate", lean, samples=16)
        for leg, ph in body.legs:
            a.sway(leg, body.stride + 8, 1, ph + 0.25)
        for arm, ph in body.arms:
            a.sway(arm, 14, 1, ph + 0.25, offset=-30)
        for i, t in enumerate(body.tail):
            a.sway(t, 4 + 2 * i, 2, -0.1 * i, offset=-6 if i == 0 else 2)
        a.sway(body.head, 3, 2, 0.2, offset=-10)
        a.fn(body.jaw, "rotate", lambda t: -22 - 4 * math.sin(4 * math.pi * t / d))
        a.event(0, "step").event(d / 2, "step")
        return a
    else:  # peck (flyer)
        d = 0.5
        a = rig.anim("Attack", d, False)
        a.move("body", [(0, 0, 0), (0.15, -8, 14, "easeOut"), (0.28, 18, -12, "easeIn"), (d, 0, 0, "easeInOut")])
        a.rot("body", [(0, 0), (0.15, 10, "easeOut"), (0.28, -14, "easeIn"), (d, 0, "easeInOut")])
        for w, ph in body.wings:
            a.rot(w, [(0, 0), (0.15, 30, "easeOut"), (0.28, -30, "easeIn"), (d, 0, "easeInOut")])
        a.rot(body.head, [(0, 0), (0.15, 18, "easeOut"), (0.28, -20, "easeIn"), (d, 0, "easeInOut")])
        a.rot(body.jaw, [(0, 0), (0.15, -22, "easeOut"), (0.28, 0, "easeIn"), (d, 0)])
        a.event(0.28, "bite")
    tail_kick = style != "tail"
    if tail_kick:
        for i, t in enumerate(body.tail):
            a.rot(t, [(0, 0), (0.15, -6 - 3 * i, "easeOut"), (0.32, 8 + 4 * i, "easeOut"), (a.duration, 0, "easeInOut")])
    for arm, ph in body.arms:
        a.rot(arm, [(0, 0), (0.15, -25), (0.3, 30), (a.duration, 0, "easeInOut")])
    return a


def die(rig, body, slot_colors):
    """Hop, flip over onto the back with crossed-out eyes, a few twitches, then fade to a dim grey."""
    d = 1.3
    a = rig.anim("Die", d, False)
    _, by = rig.world("body")
    y1 = body.die_top if body.die_top is not None else rig.extent()[3]
    rest = (y1 - by) - by  # lift of the body pivot so that, upside down, the model's top rests on the ground
    a.move("body", [(0, 0, 0), (0.16, -6, 26, "easeOut"), (0.5, -8, rest, "easeIn"), (0.6, -8, rest + 10, "easeOut"),
                    (0.7, -8, rest, "easeIn"), (d, -8, rest)])
    a.rot("body", [(0, 0), (0.16, 22, "easeOut"), (0.5, 178, "easeIn"), (0.6, 168, "easeOut"), (0.72, 174),
                   (d, 172, "easeInOut")])
    for leg, ph in body.legs:
        s = 1 if ph < 0.25 else -1
        a.rot(leg, [(0, 0), (0.5, -10 * s), (0.78, 14 * s), (0.9, -6 * s), (1.02, 12 * s), (1.15, 4 * s), (d, 8 * s)])
    for arm, ph in body.arms:
        a.rot(arm, [(0, 0), (0.5, -20), (0.8, 25), (0.95, 5), (1.1, 20), (d, 15)])
    for w, ph in body.wings:
        # Wings fold back along the body as it falls.
        a.rot(w, [(0, 0), (0.2, -25), (0.55, 78, "easeOut"), (0.8, 70), (0.95, 80), (d, 76)])
    for n, ang in zip(body.neck, body.die_neck):
        a.rot(n, [(0, 0), (0.3, ang * 0.3), (0.55, ang * 1.1, "easeOut"), (0.7, ang), (d, ang)])
    for i, t in enumerate(body.tail):
        a.rot(t, [(0, 0), (0.3, 12 + 4 * i), (0.62, -16 - 6 * i, "easeOut"), (0.9, 6), (d, 0, "easeInOut")])
    a.rot(body.head, [(0, 0), (0.16, 12), (0.55, -12), (d, -8)])
    a.rot(body.jaw, [(0, 0), (0.16, -22, "easeOut"), (0.55, -14), (d, -16)])
    a.attach("eye", [(0, f"{rig.key}_eye"), (0.1, f"{rig.key}_eye_dead")])
    # Fading out by alpha would show the parts through each other; the model dims instead.
    for slot, c in slot_colors:
        base = c[:7]
        alpha = c[7:9] or "ff"
        dim = "#" + "".join(f"{int(int(base[i:i + 2], 16) * 0.6):02x}" for i in (1, 3, 5))
        a.color(slot, [(0, base + alpha), (0.72, base + alpha), (d, dim + alpha, "easeOut")])
    return a


def glow(rig):
    """Track 1 of the special looks: the aura breathes, the sparkles twinkle in turn."""
    d = 2.0
    a = rig.anim("Glow", d, True)
    a.fn("aura", "scale", lambda t: (1 + 0.07 * math.sin(2 * math.pi * t / d), 1 + 0.07 * math.sin(2 * math.pi * t / d)))
    for i in range(3):
        b = f"sparkle{i + 1}"
        t0 = 0.05 + i * 0.6
        a.scale(b, [(0, 0, 0), (t0, 0, 0), (t0 + 0.35, 1, 1, "easeInOut"), (t0 + 0.7, 0, 0, "easeInOut"), (d, 0, 0)])
        a.rot(b, [(0, 0), (d, 180)])
    return a


def boss_clips(rig, body):
    """The boss's own clips: Appear (a roar on arrival), PreAttack (crouching and pawing the ground while
    it aims) and Stun (dizzy, stars circling its head)."""
    d = 1.4
    a = rig.anim("Appear", d, False)
    a.rot("body", [(0, 0), (0.3, 10, "easeOut"), (0.55, 14), (0.95, 14), (1.1, -6, "easeIn"), (1.25, 2, "easeOut"),
                   (d, 0, "easeInOut")])
    a.move("body", [(0, 0, 0), (0.3, -6, 10, "easeOut"), (0.95, -6, 12), (1.1, 4, -6, "easeIn"), (1.25, 0, 2),
                    (d, 0, 0, "easeInOut")])
    a.rot(body.head, [(0, 0), (0.3, 12, "easeOut"), (0.55, 20), (0.95, 18), (1.1, -8, "easeIn"), (d, 0, "easeInOut")])
    a.rot(body.jaw, [(0, 0), (0.3, -10), (0.5, -40, "easeOut"), (0.95, -38), (1.1, -4, "easeIn"), (d, 0)])
    for arm, ph in body.arms:
        a.rot(arm, [(0, 0), (0.4, 40, "easeOut"), (0.95, 36), (1.15, -10, "easeIn"), (d, 0)])
    for i, t in enumerate(body.tail):
        a.rot(t, [(0, 0), (0.45, -8 - 4 * i, "easeOut"), (0.95, -6 - 4 * i), (1.15, 8, "easeIn"), (d, 0, "easeInOut")])
    # A shiver through the roar.
    a.fn("spikes", "rotate", lambda t: 3 * math.sin(2 * math.pi * t * 9) if 0.45 < t < 0.95 else 0.0, samples=28)
    a.event(0.5, "roar").event(1.1, "stomp")

    d = 0.8
    a = rig.anim("PreAttack", d, True)
    a.fn("body", "translate", lambda t: (-4, -12 + 2 * math.sin(2 * math.pi * t / d)))
    a.sway("body", 2, 1, 0, offset=-10)
    legs = body.legs
    if legs:
        # Pawing the ground with the near foot, the far foot braced.
        a.fn(legs[0][0], "rotate", lambda t: -14 + 22 * max(0.0, math.sin(2 * math.pi * t / d)))
        a.fn(legs[0][0], "translate", lambda t: (0, 12 + 6 * max(0.0, math.sin(2 * math.pi * t / d))))
        for leg, _ in legs[1:]:
            a.rot(leg, [(0, 14), (d, 14)])
            a.move(leg, [(0, 0, 12), (d, 0, 12)])
    for arm, ph in body.arms:
        a.sway(arm, 8, 2, ph, offset=-20)
    for i, t in enumerate(body.tail):
        a.sway(t, 3 + 2 * i, 1, -0.1 * i, offset=-8)
    a.sway(body.head, 3, 2, 0.1, offset=-12)
    a.fn(body.jaw, "rotate", lambda t: -10 - 6 * (0.5 - 0.5 * math.cos(4 * math.pi * t / d)))
    a.color("eye", [(0, "#ffffff"), (d / 2, "#ffb0a0", "easeInOut"), (d, "#ffffff", "easeInOut")])
    a.event(0.2, "snort")

    d = 1.2
    a = rig.anim("Stun", d, True)
    a.sway("body", 5, 1, 0)
    a.bob("body", 3, 0, 1, 0.25, oy=-4)
    a.sway(body.head, 10, 1, 0.2, offset=-6)
    a.fn(body.jaw, "rotate", lambda t: -14 - 4 * math.sin(2 * math.pi * t / d))
    for arm, ph in body.arms:
        a.sway(arm, 12, 1, ph, offset=-28)
    for i, t in enumerate(body.tail):
        a.sway(t, 4 + 3 * i, 1, -0.12 * i, offset=6)
    for leg, ph in body.legs:
        a.sway(leg, 4, 1, ph)
    a.attach("eye", [(0, f"{rig.key}_eye_dizzy")])
    for i in range(3):
        slot = f"star{i + 1}"
        ph = i / 3.0
        a.attach(slot, [(0, "star")])
        a.fn(slot, "translate", lambda t, ph=ph: (64 * math.cos(2 * math.pi * (t / d + ph)),
                                                  16 * math.sin(2 * math.pi * (t / d + ph))), samples=12)
        a.fn(slot, "rotate", lambda t: 360.0 * t / d, samples=4)
