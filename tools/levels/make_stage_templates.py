#!/usr/bin/env python3
"""Writes the staging hazards' templates into assets/templates/: the pulsing blob, the deadly asteroids (still and
drifting), the two wall pieces of generated walls (a plain block and the deadly "squarekilling" block) and the
strike a delayed spawner drops. Run from anywhere; the files are rewritten whole."""
import json
import os

from levelkit import ASSETS, HAZARD, HAZARD_EDGE

DARK_RED = [0.35, 0.02, 0.08, 1]


def write(name, obj):
    out = os.path.join(ASSETS, "templates", f"{name}.json")
    with open(out, "w") as f:
        json.dump({"object": obj}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


def sprite(name, sprite, size, color, order, **extra):
    c = {"type": "SpriteRenderer", "sprite": sprite, "size": list(size), "color": list(color), "sortingOrder": order}
    c.update(extra)
    return {"name": name, "components": [c]}


def spin(path, deg_per_s):
    """An endless turn of the child at `path` (an Animator clip on the rotation)."""
    length = 360 / abs(deg_per_s)
    return {"type": "Animator", "defaultState": "spin",
            "clips": [{"name": "spin", "length": length, "loop": True,
                       "curves": [{"path": path, "property": "rotation",
                                   "keys": [[0, 0], [length, 360 if deg_per_s > 0 else -360]]}]}],
            "states": [{"name": "spin", "clip": "spin"}]}


def blob():
    """A jelly bubble: not deadly (it pushes), so safe colours, round and glossy; the whole object pulses."""
    body = [0.25, 0.95, 0.75, 1]
    return {"name": "blob", "scale": 0.8, "components": [
        {"type": "CircleCollider2D", "radius": 0.5, "friction": 0, "bounciness": 0.6},
        {"type": "blobScript", "FromTo": [1, 2], "speed": 1.6, "min": 0.8, "max": 1.5, "edgeSensibility": 0.02,
         "force": 350}],
        "children": [
            sprite("Halo", "glow", (2.0, 2.0), [0.2, 1, 0.75, 0.6], 3),
            sprite("Body", "circle", (1, 1), [0.05, 0.45, 0.38, 0.95], 4, outline=body, outlineWidth=0.05),
            dict(sprite("Core", "circle", (0.7, 0.7), [0.1, 0.7, 0.55, 0.9], 5), position=[0.04, -0.05]),
            dict(sprite("Shine", "circle", (0.34, 0.2), [1, 1, 1, 0.7], 6), position=[-0.14, 0.24],
                 rotation=25),
            dict(sprite("Spark", "circle", (0.08, 0.08), [1, 1, 1, 0.95], 7), position=[0.2, 0.12]),
        ]}


def asteroid(drift=False, fall=0):
    """A deadly rock: the whole rock is a "Death" trigger; child 1 carries the look an asteroid field varies. A
    drifting rock also carries, on child 0, the small "Asteroid" trigger wrap zones look for; a still one does
    without (it never meets a wrap zone, and a collider less per rock keeps big fields cheap).
    The look stays under 96 pixels on screen at the level zoom, where the renderer keeps turned copies cached.
    fall (+1 falls, -1 rises): a stream's rock, carried by the world's gravity against a strong drag, so it is at its
    steady 3.5 units a second within a second or two and moves at one speed a pilot can read; no push zone is needed,
    and nothing pushes the craft."""
    comps = [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.34}]
    core = {"name": "Core", "tag": "Asteroid"}
    if drift:
        # Drifting rocks tumble; still ones keep the random turn their field gives them (a thousand animators would
        # cost a big field a fifth of its headless speed).
        comps.append(spin("Look", 40))
        # Moves as it is pushed (by a push zone) and keeps going; drag caps the speed.
        comps.insert(0, {"type": "Rigidbody2D", "bodyType": "dynamic", "gravityScale": 0.45 * fall if fall else 0,
                         "linearDrag": 1.25 if fall else 0.25, "freezeRotation": True})
        core["components"] = [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.12}]
    return {"name": "asteroid", "tag": "Death", "components": comps, "children": [
        core, sprite("Look", "shape/rock1", (0.8, 0.8), [1, 1, 1, 1], 4)]}


