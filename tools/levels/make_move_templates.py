#!/usr/bin/env python3
"""Writes the templates of the moving hazards into assets/templates/: saws on a straight track and on a circle,
a rotating toothed bar, a shuttle block, a floating block, a loose rock and a breakable wall.

Deadly parts speak the red toothed language of the levels (HAZARD fill, HAZARD_EDGE outline, a dark core) and carry
a "Death" trigger under the names the craft's shield knows ("scie" blades, "squarekilling" blocks and bars). Moving
parts have kinematic bodies, so they push and kill by what they overlap in each physics step."""
import json
import math
import os

from levelkit import ASSETS, HAZARD, HAZARD_EDGE, SAFE, TOOTH, TOOTH_H

CORE = [0.35, 0.02, 0.08, 1]
RAIL = [0.22, 0.05, 0.1, 1]


def r3(v):
    return round(v, 3)


def toothed_rect(w, h, depth=TOOTH_H * 0.8, tooth=TOOTH):
    """The outline of a w x h rectangle with teeth all round (local units, anticlockwise)."""
    pts = []
    n_x = max(2, int(round(w / tooth)))
    n_y = max(1, int(round(h / tooth)))
    hw, hh = w / 2, h / 2
    for i in range(n_x):
        pts += [[-hw + w * i / n_x, -hh], [-hw + w * (i + 0.5) / n_x, -hh - depth]]
    for i in range(n_y):
        pts += [[hw, -hh + h * i / n_y], [hw + depth, -hh + h * (i + 0.5) / n_y]]
    for i in range(n_x):
        pts += [[hw - w * i / n_x, hh], [hw - w * (i + 0.5) / n_x, hh + depth]]
    for i in range(n_y):
        pts += [[-hw, hh - h * i / n_y], [-hw - depth, hh - h * (i + 0.5) / n_y]]
    return [[r3(a), r3(b)] for a, b in pts]


def kinematic():
    return {"type": "Rigidbody2D", "bodyType": "kinematic", "gravityScale": 0}


