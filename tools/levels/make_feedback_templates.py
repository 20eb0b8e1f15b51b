#!/usr/bin/env python3
"""Writes the look of the level's feedback into assets/templates/: checkpointMark, the flag a checkpoint
(changeSpawnpoint) adds to its line when the level starts, with the flash and chime of its first pass.

The flag is hollow until passed, then filled (its fill colours are the component's unlitColor and litColor). It has
no collider: changing it never moves the craft, and no proof needs making again."""
import json
import os

import schema_check
from levelkit import ASSETS, GREEN

# A swallow-tailed pennant flying forward from the line (the pole), its top at the flag object's origin.
PENNANT = [[0, 0.36], [1.15, 0.36], [0.8, 0.0], [1.15, -0.36], [0, -0.36]]


def checkpoint_mark():
    return {"name": "checkpointMark", "children": [
        {"name": "Flag", "components": [
            {"type": "SpriteRenderer", "points": PENNANT, "color": [0.35, 1, 0.55, 0.18], "outline": list(GREEN),
             "outlineWidth": 0.07, "glow": 0.5, "sortingOrder": 4}]},
        {"name": "Flash", "active": False, "components": [
            {"type": "SpriteRenderer", "sprite": "ring", "size": [1.8, 1.8], "color": [0.7, 1, 0.8, 0.7], "glow": 1,
             "sortingOrder": 0}]},
        {"name": "Chime", "components": [
            {"type": "AudioSource", "clip": "checkpoint", "volume": 0.7, "playOnAwake": False, "mixer": "sfx"}]}]}


def write(name, root):
    path = os.path.join(ASSETS, "templates", name + ".json")
    doc = {"object": root}
    schema_check.check(doc, path)
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")
    print("wrote", path)


if __name__ == "__main__":
    write("checkpointMark", checkpoint_mark())
