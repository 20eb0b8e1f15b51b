"""The parts every level scene carries besides its course: the camera with its parallax background, the dialogue
lines, the spawn point, and the writing of the scene file."""
import json
import os

import schema_check
from levelkit import ASSETS

# Where the craft sits in the view once the camera follows: 4.8 units left of the centre, so about 13 units of the
# course are in sight ahead of it. The camera's right edge zone is widened to start there (the template's zones sit
# at the screen edges, which would leave the craft two units from the right border).
CRAFT_OFFSET_X = 4.5
RIGHT_ZONE = {"offset": [2.5, 0], "size": [14, 16]}
# The top and bottom zones start 1.6 units from the centre, so the view follows the craft up and down early and the
# wall beyond it stays in sight.
TOP_ZONE = {"offset": [0, 3.6], "size": [20, 4]}
BOTTOM_ZONE = {"offset": [0, -3.6], "size": [20, 4]}


def camera(spawn, background="background_stars", layers=((0.02, 5), (0.04, 9), (0.08, 13)), tint=None,
           nebula=((0.45, 0.2, 0.9, 0.16), (0.1, 0.5, 0.9, 0.12)), zones=None):
    """tint: {layer name: colour} over the background template's layers. nebula: two colours of soft clouds in a
    far layer of their own. zones: {"top"|"bottom"|"right": collider fields} in place of the usual edge zones, for a
    level whose course needs the view to follow earlier."""
    parallax = []
    for name, (speed, lim) in zip(("Far", "Mid", "Near"), layers):
        parallax.append({"type": "Parallax", "obj": f"Main Camera/Background/{name}", "speed": speed, "limdist": lim})
    parallax.append({"type": "Parallax", "obj": "Main Camera/Nebula", "speed": 0.015, "limdist": 8})
    bg = {"template": background, "name": "Background"}
    if tint:
        bg["overrides"] = {k: {"TiledSprite": {"color": list(v)}} for k, v in tint.items()}
    clouds = []
    spots = [(-14, 3, 16, 0), (-2, -4, 12, 1), (9, 4, 18, 0), (20, -2, 14, 1), (-24, -3, 14, 1), (30, 3, 12, 0)]
    for k, (x, y, size, c) in enumerate(spots):
        clouds.append({"name": f"Cloud{k}", "position": [x, y, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "glow", "size": [size, size * 0.7], "color": list(nebula[c]),
             "sortingOrder": -25}]})
    return {"template": "camera", "position": [round(spawn[0] + CRAFT_OFFSET_X, 3), spawn[1], -10],
            "children": [bg, {"name": "Nebula", "children": clouds}],
            "components": parallax,
            "overrides": {f"zones/{k}": {"BoxCollider2D": v} for k, v in
                          dict(dict(right=RIGHT_ZONE, top=TOP_ZONE, bottom=BOTTOM_ZONE), **(zones or {})).items()}}


def line(text, talker="TOWER", t=False, wait=0.0, colour=(1, 1, 1, 1), talker_colour=(0.3, 0.95, 1, 1),
         zoom=None, fr=None):
    """fr: the line in French (the translation entry 1)."""
    # Two lines of the dialogue panel hold about 64 characters; a third would spill out of it.
    for said in (text, fr or ""):
        if len(said) > 62:
            raise SystemExit(f"dialogue line too long for the panel ({len(said)} > 62): {said}")
    d = {"t": t, "text": text, "talker": talker, "textColour": list(colour), "TalkerColour": list(talker_colour)}
    if fr:
        d["translations"] = ["", fr]
    if wait:
        d["timeWaitToSpamText"] = wait
    if zoom:
        d["camerazoom"] = True
        d["camerazoompos"] = list(zoom[0])
        d["camerasize"] = zoom[1]
    return d


def spawn_point(spawn):
    return {"name": "SpawnPoint", "position": [spawn[0], spawn[1]], "children": [
        {"name": "Pad", "position": [0, 0, 0.1], "components": [
            {"type": "SpriteRenderer", "sprite": "ring", "size": [1.6, 1.6], "color": [0.3, 0.95, 1, 0.5],
             "glow": 0.5, "sortingOrder": 1}]}]}


def write_scene(name, objects, gravity=(0, 0)):
    scene = {"format": 1, "settings": {"gravity": list(gravity)}, "objects": objects}
    out = os.path.join(ASSETS, "scenes", f"{name}.json")
    schema_check.check(scene, out)
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))

