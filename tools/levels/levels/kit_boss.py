"""Pieces of a boss fight shared by the boss levels (30, 35) and the boss gallery: the funnel that lines the craft up
at the arena's mouth, the arena itself (the gate that shows the boss, the still zone that holds the craft 9 units left
of it, the seal behind it, the boss and its bar), bubbles, the fire wall and the shoot gate. The boss's looks and
attacks live in make_boss_templates.py."""
import math

from levelkit import place

HOLD = 9.0  # the craft's column, left of the boss (the attacks are laid out for it)
REACH = 18.5  # how far left of the boss its attacks reach, and a little more: the rails end before that
RAILS = 12.0  # the rails' closing length


def funnel(c, x0, x1, open_half, neck_half, y=0.0, name="Funnel", length=2.0):
    """Two solid blue rails (not deadly) closing from +-open_half at x0 to +-neck_half at x1 around y, then running
    straight for `length`: whoever flies in leaves at the same height, wherever they came in."""
    for side in (1, -1):
        a = (x0, y + side * (open_half + 0.15))
        b = (x1, y + side * (neck_half + 0.15))
        dx, dy = b[0] - a[0], b[1] - a[1]
        place(c, "wallBlock", f"{name}{'Top' if side > 0 else 'Bottom'}", (a[0] + b[0]) / 2, (a[1] + b[1]) / 2,
              rotation=round(math.degrees(math.atan2(dy, dx)), 3), scale=[round(math.hypot(dx, dy), 3), 0.3, 1])
        if length > 0:
            place(c, "wallBlock", f"{name}Neck{'Top' if side > 0 else 'Bottom'}", x1 + length / 2,
                  y + side * (neck_half + 0.15), scale=[length, 0.3, 1])


def bubble(c, name, x, y):
    place(c, "bubble", name, x, y)


def fire_wall(c, x, speed, limit, name="fireWall"):
    """The fire wall behind the spawn: it creeps after the craft once it is past x = 5, never beyond `limit`."""
    place(c, "fireWall", name, x, 0, overrides={".": {"FireScript": {"speed": speed, "limit": limit}}})


def shoot_gate(c, x, y=0.0, height=13.0, name="shootGate"):
    """The gate that arms the craft, as tall as the lane."""
    h = height / 2
    place(c, "shootEnabler", name, x, y, overrides={".": {"BoxCollider2D": {"size": [1, height]}},
                                                     "Line": {"LineRenderer": {"positions": [[0, -h, 0], [0, h, 0]]}}})


def arena_start(boss_x):
    """Where the rails of a fight begin: a checkpoint goes before this."""
    return boss_x - REACH - 2.0 - RAILS


def arena(c, boss_x, health, last=False, actondeath="EndZone", half=6.5, y=0.0, seal_colour=(1, 0.3, 0.45)):
    """The fight: rails line the craft up, ending beyond the reach of the boss's attacks (a craft coming back after a
    death is never caught between them); crossing their end shows the boss (its first cycle starts 1.5 s later; a
    last boss attacks at once); a still zone holds the craft in its column, the seal behind the boss goes with it and
    `actondeath` shows up."""
    neck_end = boss_x - REACH
    funnel(c, neck_end - 2.0 - RAILS, neck_end - 2.0, half - 0.2, 0.75, y=y)
    gate_x = neck_end
    o = c.objects
    o.append({"name": "ArenaGate", "position": [gate_x, y], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 2 * half]},
        {"type": "onTriggerActivate", "objactive": "Boss"}]})
    hold_x = boss_x - HOLD
    # A "Wind" of no direction holds the craft in its column; the boss's death sends it on.
    o.append({"name": "HoldZone", "tag": "Wind", "position": [hold_x + 1, y], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [2, 2 * half]},
        {"type": "windChangingdir", "xygrave": [0, 0]}], "children": [
        {"name": "Line", "position": [-1, 0], "components": [
            {"type": "LineRenderer", "positions": [[0, -half, 0], [0, half, 0]], "useWorldSpace": False,
             "width": 0.05, "startColor": [1, 0.4, 0.5, 0.5], "endColor": [1, 0.4, 0.5, 0.5], "glow": 1,
             "sortingOrder": 1}]}]})
    col = list(seal_colour) + [0.7]
    o.append({"name": "Seal", "position": [boss_x + 7, y], "components": [
        {"type": "LineRenderer", "positions": [[0, -half, 0], [0, half, 0]], "useWorldSpace": False, "width": 0.25,
         "startColor": col, "endColor": col, "glow": 2, "sortingOrder": 2}]})
    fields = {"health": health, "destrondeath": "Seal", "actondeath": actondeath}
    if last:
        fields["isLastBoss"] = True
    o.append({"template": "boss", "name": "Boss", "position": [boss_x, y], "active": False,
              "overrides": {".": {"BossScript": fields}}})
    o.append({"template": "bossBar", "name": "BossBar", "overrides": {".": {"LifeBqrScript": {"boss": "Boss"}}}})
