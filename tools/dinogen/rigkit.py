"""Builds a rig (bones, slots, attachments, variants, clips) together with the SVG parts it draws, so
that every attachment's placement comes from the same geometry as its sprite."""

import math

import svgkit as sk

ATLAS = "dino"


def hexc(c):
    return c if c.startswith("#") else "#" + c


class Anim:
    def __init__(self, rig, name, duration, loop):
        self.rig = rig
        self.name = name
        self.duration = duration
        self.loop = loop
        self.bones = {}
        self.slots = {}
        self.events = []

    def _bone(self, bone, prop, keys):
        if bone not in self.rig.bone_index:
            return self  # species without that bone simply skip the key
        self.bones.setdefault(bone, {})[prop] = keys
        return self

    # keys: [(time, value[, curve])]
    def rot(self, bone, keys):
        out = []
        for k in keys:
            key = {"time": round(k[0], 4), "value": round(k[1], 3)}
            if len(k) > 2 and k[2]:
                key["curve"] = k[2]
            out.append(key)
        return self._bone(bone, "rotate", out)

    def _xy(self, bone, prop, keys):
        out = []
        for k in keys:
            key = {"time": round(k[0], 4), "x": round(k[1], 3), "y": round(k[2], 3)}
            if len(k) > 3 and k[3]:
                key["curve"] = k[3]
            out.append(key)
        return self._bone(bone, prop, out)

    def move(self, bone, keys):
        return self._xy(bone, "translate", keys)

    def scale(self, bone, keys):
        return self._xy(bone, "scale", keys)

    def color(self, slot, keys):
        if slot not in self.rig.slot_index:
            return self
        out = []
        for k in keys:
            key = {"time": round(k[0], 4), "color": hexc(k[1])}
            if len(k) > 2 and k[2]:
                key["curve"] = k[2]
            out.append(key)
        self.slots.setdefault(slot, {})["color"] = out
        return self

    def attach(self, slot, keys):
        if slot not in self.rig.slot_index:
            return self
        out = []
        for t, name in keys:
            key = {"time": round(t, 4)}
            if name:
                key["name"] = name
            out.append(key)
        self.slots.setdefault(slot, {})["attachment"] = out
        return self

    def event(self, t, name):
        self.events.append({"time": round(t, 4), "name": name})
        return self

    # Smooth periodic or free-form motion from a function of time, sampled and joined with cubic
    # (Hermite) easing so the motion has no corners.
    def fn(self, bone, prop, f, samples=8, t0=0.0, t1=None):
        if bone not in self.rig.bone_index:
            return self
        t1 = self.duration if t1 is None else t1
        ts = [t0 + (t1 - t0) * i / samples for i in range(samples + 1)]
        vals = [f(t) for t in ts]
        eps = (t1 - t0) / samples / 50.0

        def deriv(t):
            a, b = f(t - eps), f(t + eps)
            if isinstance(a, tuple):
                return tuple((bb - aa) / (2 * eps) for aa, bb in zip(a, b))
            return (b - a) / (2 * eps)

        keys = []
        for i, t in enumerate(ts):
            v = vals[i]
            key = {"time": round(t, 4)}
            if prop == "rotate":
                key["value"] = round(v, 3)
            else:
                key["x"], key["y"] = round(v[0], 3), round(v[1], 3)
            if i < samples:
                dt = ts[i + 1] - t
                v1 = vals[i + 1]
                m0, m1 = deriv(t), deriv(ts[i + 1])
                if prop != "rotate":
                    # Ease by the component that moves most.
                    c = 0 if abs(v1[0] - v[0]) >= abs(v1[1] - v[1]) else 1
                    v, v1, m0, m1 = v[c], v1[c], m0[c], m1[c]
                dv = v1 - v
                if abs(dv) > 1e-6:
                    y1 = (m0 * dt / 3) / dv
                    y2 = 1 - (m1 * dt / 3) / dv
                    key["curve"] = [0.3333, round(y1, 4), 0.6667, round(y2, 4)]
            keys.append(key)
        return self._bone(bone, prop, keys)

    def sway(self, bone, amp, cycles=1, phase=0.0, offset=0.0, samples_per_cycle=8):
        d = self.duration
        return self.fn(bone, "rotate",
                       lambda t: offset + amp * math.sin(2 * math.pi * (cycles * t / d + phase)),
                       samples=max(4, int(samples_per_cycle * cycles)))

    def bob(self, bone, ampx, ampy, cycles=1, phase=0.0, ox=0.0, oy=0.0, samples_per_cycle=8):
        d = self.duration
        return self.fn(bone, "translate",
                       lambda t: (ox + ampx * math.sin(2 * math.pi * (cycles * t / d + phase)),
                                  oy + ampy * math.sin(2 * math.pi * (cycles * t / d + phase))),
                       samples=max(4, int(samples_per_cycle * cycles)))

    def to_json(self):
        out = {"duration": round(self.duration, 4), "loop": self.loop}
        if self.bones:
            out["bones"] = self.bones
        if self.slots:
            out["slots"] = self.slots
        if self.events:
            out["events"] = sorted(self.events, key=lambda e: e["time"])
        return out


