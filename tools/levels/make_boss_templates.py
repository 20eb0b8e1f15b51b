#!/usr/bin/env python3
"""Writes the boss templates (assets/templates/): the boss with its two rings, damage flashes, burst and eight
attacks; its health bar; the bubble; the fire wall; and their effects. Run it after changing a look, an attack or a
tuning value here.

The boss's craft column: the attacks are laid out for a craft hovering 9 units left of the boss (a "Wind" zone with
xygrave (0, 0) holds it there; the boss's death sends it right again) in a lane from y = -6.5 to 6.5 around the boss.
Every attack leaves a gap a craft steering up and down can keep to; its child "Gap", active only while the attack
runs, marks where that gap is at the craft's column (the proof bot flies there; players read it from the pattern).

Attacks, by the health band that unlocks them (above 75 %: 0-2; above 50 %: 0-4; above 30 %: 2-5; above 15 %: 0-5;
below: all):
  0 Sweep    a toothed blade sweeps down from the ceiling to just above the middle and back: stay low
  1 Rings    two rings of saws burst outward, each with a hole toward the craft
  2 Walls    ceiling and floor close in to a corridor around the middle, then part
  3 Fan      four laser beams fan out from the boss and swing 10 degrees up and down: ride the middle gap
  4 Salvo    three salvos of homing shots: they turn after the craft for a second, then fly straight: keep moving
  5 Spiral   two curved arms of saws spin one and a half turns; a ring-shaped hole at the craft's distance
  6 Zigzag   a corridor between two long blades weaves up and down: follow it
  7 Barrage  three columns of saws rush left, each with a gap at another height
"""
import json
import math
import os

from levelkit import ASSETS, HAZARD, HAZARD_EDGE

RED = list(HAZARD)
EDGE = list(HAZARD_EDGE)
DARK = [0.3, 0.02, 0.07, 1]
HOT = "#ffd23a"
COLUMN = -9.0   # the craft's column, from the boss
LANE = 6.5      # half the lane's height