def blade(r=0.6, name="scie"):
    """A spinning toothed blade: the body and the deadly trigger here, the teeth turn on a child."""
    return {"name": name, "tag": "Death", "components": [
        kinematic(),
        {"type": "CircleCollider2D", "isTrigger": True, "radius": r}],
        "children": [
            {"name": "Teeth", "components": [
                {"type": "SpriteRenderer", "sprite": "saw", "size": [r3(2 * r * 1.25)] * 2, "color": list(HAZARD),
                 "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "glow": 0.5, "sortingOrder": 5},
                {"type": "rotate"}]},
            {"name": "Core", "position": [0, 0, -0.01], "components": [
                {"type": "SpriteRenderer", "sprite": "circle", "size": [r3(r * 0.7)] * 2, "color": CORE,
                 "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 6}]}]}


def moving_saw():
    return {"name": "movingSaw", "components": [
        {"type": "movingSaw", "longueur": 4, "speed": 2.5, "fond": "Track", "scie": "scie", "edgeSensibility": 1}],
        "children": [
            {"name": "Track", "components": [
                # A rail one unit long (scaled to the track's length when play starts) and a glowing line end to end.
                {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [1, 0.22], "color": RAIL,
                 "outline": list(HAZARD), "outlineWidth": 0.03, "sortingOrder": 2},
                {"type": "LineRenderer", "positions": [], "width": 0.05, "startColor": list(HAZARD),
                 "endColor": list(HAZARD), "glow": 1.2, "sortingOrder": 3}]},
            blade()]}


def circular_saw():
    return {"name": "movingCircularSaw", "components": [
        {"type": "movingCircularSaw", "speed": 1, "rayon": 2.2, "pointsnum": 120, "scie": "scie", "line": "Circle",
         "edgeSensibility": 1}],
        "children": [
            {"name": "Circle", "components": [
                {"type": "LineRenderer", "positions": [], "width": 0.07, "startColor": list(HAZARD),
                 "endColor": list(HAZARD), "glow": 1.2, "sortingOrder": 3}]},
            {"name": "Hub", "components": [
                {"type": "SpriteRenderer", "sprite": "circle", "size": [0.5, 0.5], "color": RAIL,
                 "outline": list(HAZARD), "outlineWidth": 0.05, "sortingOrder": 3}]},
            blade()]}


def rotating_bar(length=6.0, thick=0.6):
    """A toothed bar turning about its middle (RotatingPlat: stepping by default)."""
    pts = toothed_rect(length, thick)
    e = TOOTH_H * 0.4
    return {"name": "RotatingPlat", "components": [
        kinematic(),
        {"type": "RotatingPlat", "angle": 90, "speed": 0.12, "waitTime": 0.7, "edgeSensibility": 1}],
        "children": [
            {"name": "squarekilling", "tag": "Death", "components": [
                {"type": "SpriteRenderer", "points": pts, "color": list(HAZARD), "outline": list(HAZARD_EDGE),
                 "outlineWidth": 0.05, "sortingOrder": 4},
                {"type": "BoxCollider2D", "isTrigger": True, "size": [r3(length + 2 * e), r3(thick + 2 * e)]}],
             "children": [{"name": "Core", "position": [0, 0, -0.01], "components": [
                 {"type": "SpriteRenderer", "sprite": "square", "size": [r3(length - 0.5), r3(thick * 0.45)],
                  "color": CORE, "sortingOrder": 5}]}]},
            {"name": "Hub", "position": [0, 0, -0.02], "components": [
                {"type": "SpriteRenderer", "sprite": "circle", "size": [0.42, 0.42], "color": RAIL,
                 "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "sortingOrder": 6}]}]}


def killing_block(name, w, h, extra=()):
    e = TOOTH_H * 0.4
    return {"name": name, "tag": "Death", "components": [
        kinematic(),
        {"type": "SpriteRenderer", "points": toothed_rect(w, h), "color": list(HAZARD),
         "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "sortingOrder": 4},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [r3(w + 2 * e), r3(h + 2 * e)]}] + list(extra),
        "children": [{"name": "Core", "position": [0, 0, -0.01], "components": [
            {"type": "SpriteRenderer", "sprite": "square", "size": [r3(w * 0.55), r3(h * 0.55)], "color": CORE,
             "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 5}]}]}


def shuttle_block():
    """A toothed block going between where it starts and the Target marker (cubeDisplace)."""
    return {"name": "cubeDisplace", "components": [
        {"type": "cubeDisplace", "toMove": "squarekilling", "target": "Target", "speed": 0.08, "steps": 50,
         "waittime1": 0.8, "waittime2": 0.8, "delay": 0}],
        "children": [
            # The far end, shown as a faint copy of the block, and the way between (a level moving Target moves
            # the Guide's far point with it).
            {"name": "Target", "position": [0, 4], "components": [
                {"type": "SpriteRenderer", "sprite": "square", "size": [1.6, 1.6], "color": [1, 0.2, 0.3, 0.1],
                 "outline": [1, 0.2, 0.3, 0.5], "outlineWidth": 0.05, "sortingOrder": 1}]},
            {"name": "Guide", "components": [
                {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 4, 0]], "useWorldSpace": False, "width": 0.3,
                 "startColor": [1, 0.2, 0.3, 0.12], "endColor": [1, 0.2, 0.3, 0.12], "sortingOrder": 1}]},
            killing_block("squarekilling", 1.6, 1.6)]}


def floating_block():
    return killing_block("squarekillingFloat", 1.8, 1.8, [
        {"type": "floating", "Mspeed": 1, "Rspeed": 1, "Mintensity": 1.2, "Rintensity": 30, "edgeSensibility": 1}])


def loose_rock():
    """A rock a player shot knocks away (rdmRotationOnStart): solid, not deadly."""
    n = 9
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 0.55 + 0.12 * math.sin(3.7 * i)
        pts.append([r3(math.cos(a) * r), r3(math.sin(a) * r)])
    hull = [[r3(math.cos(2 * math.pi * i / 8) * 0.5), r3(math.sin(2 * math.pi * i / 8) * 0.5)] for i in range(8)]
    return {"name": "rock", "components": [
        {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 1, "gravityScale": 0, "linearDrag": 0.2,
         "angularDrag": 0.5},
        {"type": "PolygonCollider2D", "points": hull},
        {"type": "SpriteRenderer", "points": pts, "color": [0.32, 0.3, 0.42, 1], "outline": [0.75, 0.72, 0.9, 1],
         "outlineWidth": 0.04, "sortingOrder": 4},
        {"type": "rdmRotationOnStart"}],
        "children": [{"name": "Mark", "position": [0.12, 0.1, -0.01], "components": [
            {"type": "SpriteRenderer", "sprite": "circle", "size": [0.22, 0.16], "color": [0.2, 0.19, 0.28, 1],
             "sortingOrder": 5}]}]}


def breaking_wall(w=1.0, h=4.0, cols=2, rows=5):
    """A glassy wall that blocks the way (solid) until a player shot shatters it."""
    glass = [0.45, 0.8, 1.0, 0.55]
    edge = list(SAFE)
    cracks = [[-0.3, 1.6, 0], [0.1, 0.6, 0], [-0.2, -0.3, 0], [0.25, -1.2, 0], [0, -1.8, 0]]
    pieces = []
    pw, ph = w / cols, h / rows
    for j in range(rows):
        for i in range(cols):
            x = -w / 2 + pw * (i + 0.5)
            y = -h / 2 + ph * (j + 0.5)
            jag = [[-pw / 2, -ph / 2], [pw / 2, -ph / 2 + 0.08], [pw / 2 - 0.06, ph / 2], [-pw / 2 + 0.05, ph / 2 - 0.1]]
            pieces.append({"name": f"Piece{j * cols + i}", "position": [r3(x), r3(y)], "components": [
                {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 0.2, "gravityScale": 0, "linearDrag": 0.3,
                 "angularDrag": 0.5},
                {"type": "SpriteRenderer", "points": [[r3(a), r3(b)] for a, b in jag], "color": glass,
                 "outline": edge, "outlineWidth": 0.03, "sortingOrder": 4}]})
    shards = {"type": "ParticleSystem", "looping": False, "duration": 1, "playOnAwake": True, "emissionRate": 0,
              "maxParticles": 80, "bursts": [{"time": 0, "count": 50}], "startLifetime": [0.3, 0.8],
              "startSpeed": [2, 7], "startSize": [0.05, 0.12], "sizeOverLife": [1, 0], "startColor": "#aef4ffff",
              "endColor": "#4d7cff00", "shape": "circle", "radius": 0.6, "drag": 1.5, "space": "world",
              "look": "streak", "sortingOrder": 20}
    return {"name": "breakingWall", "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [r3(w + 0.4), h]},
        {"type": "breakingWall", "expObj": "Pieces"}],
        "children": [
            {"name": "Wall", "components": [
                {"type": "SpriteRenderer", "sprite": "square", "size": [w, h], "color": glass, "outline": edge,
                 "outlineWidth": 0.05, "glow": 0.2, "sortingOrder": 4},
                {"type": "BoxCollider2D", "size": [w, h]},
                {"type": "LineRenderer", "positions": cracks, "useWorldSpace": False, "width": 0.04,
                 "startColor": [1, 1, 1, 0.8], "endColor": [1, 1, 1, 0.8], "sortingOrder": 5}]},
            {"name": "Pieces", "active": False, "components": [
                shards,
                {"type": "AudioSource", "clip": "explosion", "volume": 0.8, "playOnAwake": True}],
             "children": pieces}]}


def write(name, obj):
    out = os.path.join(ASSETS, "templates", f"{name}.json")
    with open(out, "w") as f:
        json.dump({"object": obj}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


def main():
    for name, obj in (("sawTrack", moving_saw()), ("sawCircle", circular_saw()), ("rotatingBar", rotating_bar()),
                      ("shuttleBlock", shuttle_block()), ("floatingBlock", floating_block()),
                      ("looseRock", loose_rock()), ("breakableWall", breaking_wall())):
        write(name, obj)


if __name__ == "__main__":
    main()
