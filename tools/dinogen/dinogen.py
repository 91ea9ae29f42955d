#!/usr/bin/env python3
"""Writes the dinosaur models: the SVG parts (assets/art/dino/*.svg), one rig per species and the boss
(assets/models/<Name>.json) and the model table (assets/models/models.json).

The parts and the rigs come from the same geometry (dinosaurs.py), so every attachment sits exactly on
its sprite. Run it after editing dinosaurs.py, shared.py or motion.py:

    python3 tools/dinogen/dinogen.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import rigkit  # noqa: E402
import shared  # noqa: E402
import dinosaurs as species  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art", "dino")
MODELS = os.path.join(ROOT, "assets", "models")

OVERLAYS = {"aura": "aura", "sparkle1": "sparkle", "sparkle2": "sparkle", "sparkle3": "sparkle"}

# The special looks of the rare forms (form 2 = Golden, 3 = Frost, 4 = Ember, then again from Golden).
LOOKS = [
    {"name": "Golden", "clip": "Glow",
     "overlays": OVERLAYS,
     "variants": [
         {"name": "Gold", "tints": {"skin": "#ffd54a", "belly": "#fff6cf", "accent": "#f29a1f", "horn": "#fffdf2",
                                    "mouth": "#ff8a7a", "glow": "#ffe27a"}},
         {"name": "Rose Gold", "tints": {"skin": "#ffc0a0", "belly": "#fff0e6", "accent": "#e8846a",
                                         "horn": "#fffdf2", "mouth": "#ff8a9a", "glow": "#ffd0b8"}},
         {"name": "Platinum", "tints": {"skin": "#e6ecf2", "belly": "#ffffff", "accent": "#a8b8c8", "horn": "#ffffff",
                                        "mouth": "#f0a0b0", "glow": "#ffffff"}}]},
    {"name": "Frost", "clip": "Glow",
     "overlays": OVERLAYS,
     "variants": [
         {"name": "Ice", "tints": {"skin": "#a8e8ff", "belly": "#f0fcff", "accent": "#4fb0e8", "horn": "#ffffff",
                                   "mouth": "#9ab8f0", "glow": "#b8f0ff"}},
         {"name": "Glacier", "tints": {"skin": "#8cc8f8", "belly": "#e8f6ff", "accent": "#3f7fd8", "horn": "#ffffff",
                                       "mouth": "#a0a8f0", "glow": "#a0d8ff"}},
         {"name": "Snow", "tints": {"skin": "#f4f8ff", "belly": "#ffffff", "accent": "#9ac8f0", "horn": "#ffffff",
                                    "mouth": "#f0b0c8", "glow": "#e0f4ff"}}]},
    {"name": "Ember", "clip": "Glow",
     "overlays": OVERLAYS,
     "variants": [
         {"name": "Lava", "tints": {"skin": "#6a5a6e", "belly": "#ffb347", "accent": "#ff5a2a", "horn": "#ffe0a0",
                                    "mouth": "#ff6a4a", "glow": "#ff8a3a"}},
         {"name": "Magma", "tints": {"skin": "#8a4a4a", "belly": "#ffd070", "accent": "#ff7a1a", "horn": "#ffe8b0",
                                     "mouth": "#ff7050", "glow": "#ffb040"}},
         {"name": "Obsidian", "tints": {"skin": "#4a4a5e", "belly": "#c890ff", "accent": "#a050ff", "horn": "#f0e0ff",
                                        "mouth": "#d070ff", "glow": "#c080ff"}}]},
]


def main():
    os.makedirs(ART, exist_ok=True)
    os.makedirs(MODELS, exist_ok=True)
    svgs = {}
    shared.write(svgs)
    table = []
    rigs = []
    for i, build in enumerate(species.SPECIES):
        rig = build()
        rigs.append(rig)
        table.append({"id": i + 1, "rig": rig.name})
    boss = species.boss()
    if boss:
        rigs.append(boss)
    for rig in rigs:
        svgs.update(rig.svgs)
        with open(os.path.join(MODELS, rig.name + ".json"), "w") as f:
            f.write(rigkit.dumps(rig.to_json()) + "\n")

    looks = []
    for look in LOOKS:
        looks.append({"name": look["name"], "clip": look["clip"], "overlays": look["overlays"],
                      "variants": look["variants"]})
    index = {"species": table, "boss": boss.name if boss else "", "looks": looks}
    with open(os.path.join(MODELS, "models.json"), "w") as f:
        f.write(rigkit.dumps(index) + "\n")

    # Rasterised at 1.5 pixels per model unit so that enlarged models (level-max, the boss, high-DPI
    # screens) stay crisp; the rigs place sprites by texture coordinates, so the scale is free.
    with open(os.path.join(ART, "sprites.json"), "w") as f:
        f.write('{"*": {"scale": 1.5}}\n')

    wanted = {name + ".svg" for name in svgs}
    for old in os.listdir(ART):
        if old.endswith(".svg") and old not in wanted:
            os.remove(os.path.join(ART, old))
    for name, text in svgs.items():
        path = os.path.join(ART, name + ".svg")
        if os.path.exists(path) and open(path).read() == text:
            continue
        with open(path, "w") as f:
            f.write(text)
    print(f"{len(rigs)} rigs, {len(svgs)} sprites")


if __name__ == "__main__":
    main()