def write(name, obj, comment):
    out = os.path.join(ASSETS, "templates", f"{name}.json")
    with open(out, "w") as f:
        json.dump({"comment": comment, "object": obj}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


def r3(v):
    return round(v, 3)


def burst(count, life, speed, size, c0, c1, order=20, radius=0.1, look="streak", drag=1.5, play=True):
    return {"type": "ParticleSystem", "looping": False, "duration": 1.0, "playOnAwake": play, "emissionRate": 0,
            "maxParticles": count * 2, "bursts": [{"time": 0, "count": count}], "startLifetime": life,
            "startSpeed": speed, "startSize": size, "sizeOverLife": [1, 0], "startColor": c0, "endColor": c1,
            "shape": "circle", "radius": radius, "drag": drag, "space": "world", "look": look, "sortingOrder": order}


def spr(sprite, size, color, outline=None, width=0.05, glow=0.0, order=5):
    c = {"type": "SpriteRenderer", "sprite": sprite, "size": list(size), "color": color, "glow": glow,
         "sortingOrder": order, "outlineWidth": width}
    if outline:
        c["outline"] = outline
    return c


# --- deadly pieces the attacks move ----------------------------------------------------------------------------------

def saw(name, x, y, r=0.4):
    """A spinning-looking toothed disc that kills."""
    return {"name": name, "tag": "Death", "active": False, "position": [r3(x), r3(y)], "components": [
        spr("saw", (2.5 * r, 2.5 * r), RED, EDGE, 0.04, 0.7, 12),
        {"type": "CircleCollider2D", "radius": r, "isTrigger": True}],
        "children": [{"name": "Core", "components": [spr("circle", (0.9 * r, 0.9 * r), DARK, EDGE, 0.03, 0, 13)]}]}


def blade(name, x, y, length, thick=0.5, rotation=None):
    """A long bar with teeth along it (saw sprites), killing along its whole length; x, y is its centre."""
    teeth = []
    n = max(2, int(length / 1.1))
    for k in range(n):
        tx = -length / 2 + (k + 0.5) * length / n
        teeth.append({"name": f"T{k}", "position": [r3(tx), 0], "components": [
            spr("saw", (thick * 1.7, thick * 1.7), RED, EDGE, 0.03, 0.5, 11)]})
    o = {"name": name, "tag": "Death", "active": False, "position": [r3(x), r3(y)], "components": [
        spr("square", (length, thick * 0.7), [0.55, 0.03, 0.12, 1], EDGE, 0.04, 0.8, 12),
        {"type": "BoxCollider2D", "size": [length, thick], "isTrigger": True}], "children": teeth}
    if rotation is not None:
        o["rotation"] = rotation
    return o


def beam(name, angle, length=17.0):
    """A laser beam from the boss's centre along `angle`: faint while it warms up, deadly once its Kill child is on."""
    return {"name": name, "rotation": angle, "active": False, "children": [
        {"name": "Glow", "position": [length / 2, 0], "components": [
            spr("square", (length, 0.32), [1, 0.25, 0.4, 0.35], None, 0, 0, 10)]},
        {"name": "Kill", "tag": "Death", "active": False, "position": [length / 2, 0], "components": [
            spr("square", (length, 0.16), [1, 0.85, 0.9, 1], [1, 0.3, 0.45, 1], 0.05, 0.5, 11),
            {"type": "BoxCollider2D", "size": [length, 0.2], "isTrigger": True}]}]}


def gap_marker():
    return {"name": "Gap", "active": False, "position": [COLUMN, 0]}


def curve(path, prop, keys, step=False):
    c = {"path": path, "property": prop, "keys": [[r3(t), r3(v)] for t, v in keys]}
    if step:
        c["step"] = True
    return c


def shown(path, t0, t1):
    """The piece is there from t0 to t1."""
    return curve(path, "active", [(0, 0), (t0, 1), (t1, 0)], step=True)


def attack(name, pieces, curves, length, events=()):
    """An attack: an animator that waits in "idle" and plays "run" on the trigger "attack"; the clip shows its pieces,
    moves them, and at its end calls recycle on the boss so the next cycle starts."""
    # The call sits a frame before the clip's last instant: an event on the very end can be lost to rounding.
    ev = list(events) + [{"time": r3(length - 0.03), "method": "recycle", "target": "."}]
    clip = {"name": "run", "length": length, "curves": curves + [shown("Gap", 0, length)], "events": ev}
    return {"name": name, "components": [
        {"type": "Animator", "defaultState": "idle", "clips": [clip],
         "states": [{"name": "idle"}, {"name": "run", "clip": "run"}],
         "transitions": [{"from": "*", "to": "run", "trigger": "attack", "toSelf": True},
                         {"from": "run", "to": "idle", "exitTime": 1}]}],
        "children": pieces + [gap_marker()]}


def a_sweep():
    # A blade as long as the view sweeps down from the ceiling to just above the middle and back; stay low.
    L = 3.2
    pieces = [blade("Blade", -8, LANE + 1, 17, 0.55)]
    curves = [shown("Blade", 0, L),
              curve("Blade", "position.y", [(0, LANE + 1), (0.5, LANE - 0.3), (1.5, 1.3), (2.1, 1.3), (L, LANE + 1)]),
              curve("Gap", "position.y", [(0, -3), (L, -3)])]
    return attack("Sweep", pieces, curves, L)


def ring_pieces(prefix, n, hole, phase):
    """n saws around the boss, leaving out the one at angle `hole` (degrees)."""
    out = []
    for k in range(n):
        a = phase + 360.0 * k / n
        if abs(((a - hole + 180) % 360) - 180) < 1e-3:
            continue
        out.append((f"{prefix}{k}", a))
    return out


def a_rings():
    # Two rings of ten saws burst outward; each has a hole toward the craft (the second's a little higher).
    L = 4.0
    pieces, curves = [], []
    reach = 17.0
    for ring, (hole, t0) in enumerate(((180.0, 0.2), (162.0, 1.8))):
        parent = f"Ring{ring}"
        kids = []
        for name, a in ring_pieces("S", 10, hole, hole):
            cx, cy = math.cos(math.radians(a)), math.sin(math.radians(a))
            kids.append(saw(name, cx, cy, 0.42))
            kids[-1]["active"] = True
            curves.append(curve(f"{parent}/{name}", "position.x", [(t0, cx), (t0 + 2.0, cx * reach)]))
            curves.append(curve(f"{parent}/{name}", "position.y", [(t0, cy), (t0 + 2.0, cy * reach)]))
        pieces.append({"name": parent, "active": False, "children": kids})
        curves.append(shown(parent, t0, t0 + 2.0))
    # The first hole spans the lane at the craft's column; the second leaves the lane clear above its lower saw.
    curves.append(curve("Gap", "position.y", [(0, 0), (1.9, 0), (2.6, 1.2), (L, 1.2)]))
    return attack("Rings", pieces, curves, L)


def a_walls():
    # Ceiling and floor blades close in to a corridor 5 units tall around the middle, hold, and part.
    L = 3.6
    top = blade("Top", -8, LANE + 1, 17, 0.6)
    bottom = blade("Bottom", -8, -LANE - 1, 17, 0.6)
    curves = [shown("Top", 0, L), shown("Bottom", 0, L),
              curve("Top", "position.y", [(0, LANE + 1), (1.2, 2.8), (2.4, 2.8), (L, LANE + 1)]),
              curve("Bottom", "position.y", [(0, -LANE - 1), (1.2, -2.8), (2.4, -2.8), (L, -LANE - 1)]),
              curve("Gap", "position.y", [(0, 0), (L, 0)])]
    return attack("Walls", [top, bottom], curves, L)


def a_fan():
    # Four beams fan out (140, 162, 198, 220 degrees), warm up for 0.7 s, then swing 10 degrees up and down together.
    L = 6.0
    fan = {"name": "Fan", "active": False, "children": [beam(f"B{k}", a) for k, a in enumerate((140, 162, 198, 220))]}
    curves = [shown("Fan", 0, L)]
    for k in range(4):
        curves.append(shown(f"Fan/B{k}", 0, L))
        curves.append(shown(f"Fan/B{k}/Kill", 0.7, L - 0.3))
    swing = [(0, 0), (0.9, 0), (2.5, 10), (4.3, -10), (5.7, 0), (L, 0)]
    curves.append(curve("Fan", "rotation", swing))
    # The middle gap's height at the craft's column follows the swing (more keys where tan bends).
    gap = []
    for t, a in [(0, 0), (0.9, 0), (1.7, 5), (2.5, 10), (3.4, 0), (4.3, -10), (5.0, -5), (5.7, 0), (L, 0)]:
        gap.append((t, COLUMN * math.tan(math.radians(180 + a))))
    curves.append(curve("Gap", "position.y", gap))
    return attack("Fan", [fan], curves, L)


def a_salvo():
    # Three salvos of three homing shots. A shot turns after the craft (not ahead of it) for its first second, so a
    # craft that keeps sliding across the lane draws it into a curve that trails behind; the marker sweeps that way.
    L = 5.0
    gun = {"name": "Gun", "position": [-1.6, 0], "components": [
        {"type": "bossVolley", "bullet": "bossShot", "speed": 30, "count": 3, "spread": 9}]}
    events = [{"time": t, "method": "fire", "target": "Attacks/Salvo/Gun"} for t in (0.3, 1.8, 3.3)]
    curves = [curve("Gap", "position.y", [(0, 2), (0.3, 2), (1.8, -2), (3.3, 2), (4.8, -2), (L, -2)])]
    attack_obj = attack("Salvo", [gun], curves, L, events)
    return attack_obj


def a_spiral():
    # Two curved arms of saws spin one and a half turns; no saw sits between 7.5 and 10.5 from the boss, so a craft
    # at its column near the middle (within 4 units) is in the hole.
    L = 4.4
    arms = []
    for arm in range(2):
        for k, r in enumerate((2.0, 3.4, 4.8, 6.2, 11.8, 13.2)):
            a = math.radians(arm * 180 + r * 14)
            s = saw(f"A{arm}S{k}", r * math.cos(a), r * math.sin(a), 0.45)
            s["active"] = True
            arms.append(s)
    spiral = {"name": "Spiral", "active": False, "children": arms}
    curves = [shown("Spiral", 0, L), curve("Spiral", "rotation", [(0, 0), (L, 540)]),
              curve("Gap", "position.y", [(0, 0), (L, 0)])]
    return attack("Spiral", [spiral], curves, L)


def a_zigzag():
    # A corridor 4.8 units tall between two long blades weaves up and down; follow its middle.
    L = 5.4
    top = blade("Top", -8, LANE + 1.5, 17, 0.6)
    bottom = blade("Bottom", -8, -LANE - 1.5, 17, 0.6)
    path = [(0, 0), (1.0, 0), (2.2, 1.8), (3.8, -1.8), (5.0, 0), (L, 0)]
    half = 2.4 + 0.3
    curves = [shown("Top", 0, L), shown("Bottom", 0, L),
              curve("Top", "position.y", [(0, LANE + 1.5)] + [(t, y + half) for t, y in path[1:-1]] + [(L, LANE + 1.5)]),
              curve("Bottom", "position.y", [(0, -LANE - 1.5)] + [(t, y - half) for t, y in path[1:-1]] +
                    [(L, -LANE - 1.5)]),
              curve("Gap", "position.y", path)]
    return attack("Zigzag", [top, bottom], curves, L)


def a_barrage():
    # Three columns of saws rush left from the boss, each with a gap 3.8 units between saw centres at another height.
    L = 5.6
    pieces, curves = [], []
    gaps = (1.8, -1.0, 1.2)
    starts = (0.3, 1.9, 3.5)
    for w, (gy, t0) in enumerate(zip(gaps, starts)):
        kids = []
        y = -LANE
        k = 0
        while y <= LANE + 0.01:
            if abs(y - gy) > 1.9:
                s = saw(f"S{k}", 0, y, 0.4)
                s["active"] = True
                kids.append(s)
                k += 1
            y += 0.8
        name = f"Wave{w}"
        pieces.append({"name": name, "active": False, "position": [-1, 0], "children": kids})
        curves.append(shown(name, t0, t0 + 1.7))
        curves.append(curve(name, "position.x", [(t0, -1), (t0 + 1.7, -17)]))
    # The craft's column is met 0.85 s into each wave's run: be at its gap by then.
    gk = [(0, gaps[0])]
    for gy, t0 in zip(gaps, starts):
        gk += [(t0 + 0.6, gy), (t0 + 1.1, gy)]
    gk.append((L, gaps[-1]))
    curves.append(curve("Gap", "position.y", gk))
    return attack("Barrage", pieces, curves, L)


# --- the boss ------------------------------------------------------------------------------------------------------

def ring(name, size, color, notches):
    kids = []
    for k in range(notches):
        a = 360.0 * k / notches
        kids.append({"name": f"N{k}", "position": [r3(size / 2 * math.cos(math.radians(a))),
                                                   r3(size / 2 * math.sin(math.radians(a)))],
                     "rotation": a, "components": [spr("square", (0.5, 0.26), color, EDGE, 0.03, 0.6, 9)]})
    # One bright mark shows the turn at a glance.
    kids.append({"name": "Mark", "position": [0, r3(size / 2)], "components": [
        spr("circle", (0.42, 0.42), [1, 0.95, 0.6, 1], None, 0, 1.5, 10)]})
    return {"name": name, "rotation": 90, "components": [spr("ring", (size, size), color, None, 0, 0.6, 8)],
            "children": kids}


def flash_clip(name, color, length):
    return {"name": name, "length": length, "curves": [
        curve("Body", "color.r", [(0, color[0]), (length, 1)]),
        curve("Body", "color.g", [(0, color[1]), (length, 0.2)]),
        curve("Body", "color.b", [(0, color[2]), (length, 0.3)]),
        curve("Core", "scale", [(0, 1.25), (length, 1)])]}


def boss():
    attacks = [a_sweep(), a_rings(), a_walls(), a_fan(), a_salvo(), a_spiral(), a_zigzag(), a_barrage()]
    names = [a["name"] for a in attacks]
    body = {"name": "Body", "components": [spr("saw", (3.4, 3.4), RED, EDGE, 0.06, 0.8, 6)]}
    core = {"name": "Core", "components": [spr("circle", (1.6, 1.6), DARK, EDGE, 0.06, 0, 7)], "children": [
        {"name": "Eye", "components": [spr("circle", (0.6, 0.6), [1, 0.85, 0.3, 1], None, 0, 2.0, 8)]}]}
    intro = {"name": "Intro", "components": [{"type": "Animation", "clip": "appear", "playAutomatically": True,
                                              "clips": [{"name": "appear", "length": 1.5, "events": [
                                                  {"time": 1.5, "method": "recycle", "target": "."}]}]}]}
    obj = {"name": "boss", "tag": "Death", "components": [
        {"type": "BossScript", "health": 30, "bulletExplosion": "turretHit", "deathps": "bossDeath",
         "isLastBoss": False, "internCircle": "InternCircle", "externCircle": "ExternCircle",
         "attacks": [f"Attacks/{n}" for n in names]},
        {"type": "CircleCollider2D", "radius": 1.6, "isTrigger": True},
        {"type": "Animation", "playAutomatically": False, "clips": [
            flash_clip("damage", (1, 1, 1), 0.18), flash_clip("damage2", (1, 0.9, 0.2), 0.3)]}],
        "children": [ring("ExternCircle", 5.6, [1, 0.35, 0.45, 1], 8), ring("InternCircle", 4.0, [1, 0.6, 0.3, 1], 6),
                     body, core, intro, {"name": "Attacks", "children": attacks}]}
    write("boss", obj, "The boss: shots cost it a health point (30 here) and flash it; before each attack its two "
          "rings turn half a turn, then one of its eight attacks (Attacks/*, see make_boss_templates.py) plays and "
          "calls recycle at its end. Its child Intro starts the first cycle 1.5 s after the boss is shown, so keep "
          "the boss inactive until the craft reaches the arena (an onTriggerActivate zone), and hold the craft 9 "
          "units left of it with a \"Wind\" zone of xygrave (0, 0); its death sends the craft right again. Set "
          "destrondeath (the zone's wall), actondeath (the way on), health, and isLastBoss for the last boss. Pair it "
          "with a bossBar whose LifeBqrScript.boss points at it.")


def effects():
    write("bossDeath", {"name": "bossDeath", "components": [
        burst(160, [0.6, 1.4], [4, 14], [0.08, 0.22], "#ffd23aff", "#ff335500", radius=0.8),
        {"type": "AudioSource", "clip": "explosion", "volume": 1},
        {"type": "destroyAfterTime", "t": 3}], "children": [
        {"name": "Flash", "components": [{
            "type": "ParticleSystem", "looping": False, "duration": 0.6, "emissionRate": 0, "maxParticles": 2,
            "bursts": [{"time": 0, "count": 1}], "startLifetime": 0.6, "startSpeed": 0, "startSize": 9,
            "sizeOverLife": [0.4, 1.6], "startColor": "#fff2a0ee", "endColor": "#ff335500", "shape": "point",
            "look": "glow", "space": "world", "sortingOrder": 19}]},
        {"name": "Shards", "components": [burst(40, [0.8, 1.6], [2, 7], [0.2, 0.4], "#ff3355ff", "#55001100",
                                                 order=18, radius=1.2, look="glow", drag=1)]}]},
        "The boss bursting: a huge fireball of sparks and red shards, a flash and a bang.")
    bolt = [[0.3, 0], [-0.06, 0.13], [-0.25, 0.1], [-0.3, 0], [-0.25, -0.1], [-0.06, -0.13]]
    write("bossShot", {"name": "bulletEnemyBoss", "tag": "Death", "components": [
        {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 0.1, "gravityScale": 0, "linearDrag": 0,
         "freezeRotation": True, "continuous": True},
        {"type": "homingShot", "turnRate": 55, "homeTime": 1.0, "letGo": 3.5},
        {"type": "CircleCollider2D", "radius": 0.12, "group": -1, "isTrigger": True},
        {"type": "CircleCollider2D", "radius": 0.24, "isTrigger": True, "group": -1},
        {"type": "AudioSource", "clip": "shoot", "volume": 0.3},
        {"type": "destroyAfterTime", "t": 3}], "children": [
        {"name": "Look", "components": [{"type": "SpriteRenderer", "points": bolt, "color": HOT, "outline": "#ffffff",
                                         "outlineWidth": 0.04, "glow": 1.4, "sortingOrder": 12}]}]},
        "A boss salvo shot: hot yellow, turns after the craft for its first second, flies through walls and bubbles (it never stops a fight), gone after 3 s; its "
        "name holds \"bulletEnemy\" for the shield.")


def bar():
    # A bar under the top edge; its label is the panel's second child, as LifeBqrScript expects.
    from ui import obj, rect, text
    slider = {"type": "Slider", "value": 100, "minValue": 0, "maxValue": 100, "wholeNumbers": True,
              "interactable": False, "fillColor": [1, 0.2, 0.3, 1], "backgroundColor": [0.2, 0.03, 0.08, 0.9],
              "handleColor": [1, 1, 1, 0]}
    panel = obj("Panel", [rect((0.5, 1), (0.5, 1), (0, -60), (520, 56))], [
        obj("Bar", [rect((0, 0), (1, 0.5), (0, 0), (0, 0)), slider], active=False),
        obj("Label", [rect((0, 0.5), (1, 1), (0, 0), (0, 0)), text("BOSS", 22, (1, 0.75, 0.8, 1), bold=True)],
            active=False)])
    o = obj("bossBar", [{"type": "UICanvas", "referenceResolution": [1280, 720], "sortingOrder": 5},
                        {"type": "LifeBqrScript", "bar": "Panel/Bar"}], [panel])
    write("bossBar", o, "The boss's health bar: set \"overrides\":{\".\":{\"LifeBqrScript\":{\"boss\":PATH}}}. "
          "Shown while the boss is active, in whole percent; removed with the boss.")


def bubble():
    obj = {"name": "bubble", "tag": "Bubble", "components": [
        {"type": "BubbleScript", "cc2D1": ".", "cc2D2": "Skin", "gr": "Look", "ps": "Pop"},
        {"type": "CircleCollider2D", "radius": 0.9}], "children": [
        {"name": "Skin", "tag": "Bubble", "components": [{"type": "CircleCollider2D", "radius": 0.95, "isTrigger": True}]},
        {"name": "Look", "components": [spr("circle", (1.8, 1.8), [0.3, 0.85, 1, 0.25], [0.7, 0.97, 1, 0.9], 0.06,
                                            0.6, 5)], "children": [
            {"name": "Shine", "position": [-0.35, 0.4], "components": [
                spr("circle", (0.35, 0.25), [1, 1, 1, 0.7], None, 0, 0.5, 6)]}]},
        {"name": "Pop", "components": [burst(36, [0.25, 0.6], [2, 6], [0.05, 0.12], "#bff4ffff", "#3fd0ff00",
                                              order=15, radius=0.8, play=False)]}]}
    write("bubble", obj, "A bubble in the way: solid, not deadly; a shot pops it until the craft's next life.")


def fire():
    flames = []
    for k in range(9):
        y = -8 + 2 * k
        flames.append({"name": f"F{k}", "position": [0.6, y], "rotation": -90, "components": [
            spr("saw", (1.6, 1.6), [1, 0.45, 0.12, 1], [1, 0.9, 0.5, 1], 0.05, 1.0, 14)]})
    obj = {"name": "fireWall", "tag": "Death", "components": [
        {"type": "FireScript", "speed": 4, "limit": 0},
        {"type": "BoxCollider2D", "size": [1.6, 18], "isTrigger": True},
        spr("square", (1.6, 18), [1, 0.25, 0.1, 0.85], [1, 0.85, 0.4, 1], 0.06, 1.2, 13),
        {"type": "ParticleSystem", "looping": True, "emissionRate": 80, "maxParticles": 160,
         "startLifetime": [0.4, 0.8], "startSpeed": [1, 3], "startSize": [0.2, 0.5], "sizeOverLife": [1, 0],
         "startColor": "#ffb03aee", "endColor": "#ff335500", "shape": "circle", "radius": 1.2,
         "space": "world", "look": "glow", "sortingOrder": 15}], "children": flames}
    write("fireWall", obj, "The fire wall: waits at its start while the craft is left of x = 5, then creeps right at "
          "speed (FireScript.limit caps its x); deadly along its whole height.")


if __name__ == "__main__":
    effects()
    boss()
    bar()
    bubble()
    fire()
