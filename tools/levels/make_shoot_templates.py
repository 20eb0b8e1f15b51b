#!/usr/bin/env python3
"""Writes the templates of the hazards that shoot and explode (assets/templates/): turrets and their bullets, the
salvo launcher, the turret carriage, the shoot-enabling gate, missiles and their launcher, mines, lasers and switches,
and their effects. Deadly parts are hot red and toothed; enemy shots are hot yellow so they show on every background
and never pass for the craft's cyan shots. Run it after changing a look or a tuning value here."""
import json
import os

from levelkit import ASSETS, HAZARD, HAZARD_EDGE

RED = "#ff3355"
HOT = "#ffd23a"      # enemy shots
WHITE = "#ffffff"
DARK = [0.3, 0.02, 0.07, 1]


def write(name, obj, comment):
    out = os.path.join(ASSETS, "templates", f"{name}.json")
    with open(out, "w") as f:
        json.dump({"comment": comment, "object": obj}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


def burst(count, life, speed, size, c0, c1, order=20, radius=0.1, look="streak", drag=1.5, duration=1.0, maxp=None):
    return {"type": "ParticleSystem", "looping": False, "duration": duration, "playOnAwake": True, "emissionRate": 0,
            "maxParticles": maxp or count * 2, "bursts": [{"time": 0, "count": count}], "startLifetime": life,
            "startSpeed": speed, "startSize": size, "sizeOverLife": [1, 0], "startColor": c0, "endColor": c1,
            "shape": "circle", "radius": radius, "drag": drag, "space": "world", "look": look, "sortingOrder": order}


def flash(size, c0, c1, life=0.3, order=19):
    return {"name": "Flash", "components": [{
        "type": "ParticleSystem", "looping": False, "duration": 0.5, "emissionRate": 0, "maxParticles": 2,
        "bursts": [{"time": 0, "count": 1}], "startLifetime": life, "startSpeed": 0, "startSize": size,
        "sizeOverLife": [0.6, 1.4], "startColor": c0, "endColor": c1, "shape": "point", "look": "glow",
        "space": "world", "sortingOrder": order}]}


def sprite(name, sprite_name=None, size=(1, 1), color=WHITE, outline=None, width=0.05, glow=0.0, order=5,
           points=None, position=None, rotation=None, active=True, tag=None, extra=()):
    c = {"type": "SpriteRenderer", "size": list(size), "color": color, "glow": glow, "sortingOrder": order,
         "outlineWidth": width}
    if sprite_name:
        c["sprite"] = sprite_name
    if points:
        c["points"] = points
    if outline:
        c["outline"] = outline
    o = {"name": name, "components": [c] + list(extra)}
    if position:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = rotation
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    return o


def effects():
    write("bulletHit", {"name": "bulletHit", "components": [
        burst(14, [0.15, 0.35], [2, 5], [0.04, 0.08], HOT + "ff", "#ff5a1f00", order=14),
        {"type": "destroyAfterTime", "t": 1}]},
        "Where an enemy bullet dies: a short spray of hot sparks.")
    write("turretHit", {"name": "turretHit", "components": [
        burst(20, [0.2, 0.4], [2, 6], [0.05, 0.09], "#9ff6ffff", "#ffffff00", order=21),
        {"type": "AudioSource", "clip": "collide", "volume": 0.6},
        {"type": "destroyAfterTime", "t": 1.5}], "children": [flash(1.2, "#ffffffcc", "#9ff6ff00", 0.2)]},
        "Where a player shot hit a turret: white-cyan sparks, a flash and a knock.")
    boom = lambda name, scale, comment: write(name, {"name": name, "components": [
        burst(int(60 * scale), [0.4, 0.9], [3 * scale, 9 * scale], [0.07, 0.16], "#ffd23aff", "#ff335500",
              radius=0.2, maxp=int(160 * scale)),
        {"type": "AudioSource", "clip": "explosion", "volume": 0.9},
        {"type": "destroyAfterTime", "t": 2.5}], "children": [
        flash(2.6 * scale, "#ff8a1fdd", "#ff335500", 0.4),
        {"name": "Smoke", "components": [burst(int(16 * scale), [0.6, 1.2], [0.5, 2], [0.3, 0.5], "#ff335566",
                                                "#2a0a1400", order=18, look="glow", drag=2)]}]}, comment)
    boom("turretDeath", 1.0, "A turret's end: a fireball of sparks and smoke, a flash and a bang.")
    boom("missileExplosion", 0.8, "A missile going off: a fireball of sparks and smoke, a flash and a bang.")
    write("audioMine", {"name": "audioMine", "components": [
        {"type": "AudioSource", "clip": "audioMine", "volume": 1, "playOnAwake": False},
        {"type": "destroyAfterTime", "t": 3}]},
        "The mine's bang, copied where a mine goes off and played by it; it removes itself once heard.")


def bullet():
    bolt = [[0.34, 0], [-0.06, 0.11], [-0.22, 0.09], [-0.3, 0], [-0.22, -0.09], [-0.06, -0.11]]  # nose first
    write("bulletEnemy", {"name": "bulletEnemy", "tag": "Death", "components": [
        {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 0.1, "gravityScale": 0, "linearDrag": 0,
         "freezeRotation": True, "continuous": True},
        # The small solid disc meets walls and bubbles; the wider deadly disc reaches the craft first, so a hit always
        # kills. Enemy shots share a group so they never push one another.
        {"type": "CircleCollider2D", "radius": 0.1, "group": -1},
        {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": True, "group": -1},
        {"type": "BulletScript", "psdeath": "bulletHit"},
        {"type": "AudioSource", "clip": "shoot", "volume": 0.35},
        {"type": "destroyAfterTime", "t": 8}], "children": [
        # Drawn under walls and hazards: a shot emerges from its barrel and sinks into the walls it crosses.
        sprite("Look", points=bolt, color=HOT, outline=WHITE, width=0.04, glow=1.3, order=1, extra=[
            {"type": "ParticleSystem", "looping": True, "emissionRate": 24, "maxParticles": 12,
             "startLifetime": 0.18, "startSpeed": 0, "startSize": [0.1, 0.16], "sizeOverLife": [1, 0],
             "startColor": "#ffd23aaa", "endColor": "#ff5a1f00", "shape": "point", "space": "world",
             "look": "glow", "sortingOrder": 0}]),
        {"name": "Flash", "components": [
            {"type": "ParticleSystem", "looping": False, "duration": 0.3, "emissionRate": 0, "maxParticles": 12,
             "bursts": [{"time": 0, "count": 1}], "startLifetime": 0.12, "startSpeed": 0, "startSize": 1.3,
             "sizeOverLife": [1, 0.4], "startColor": "#fff2a0ee", "endColor": "#ff8a1f00", "shape": "point",
             "space": "world", "look": "glow", "sortingOrder": 12}]}]},
        "An enemy bullet (turrets, salvo launchers): its first child is its look, turned along the flight; the name "
        "holds \"bulletEnemy\" for the shield. It flashes and sounds where it is fired.")


def turret():
    barrel = sprite("Barrel", "square", (0.78, 0.24), RED, WHITE, 0.04, 0.4, 6, position=(0.42, 0))
    body = sprite("Body", "saw", (1.05, 1.05), list(HAZARD), list(HAZARD_EDGE), 0.04, 0.5, 7)
    core = sprite("Core", "circle", (0.5, 0.5), DARK, list(HAZARD_EDGE), 0.05, 0, 8)
    eye = sprite("Eye", "circle", (0.16, 0.16), HOT, None, 0, 1.5, 9, position=(0.1, 0))
    obj = {"name": "turret", "tag": "Death", "components": [
        {"type": "tourelleScript", "health": 3, "zoneAttack": 14, "bulletExplosion": "turretHit",
         "deathps": "turretDeath", "bullet": "bulletEnemy", "speed": 32, "goalGo": "Aim", "shootCooldown": 0.5,
         "alea": 0.06, "shotType": 0},
        # Only the craft's shots wear it down: in the enemy shots' group, its own shots leave it unseen.
        {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True, "group": -1}],
        "children": [barrel, body, core, eye, {"name": "Aim", "position": [3, 0]}]}
    write("turret", obj, "A turret: a toothed red body whose barrel turns toward the craft; it aims at its child "
          "\"Aim\" (ahead of the barrel) unless the scene points goalGo elsewhere. Three player shots destroy it. "
          "Set \"shotType\":1 for triple shots.")


def salvo():
    muzzles = []
    for k, a in enumerate((-35, 0, 35)):
        muzzles.append({"name": f"Muzzle{k}", "position": [0.35, 0], "rotation": a, "children": [
            sprite("Tube", "square", (0.6, 0.2), RED, WHITE, 0.04, 0.3, 8, position=(0.3, 0)),
            {"name": "Dir", "position": [1, 0]}]})
    body = sprite("Body", "roundedSquare", (0.9, 1.3), list(HAZARD), list(HAZARD_EDGE), 0.05, 0.5, 7)
    core = sprite("Core", "square", (0.45, 0.8), DARK, list(HAZARD_EDGE), 0.04, 0, 8)
    lights = [sprite(f"Light{k}", "circle", (0.14, 0.14), HOT, None, 0, 1.5, 9, position=(0.05, y))
              for k, y in enumerate((-0.25, 0, 0.25))]
    obj = {"name": "salvo", "tag": "Death", "components": [
        {"type": "salve", "zoneAttack": 14, "bullet": "bulletEnemy", "points": ["Muzzle0", "Muzzle1", "Muzzle2"],
         "speed": 30, "shootCooldown": 1.2},
        {"type": "BoxCollider2D", "size": [0.9, 1.3], "isTrigger": True}],
        "children": muzzles + [body, core] + lights}
    write("salvo", obj, "A salvo launcher: three fixed tubes fanning along +x fire together while the craft is in "
          "range. Turn the whole launcher to aim the fan; each tube's second child marks its direction.")


def carriage():
    obj = {"name": "movingTurret", "components": [
        {"type": "movingTurret", "longueur": 10, "fond": "Rail", "movingTurretGo": "Carriage"},
        {"type": "BoxCollider2D", "size": [1, 9], "offset": [-8, 0], "isTrigger": True}],
        "children": [
            sprite("Rail", "square", (1 / 3.120687, 0.16), [0.5, 0.12, 0.2, 1], list(HAZARD), 0.03, 0.2, 3,
                   position=(5, -0.62)),
            {"name": "Carriage", "components": [
                {"type": "Rigidbody2D", "bodyType": "kinematic", "gravityScale": 0, "freezeRotation": True}],
             "children": [
                 sprite("Sled", "roundedSquare", (1.3, 0.36), [0.35, 0.06, 0.12, 1], list(HAZARD_EDGE), 0.04, 0.3,
                        4, position=(0, -0.62)),
                 {"template": "turret", "name": "turret"}]}]}
    obj["children"][0]["scale"] = [3.120687 * 10, 1, 1]
    write("movingTurret", obj, "A turret on a carriage: once the craft enters the root's trigger (a gate set back to "
          "the left) the carriage runs right along its rail at the craft's horizontal speed, at most longueur. "
          "Level scripts set the trigger, longueur and the rail's scale (heightMult x longueur) and position.")


def shoot_gate():
    obj = {"name": "shootEnabler", "components": [
        {"type": "triggerActivateShoot"},
        {"type": "BoxCollider2D", "size": [1, 9], "isTrigger": True}],
        "children": [
            {"name": "Line", "components": [
                {"type": "LineRenderer", "positions": [[0, -4.5, 0], [0, 4.5, 0]], "useWorldSpace": False,
                 "width": 0.07, "startColor": [1, 0.85, 0.25, 0.9], "endColor": [1, 0.85, 0.25, 0.9], "glow": 2,
                 "sortingOrder": 2}]},
            sprite("Sight", "ring", (1.1, 1.1), [1, 0.85, 0.25, 1], None, 0, 0.8, 4),
            sprite("CrossH", "square", (1.3, 0.07), [1, 0.85, 0.25, 1], None, 0, 0.5, 4),
            sprite("CrossV", "square", (0.07, 1.3), [1, 0.85, 0.25, 1], None, 0, 0.5, 4)]}
    write("shootEnabler", obj, "The gate that arms the craft: flying through it lets the craft shoot (tap the right "
          "of the screen). Level scripts set the collider and line to the tunnel's height.")


def missiles():
    write("missile", {"name": "missile", "tag": "Death", "components": [
        {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 0.3, "gravityScale": 0, "freezeRotation": True},
        # The deadly disc is wider than the solid one, so reaching the craft always kills it.
        {"type": "CircleCollider2D", "radius": 0.16},
        {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
        {"type": "missileScript", "expps": "missileExplosion", "speed": 6.5},
        {"type": "AudioSource", "clip": "laser", "volume": 0.5}],
        "children": [
            sprite("Look", "shape/missile", (0.95, 0.95), WHITE, None, 0, 0.4, 9),
            {"name": "Trail", "position": [-0.45, 0], "rotation": 180, "components": [
                {"type": "ParticleSystem", "looping": True, "emissionRate": 70, "maxParticles": 60,
                 "startLifetime": [0.3, 0.5], "startSpeed": [0.6, 1.4], "startSize": [0.12, 0.22],
                 "sizeOverLife": [1, 0.2], "startColor": "#ffb03aee", "endColor": "#ff335500", "shape": "cone",
                 "angle": 12, "space": "world", "look": "glow", "sortingOrder": 8}]}]},
        "A homing missile: nose along +x, a fiery trail behind; its name holds \"missile\" for the shield.")
    write("missileLauncher", {"name": "missileLauncher", "components": [
        {"type": "shootMissile", "missile": "missile"},
        {"type": "BoxCollider2D", "size": [0.6, 9], "offset": [-6, 0], "isTrigger": True}],
        "children": [
            sprite("Silo", "roundedSquare", (1.2, 0.9), list(HAZARD), list(HAZARD_EDGE), 0.05, 0.4, 5),
            sprite("Hatch", "square", (0.7, 0.45), DARK, list(HAZARD_EDGE), 0.04, 0, 6),
            sprite("Warhead", "shape/missile", (0.75, 0.75), WHITE, None, 0, 0.3, 7),
            {"name": "Line", "position": [-6, 0], "components": [
                {"type": "LineRenderer", "positions": [[0, -4.5, 0], [0, 4.5, 0]], "useWorldSpace": False,
                 "width": 0.04, "startColor": [1, 0.3, 0.3, 0.35], "endColor": [1, 0.3, 0.3, 0.35], "glow": 1,
                 "sortingOrder": 1}]}]},
        "A missile launcher: every time the craft crosses its trigger line (set back to the left, shown as a faint "
        "red line) it launches one homing missile from the silo.")


def mine():
    blink = [[0, 1], [0.03, 0.1], [0.06, 1], [0.09, 0.1], [0.12, 1]]
    clips = [
        {"name": "idle", "length": 1.2, "loop": True, "curves": [
            {"path": "Core", "property": "alpha", "keys": [[0, 0.25], [0.6, 1], [1.2, 0.25]]}]},
        {"name": "explode", "length": 5.15, "curves": [
            {"path": "Core", "property": "alpha", "step": True, "keys": blink + [[0.15, 0], [5.0, 1]]},
            {"path": "Core", "property": "scale", "keys": [[0, 1], [0.15, 2.2], [0.16, 1]]},
            {"path": "Body", "property": "active", "step": True, "keys": [[0, 1], [0.15, 0], [5.0, 1]]},
            {"path": "Blast", "property": "active", "step": True, "keys": [[0, 0], [0.15, 1], [0.5, 0]]},
            {"path": "Blast", "property": "scale", "keys": [[0.15, 0.5], [0.3, 1.1], [0.5, 1.2]]},
            {"path": "Blast", "property": "alpha", "keys": [[0.15, 1], [0.5, 0]]},
            {"path": "Ring", "property": "alpha", "keys": [[0, 0.3], [0.15, 0], [5.0, 0], [5.15, 0.3]]}]}]
    obj = {"name": "mine", "components": [
        {"type": "Animator", "defaultState": "armed", "clips": clips,
         "states": [{"name": "armed", "clip": "idle"}, {"name": "exp", "clip": "explode"}],
         "transitions": [{"from": "*", "to": "exp", "trigger": "exp"}, {"from": "exp", "to": "armed", "exitTime": 1}]}],
        "children": [
            {"name": "sensor", "components": [
                {"type": "mineScript", "ps": "Sparks"},
                {"type": "CircleCollider2D", "radius": 1.4, "isTrigger": True}]},
            sprite("Ring", "ring", (2.8, 2.8), [1, 0.2, 0.3, 0.3], None, 0, 0, 2),
            sprite("Body", "shape/mine", (1.0, 1.0), WHITE, None, 0, 0.3, 6, tag="Death",
                   extra=[{"type": "CircleCollider2D", "radius": 0.42, "isTrigger": True}]),
            sprite("Core", "glow", (0.55, 0.55), [1, 0.9, 0.9, 1], None, 0, 0, 7),
            # The blast reads as deadly: a toothed fireball as wide as its deadly disc.
            sprite("Blast", "saw", (4.0, 4.0), [1, 0.5, 0.12, 0.9], [1, 0.9, 0.6, 1], 0.06, 0.8, 15, active=False,
                   tag="Death",
                   extra=[{"type": "CircleCollider2D", "radius": 2.0, "isTrigger": True}]),
            {"name": "Sparks", "components": [
                dict(burst(70, [0.35, 0.8], [4, 11], [0.06, 0.14], "#ffd23aff", "#ff335500", order=16, radius=0.3),
                     playOnAwake=False)]}]}
    write("mine", obj, "A mine: the craft or a player shot in its sensor ring makes it blink, then blow up 0.15 s "
          "later (a deadly blast for 0.35 s, sparks and a bang); 5 s on it is back and armed. Its deadly parts are "
          "direct children of the object named \"mine\" (the shield rule).")


def laser():
    obj = {"name": "laserMount", "components": [], "children": [
        sprite("Mount", "roundedSquare", (0.9, 0.5), list(HAZARD), list(HAZARD_EDGE), 0.05, 0.3, 5,
               position=(0, -0.15)),
        {"name": "laser", "components": [
            {"type": "laserScript", "zoneAttack": 12, "speed": 1.6},
            {"type": "laserBeam", "maxLength": 30, "width": 0.16, "line": "laser/Line", "kill": "laser/Beam",
             "spark": "laser/Spark"},
            {"type": "SpriteRenderer", "sprite": "circle", "size": [0.42, 0.42], "color": RED, "outline": WHITE,
             "outlineWidth": 0.05, "glow": 1.2, "sortingOrder": 7},
            {"type": "AudioSource", "clip": "laser", "volume": 0.25, "loop": True}],
         "children": [
             {"name": "Line", "components": [
                 {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 1, 0]], "width": 0.12,
                  "startColor": [1, 0.85, 0.9, 1], "endColor": [1, 0.3, 0.45, 1], "color": [1, 0.25, 0.4, 1],
                  "glow": 2.2, "sortingOrder": 6}]},
             # The beam's killing box is in the enemy shots' group: shots cross it unseen (it means nothing to
             # them), so Box2D does not test every shot under a long beam's bounds every step.
             {"name": "Beam", "tag": "Death", "components": [
                 {"type": "BoxCollider2D", "size": [0.16, 1], "offset": [0, 0.5], "isTrigger": True, "group": -1}]},
             {"name": "Spark", "components": [
                 {"type": "SpriteRenderer", "sprite": "glow", "size": [0.9, 0.9], "color": [1, 0.4, 0.5, 0.9],
                  "sortingOrder": 7},
                 {"type": "ParticleSystem", "looping": True, "emissionRate": 30, "maxParticles": 30,
                  "startLifetime": [0.15, 0.3], "startSpeed": [1.5, 3.5], "startSize": [0.04, 0.07],
                  "sizeOverLife": [1, 0], "startColor": "#ffd0d8ff", "endColor": "#ff335500", "shape": "circle",
                  "space": "world", "look": "streak", "sortingOrder": 8}]}]}]}
    write("laser", obj, "A laser: the mount's rotation is the rest direction (the beam points along local up); the "
          "beam turns toward the craft within zoneAttack and is drawn, and kills, up to the first wall it meets.")


def switch():
    obj = {"name": "switch", "children": [
        {"name": "Red", "children": [
            sprite("Plate", "roundedSquare", (0.9, 0.9), [0.35, 0.04, 0.1, 1], list(HAZARD_EDGE), 0.05, 0.2, 5),
            sprite("Button", "circle", (0.5, 0.5), RED, WHITE, 0.05, 1.0, 6),
            {"name": "Hit", "components": [
                {"type": "interrupteur", "ps": "Burst", "green": "Green"},
                {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True}]}]},
        {"name": "Green", "active": False, "components": [
            {"type": "AudioSource", "clip": "item", "volume": 0.8}], "children": [
            sprite("Plate", "roundedSquare", (0.9, 0.9), [0.04, 0.25, 0.12, 1], [0.6, 1, 0.7, 1], 0.05, 0.2, 5),
            sprite("Button", "circle", (0.5, 0.5), [0.35, 1, 0.55, 1], WHITE, 0.05, 1.0, 6)]},
        {"name": "Burst", "components": [
            dict(burst(40, [0.3, 0.7], [2, 6], [0.05, 0.1], "#7cff3aff", "#ffffff00", order=21), playOnAwake=False)]}]}
    write("switch", obj, "A switch: a player shot on the red button turns its laser off for good (set "
          "\"overrides\":{\"Red/Hit\":{\"interrupteur\":{\"laser\":PATH}}}); it turns green with a burst and a chime.")


if __name__ == "__main__":
    effects()
    bullet()
    turret()
    salvo()
    carriage()
    shoot_gate()
    missiles()
    mine()
    laser()
    switch()
