#!/usr/bin/env python3
"""Writes the species head icons (assets/art/avatar/<id>.svg and <id>_gold.svg) from the models:
the parts on a species' head and jaw bones in their setup pose, tinted with the species' first
colour variant (the golden look's first variant for _gold). Run again after a model's head changes."""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS = os.path.join(ROOT, "assets", "models")
PARTS = os.path.join(ROOT, "assets", "art")
OUT = os.path.join(PARTS, "avatar")


def read_svg(sprite):
    text = open(os.path.join(PARTS, sprite + ".svg")).read()
    vb = [float(v) for v in re.search(r'viewBox="([^"]+)"', text).group(1).split()]
    inner = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S)
    inner = re.sub(r"</svg>\s*$", "", inner, flags=re.S)
    return vb, inner


def bone_world(bones, name):
    x = y = 0.0
    while name:
        b = bones[name]
        x += b.get("x", 0)
        y += b.get("y", 0)
        name = b.get("parent")
    return x, y


def head_bones(bones):
    keep = set()
    for name in bones:
        n = name
        while n:
            if n in ("head", "jaw"):
                keep.add(name)
                break
            n = bones[n].get("parent")
    return keep


def avatar(rig, tints):
    bones = {b["name"]: b for b in rig["bones"]}
    keep = head_bones(bones)
    parts, box = [], [1e9, 1e9, -1e9, -1e9]
    filters = {}
    for i, slot in enumerate(rig["slots"]):
        att_name = slot.get("attachment")
        if slot["bone"] not in keep or not att_name:
            continue
        att = rig["attachments"][att_name]
        vb, inner = read_svg(att["sprite"])
        inner = re.sub(r'id="([^"]+)"', lambda m: 'id="p%d%s"' % (i, m.group(1)), inner)
        inner = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#p%d%s)" % (i, m.group(1)), inner)
        if att["sprite"].startswith("dino/eye"):
            # Eyes are drawn about their own centre, placed by their bone.
            bx, by = bone_world(bones, slot["bone"])
            w, h = att["width"], att["height"]
            cx, cy = bx + att["x"], -(by + att["y"])
            x, y = cx - w / 2, cy - h / 2
        else:
            x, y, w, h = vb
        box = [min(box[0], x), min(box[1], y), max(box[2], x + w), max(box[3], y + h)]
        tint = slot.get("tint")
        colour = slot.get("color", "#ffffff")
        opacity = int(colour[7:9], 16) / 255 if len(colour) == 9 else 1
        attrs = ""
        if tint and tint in tints:
            filters[tint] = tints[tint]
            attrs = ' filter="url(#t_%s)"' % tint
        if opacity < 1:
            attrs += ' opacity="%.2f"' % opacity
        parts.append('<g%s><svg x="%g" y="%g" width="%g" height="%g" viewBox="%s" overflow="visible">%s</svg></g>'
                     % (attrs, x, y, w, h, " ".join("%g" % v for v in vb), inner))
    pad = 6
    side = max(box[2] - box[0], box[3] - box[1]) + 2 * pad
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    defs = "".join(
        '<filter id="t_%s" color-interpolation-filters="sRGB"><feFlood flood-color="%s"/>'
        '<feBlend mode="multiply" in2="SourceGraphic"/><feComposite operator="in" in2="SourceAlpha"/></filter>'
        % (name, colour) for name, colour in filters.items())
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%g %g %g %g">'
            "<defs>%s</defs>%s</svg>\n" % (side, side, cx - side / 2, cy - side / 2, side, side, defs, "".join(parts)))


def main():
    index = json.load(open(os.path.join(MODELS, "models.json")))
    gold = next(l for l in index["looks"] if l["name"] == "Golden")["variants"][0]["tints"]
    os.makedirs(OUT, exist_ok=True)
    for species in index["species"]:
        rig = json.load(open(os.path.join(MODELS, species["rig"] + ".json")))
        for suffix, tints in (("", rig["variants"][0]["tints"]), ("_gold", gold)):
            with open(os.path.join(OUT, "%d%s.svg" % (species["id"], suffix)), "w") as f:
                f.write(avatar(rig, tints))
    with open(os.path.join(OUT, "sprites.json"), "w") as f:
        f.write('{\n  "*": {"width": 192}\n}\n')


if __name__ == "__main__":
    main()