class Rig:
    def __init__(self, name, key, speed, pixels_per_unit=240.0):
        self.name = name          # rig name ("Trex")
        self.key = key            # sprite prefix ("trex")
        self.speed = speed
        self.ppu = pixels_per_unit
        self.bones = []           # (name, parent, wx, wy, length)
        self.bone_index = {}
        self.slots = []           # dicts
        self.slot_index = {}
        self.attachments = {}
        self.svgs = {}            # sprite file name -> svg text
        self.variants = []
        self.anims = []
        self.geometry = []        # model-space boxes of visible setup parts (for layout math)
        self.points = {}          # bone -> outline sample points of the parts it carries (setup pose)

    # Bones are placed by their world position in the setup pose (no setup rotation).
    def bone(self, name, parent, x, y, length=0.0):
        self.bone_index[name] = len(self.bones)
        self.bones.append((name, parent, x, y, length))
        return self

    def world(self, bone):
        b = self.bones[self.bone_index[bone]]
        return b[2], b[3]

    def has(self, bone):
        return bone in self.bone_index

    def _slot(self, slot, bone, tint, color):
        if slot in self.slot_index:
            return
        s = {"name": slot, "bone": bone}
        if tint:
            s["tint"] = tint
        if color:
            s["color"] = hexc(color)
        self.slot_index[slot] = len(self.slots)
        self.slots.append(s)

    def part(self, slot, bone, shapes, tint="skin", color=None, attachment=None, mask=None, clip=None,
             mesh=None, visible=True, gradient=None):
        """Adds a slot (once) and an attachment drawn from `shapes`; the sprite is "<key>_<attachment>"."""
        att = attachment or slot
        sprite = f"{self.key}_{att}"
        box = sk.integer_box(sk.bounds(shapes))
        if clip:
            cb = sk.bounds(clip, pad=0)
            box = sk.integer_box((max(box[0], cb[0] - 1), max(box[1], cb[1] - 1),
                                  min(box[2], cb[2] + 1), min(box[3], cb[3] + 1)))
        if mask:
            mb = sk.bounds(mask, pad=0)
            box = sk.integer_box((max(box[0], mb[0] - 1), max(box[1], mb[1] - 1),
                                  min(box[2], mb[2] + 1), min(box[3], mb[3] + 1)))
        top, bottom = gradient or ("#f2f2f2", "#b4b4b4")
        self.svgs[sprite] = sk.render_svg(shapes, box, mask=mask, clip=clip, top=top, bottom=bottom)
        if visible and mesh is None:
            self.points.setdefault(bone, []).extend(p for sh in shapes for p in sh.pts)
        self._slot(slot, bone, tint, color)
        self._place(slot, bone, att, f"{ATLAS}/{sprite}", box, mesh, visible)
        return self

    def shared(self, slot, bone, sprite, cx, cy, w, h, tint=None, color=None, attachment=None, visible=True,
               rotation=0.0, name=None):
        """Adds a slot (once) and an attachment showing a shared sprite ("eye_open") centred at (cx, cy),
        named "<key>_<attachment or slot>" or exactly `name`."""
        self._slot(slot, bone, tint, color)
        att = attachment or slot
        full = name or f"{self.key}_{att}"
        bx, by = self.world(bone)
        a = {"sprite": f"{ATLAS}/{sprite}", "x": round(cx - bx, 2), "y": round(cy - by, 2),
             "width": round(w, 2), "height": round(h, 2)}
        if rotation:
            a["rotation"] = rotation
        self.attachments[full] = a
        if visible:
            self.slots[self.slot_index[slot]]["attachment"] = full
            self.geometry.append((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2))
        return self

    def _place(self, slot, bone, att, sprite, box, mesh, visible):
        x0, y0, x1, y1 = box
        name = f"{self.key}_{att}"
        if mesh is None:
            bx, by = self.world(bone)
            self.attachments[name] = {"sprite": sprite, "x": round((x0 + x1) / 2 - bx, 2),
                                      "y": round((y0 + y1) / 2 - by, 2), "width": round(x1 - x0, 2),
                                      "height": round(y1 - y0, 2)}
        else:
            self.attachments[name] = self._mesh(sprite, box, mesh)
        if visible:
            self.slots[self.slot_index[slot]]["attachment"] = name
            self.geometry.append(box)

    def _mesh(self, sprite, box, mesh):
        """A grid over the sprite, each vertex weighted along a chain of bones (tails, necks)."""
        x0, y0, x1, y1 = box
        cols, rows = mesh.get("cols", 8), mesh.get("rows", 3)
        chain = mesh["chain"]
        joints = [self.world(b) for b in chain] + [mesh["tip"]]
        verts, uvs, weights = [], [], []
        for r in range(rows):
            for c in range(cols):
                u, v = c / (cols - 1), r / (rows - 1)
                x, y = x0 + (x1 - x0) * u, y1 - (y1 - y0) * v
                verts.append([round(x, 2), round(y, 2)])
                uvs.append([round(u, 4), round(v, 4)])
                weights.append(self._chain_weights((x, y), chain, joints))
        tris = []
        for r in range(rows - 1):
            for c in range(cols - 1):
                i = r * cols + c
                tris += [i, i + 1, i + cols + 1, i, i + cols + 1, i + cols]
        return {"type": "mesh", "sprite": sprite, "vertices": verts, "uvs": uvs, "triangles": tris,
                "weights": weights}

    @staticmethod
    def _chain_weights(p, chain, joints):
        # Position along the chain: segment k (bone k, from joint k to k + 1) and the fraction f in it.
        best = None
        for k in range(len(joints) - 1):
            ax, ay = joints[k]
            bx, by = joints[k + 1]
            dx, dy = bx - ax, by - ay
            L2 = dx * dx + dy * dy or 1.0
            f = ((p[0] - ax) * dx + (p[1] - ay) * dy) / L2
            fc = min(1.0, max(0.0, f))
            qx, qy = ax + dx * fc, ay + dy * fc
            dist = math.hypot(p[0] - qx, p[1] - qy)
            if best is None or dist < best[0] - 1e-6:
                best = (dist, k, f)
        _, k, f = best
        n = len(chain)
        if f < 0 and k == 0:
            return [[chain[0], 1]]
        f = min(1.0, max(0.0, f))
        if f < 0.5:
            if k == 0:
                return [[chain[0], 1]]
            w = 0.5 + f
            return [[chain[k], round(w, 3)], [chain[k - 1], round(1 - w, 3)]]
        if k == n - 1:
            return [[chain[k], 1]]
        w = 1.5 - f
        return [[chain[k], round(w, 3)], [chain[k + 1], round(1 - w, 3)]]

    def variant(self, name, **tints):
        used = {s.get("tint") for s in self.slots}
        self.variants.append({"name": name, "tints": {k: hexc(v) for k, v in tints.items() if k in used}})
        return self

    def anim(self, name, duration, loop):
        a = Anim(self, name, duration, loop)
        self.anims.append(a)
        return a

    def extent(self):
        xs0, ys0, xs1, ys1 = zip(*self.geometry)
        return min(xs0), min(ys0), max(xs1), max(ys1)

    def to_json(self):
        bones = []
        for name, parent, x, y, length in self.bones:
            b = {"name": name}
            if parent:
                px, py = self.world(parent)
                b["parent"] = parent
                x, y = x - px, y - py
            if abs(x) > 1e-6:
                b["x"] = round(x, 2)
            if abs(y) > 1e-6:
                b["y"] = round(y, 2)
            if length:
                b["length"] = round(length, 1)
            bones.append(b)
        ex = self.extent()
        return {"name": self.name, "speed": self.speed, "pixelsPerUnit": self.ppu,
                "height": round(ex[3], 1), "bones": bones, "slots": self.slots,
                "attachments": self.attachments, "variants": self.variants,
                "animations": {a.name: a.to_json() for a in self.anims}}


def dumps(obj, indent=0, width=110):
    """JSON with short arrays and objects kept on one line."""
    import json
    flat = json.dumps(obj, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(obj, (dict, list)) or not obj:
        return flat
    pad = " " * (indent + 2)
    if isinstance(obj, dict):
        items = [f'{pad}{json.dumps(k)}: {dumps(v, indent + 2, width)}' for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2, width) for v in obj]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