def wall_block():
    """The ordinary piece of a generated wall: a solid cool block (scaled by the wall to its height). Every part has
    an outline: outlined shapes are drawn live, which for a stretched piece is cheaper than a stretched cached
    texture."""
    return {"name": "wallBlock", "components": [
        {"type": "BoxCollider2D", "size": [1, 1], "friction": 0.2},
        {"type": "SpriteRenderer", "sprite": "square", "size": [1, 1], "color": [0.09, 0.1, 0.24, 1],
         "outline": [0.35, 0.55, 1, 1], "outlineWidth": 0.04, "sortingOrder": 3}],
        "children": [sprite("Inner", "square", (0.4, 0.86), [0.16, 0.2, 0.42, 1], 4, outline=[0.16, 0.2, 0.42, 1],
                            outlineWidth=0.01)]}


def kill_block():
    """The deadly piece: hot red with a bright rim and a toothed crown, tagged "Death" and named "squarekilling" (a
    shield of any level breaks it). Outlined everywhere, as the plain block, so it is drawn live."""
    teeth = []
    n = 3
    for i in range(n):
        x0 = -0.5 + i / n
        teeth += [[round(x0, 3), 0.5], [round(x0 + 0.5 / n, 3), 0.74]]
    teeth += [[0.5, 0.5]]
    crown = [[-0.5, 0.44]] + teeth + [[0.5, 0.44]]
    return {"name": "squarekilling", "tag": "Death", "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1, 1.1], "offset": [0, 0.05]},
        {"type": "SpriteRenderer", "sprite": "square", "size": [1, 1], "color": list(HAZARD),
         "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "sortingOrder": 4}],
        "children": [
            {"name": "Crown", "components": [
                {"type": "SpriteRenderer", "points": crown, "color": list(HAZARD), "outline": list(HAZARD_EDGE),
                 "outlineWidth": 0.04, "sortingOrder": 5}]},
            sprite("Core", "square", (0.4, 0.8), DARK_RED, 6, outline=DARK_RED, outlineWidth=0.01),
        ]}


def strike():
    """What a delayed spawner drops where the craft is: a red target ring that closes for 0.45 s, then a blast that
    kills for 0.35 s, close enough behind a craft at speed to be seen. Keep moving and it misses."""
    warn, blast = 0.45, 0.35
    return {"name": "strike", "components": [
        {"type": "destroyAfterTime", "t": warn + blast + 0.3},
        {"type": "AudioSource", "clip": "click", "volume": 0.8, "playOnAwake": True},
        {"type": "Animator", "defaultState": "strike",
         "clips": [{"name": "strike", "length": warn + blast, "loop": False, "curves": [
             {"path": "Warn", "property": "scale", "keys": [[0, 2.2], [warn, 0.9]]},
             {"path": "Warn", "property": "alpha", "keys": [[0, 0.3], [warn, 1]]},
             {"path": "Warn", "property": "active", "keys": [[0, 1], [warn, 0]]},
             {"path": "Blast", "property": "active", "keys": [[0, 0], [warn, 1], [warn + blast, 0]]},
             {"path": "Blast", "property": "scale", "keys": [[warn, 0.6], [warn + 0.1, 1.1], [warn + blast, 1.0]]}]}],
         "states": [{"name": "strike", "clip": "strike"}]}],
        "children": [
            sprite("Warn", "ring", (1.6, 1.6), [1, 0.2, 0.3, 1], 6, glow=0.4),
            {"name": "Blast", "tag": "Death", "active": False, "components": [
                {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.75},
                {"type": "AudioSource", "clip": "explosion", "volume": 0.8, "playOnAwake": True},
                {"type": "SpriteRenderer", "sprite": "saw", "size": [1.8, 1.8], "color": list(HAZARD),
                 "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "glow": 0.6, "sortingOrder": 7},
                {"type": "ParticleSystem", "looping": False, "duration": 0.5, "emissionRate": 0, "maxParticles": 40,
                 "bursts": [{"time": 0, "count": 30}], "startLifetime": [0.2, 0.45], "startSpeed": [3, 7],
                 "startSize": [0.06, 0.12], "sizeOverLife": [1, 0], "startColor": "#ff3355ff",
                 "endColor": "#ff8a1f00", "shape": "circle", "radius": 0.2, "look": "streak", "sortingOrder": 8}]},
        ]}


if __name__ == "__main__":
    write("blob", blob())
    write("asteroid", asteroid())
    write("asteroidDrift", asteroid(drift=True))
    write("asteroidFall", asteroid(drift=True, fall=1))
    write("asteroidRise", asteroid(drift=True, fall=-1))
    write("wallBlock", wall_block())
    write("squarekilling", kill_block())
    write("strike", strike())
