"""Pieces levels 25 to 29 share: turrets a single shot brings down, floor traps that snap up as the craft passes,
strikes dropped where the craft is, deadly spark jets, bubbles and the chasing fire wall. (Not a level: level files
are the l<N>.py beside it.)"""
from levelkit import HAZARD, HAZARD_EDGE, place
from levels.parts_a import mount

R = 3


def _p(x, y):
    return [round(x, R), round(y, R)]


def _zone(course, name, x, comps, w=0.5):
    """A trigger across the whole tunnel at x."""
    h = course.gap(x) + 2
    return {"name": name, "position": _p(x, course.centre(x)),
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, round(h, R)]}] + comps}


def turret(course, name, x, side, cooldown=1.2, zone=11, health=1, triple=False):
    """A turret on a plate in the ceiling (+1) or the floor (-1). health: the hits it takes to bring it down."""
    y = course.top(x) - 0.9 if side > 0 else course.bottom(x) + 0.9
    mount(course, x, y, side, name=f"{name}Mount")
    script = {"shootCooldown": cooldown, "zoneAttack": zone, "health": health}
    if triple:
        script.update({"shotType": 1, "alea": 0.12})
    return place(course, "turret", name, x, y, overrides={".": {"tourelleScript": script}})


def trap(course, name, zone_x, x, side=-1, n=4, height=2.4, up=0.2, hold=1.6, down=0.4):
    """A row of n spikes hidden in the floor (side -1) or the ceiling (+1) at x that snaps out once when the craft
    crosses zone_x, holds, and sinks back. A red stripe marks where it comes out; it does not re-arm (one shot). A zone
    about 11 units ahead springs it a second before the craft gets there: time to see it and steer."""
    edge = course.bottom(x) if side < 0 else course.top(x)
    hidden, shown = edge + side * (height + 0.8), edge - side * 0.2
    length = up + hold + down
    course.objects.append(_zone(course, name + "Zone", zone_x, [
        {"type": "picScript", "anim": name, "trig": "snap"}]))
    spikes = []
    for i in range(n):
        pts = [[-0.45, 0], [0.45, 0], [0, -side * height]]
        if side > 0:
            pts = [pts[1], pts[0], pts[2]]
        spikes.append({"name": f"Spike{i}", "tag": "Death", "position": [round(-(n - 1) / 2 + i, R), 0],
                       "components": [
                           {"type": "SpriteRenderer", "points": pts, "color": list(HAZARD),
                            "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "glow": 0.3, "sortingOrder": 1},
                           {"type": "PolygonCollider2D", "isTrigger": True, "points": pts}]})
    course.objects.append({"name": name, "position": _p(x, hidden), "components": [
        {"type": "Animator", "defaultState": "idle",
         "clips": [{"name": "snap", "length": length, "loop": False,
                    "curves": [{"property": "position.y",
                                "keys": [[0, round(hidden, R)], [up, round(shown, R)], [up + hold, round(shown, R)],
                                         [length, round(hidden, R)]]}]}],
         "states": [{"name": "idle"}, {"name": "snap", "clip": "snap"}],
         "transitions": [{"from": "idle", "to": "snap", "trigger": "snap"},
                         {"from": "snap", "to": "idle", "exitTime": 1}]}],
        "children": spikes})
    course.objects.append({"name": name + "Mark", "position": _p(x, edge - side * 0.15), "components": [
        {"type": "SpriteRenderer", "sprite": "square", "size": [n + 0.4, 0.12], "color": [1, 0.3, 0.35, 0.75],
         "glow": 0.8, "sortingOrder": 5}]})


def strike_zone(course, name, x, t=0.5):
    """A faint red line across the tunnel: crossing it drops a strike where the craft is t seconds later (once)."""
    course.objects.append(_zone(course, name, x, [{"type": "spawnOnPlayerEntry", "obj": "strike", "t": t}]))
    h = course.gap(x) / 2
    course.objects.append({"name": name + "Mark", "position": _p(x, course.centre(x)), "components": [
        {"type": "LineRenderer", "positions": [[0, -h, 0], [0, h, 0]], "useWorldSpace": False,
         "width": 0.06, "startColor": [1, 0.3, 0.35, 0.4], "endColor": [1, 0.3, 0.35, 0.4], "sortingOrder": 1}]})


def jet(course, name, x, side, period=1.8, phase=0.0, count=40, speed=(6.3, 6.7), life=(1.3, 1.5), angle=4):
    """A nozzle in the ceiling (+1) or the floor (-1) spraying a burst of deadly sparks across the tunnel every
    period seconds (phase: when in the period). Reach is about speed x life. The sparks of a burst fly at nearly one
    speed, so a burst stays a short tight column and the way behind it is clear."""
    y = course.top(x) if side > 0 else course.bottom(x)
    course.objects.append({"name": name, "position": _p(x, y), "rotation": -90 * side, "components": [
        {"type": "ParticleSystem", "looping": True, "duration": period, "emissionRate": 0, "maxParticles": 200,
         "bursts": [{"time": phase, "count": count}], "startLifetime": list(life), "startSpeed": list(speed),
         "startSize": [0.2, 0.3], "sizeOverLife": [1, 0.7], "startColor": "#ff2040ff",
         "endColor": "#ff6080c0", "shape": "cone", "angle": angle, "radius": 0.5, "look": "glow",
         "collision": True, "collisionKills": True, "sortingOrder": 6},
        {"type": "particleHitDeath"}],
        "children": [{"name": "Nozzle", "rotation": -90, "components": [
            {"type": "SpriteRenderer", "sprite": "spike", "size": [1.1, 0.9],
             "color": list(HAZARD), "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "sortingOrder": 5}]}]})


def bubble(course, name, x, y, scale=None):
    o = place(course, "bubble", name, x, y)
    if scale:
        o["scale"] = scale
    return o


def fire_wall(course, x, speed, limit=0, name="FireWall"):
    """The wall of fire behind the spawn: it waits while the craft is left of x = 5, then creeps right at speed."""
    return place(course, "fireWall", name, x, course.centre(x),
                 overrides={".": {"FireScript": {"speed": speed, "limit": limit, "master": "master"}}})
