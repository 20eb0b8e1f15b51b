"""Staging hazards: pulsing blobs, a snapping trap, a switching gate, deadly particle jets, strikes dropped where
the craft is, loose crates that come back after a death, an asteroid field and a falling asteroid stream, and
generated walls with deadly pieces."""
from levelkit import GREEN, HAZARD, HAZARD_EDGE

LENGTH = 150.0

R = 3  # rounding


def _p(x, y):
    return [round(x, R), round(y, R)]


def _zone(name, x, course, comps, w=0.5):
    cy = course.centre(x)
    h = course.gap(x) + 2
    return {"name": name, "position": _p(x, cy),
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, round(h, R)]}] + comps}


def blobs(course, x0):
    for k, (dx, dy, s) in enumerate(((4, 0.4, 0.9), (9, -2.0, 1.1), (14, 2.4, 0.8))):
        course.objects.append({"template": "blob", "name": f"Blob{k}", "position": _p(x0 + dx, dy), "scale": s})


def trap(course, x0):
    """Entering the zone snaps a row of spikes up from the floor ahead; the clip re-arms the zone as it ends."""
    zx, sx = x0 + 19, x0 + 25
    floor = course.bottom(sx)
    up, hold, down = 0.25, 1.2, 0.4
    length = up + hold + down
    course.objects.append(_zone("TrapZone", zx, course, [
        {"type": "picScript", "anim": "TrapSpikes", "trig": "snap"}]))
    spikes = []
    for i in range(5):
        pts = [[-0.45, 0], [0.45, 0], [0, 2.6]]
        spikes.append({"name": f"Spike{i}", "tag": "Death", "position": [round(-2 + i, R), 0], "components": [
            {"type": "SpriteRenderer", "points": pts, "color": list(HAZARD), "outline": list(HAZARD_EDGE),
             "outlineWidth": 0.05, "glow": 0.3, "sortingOrder": 1},
            {"type": "PolygonCollider2D", "isTrigger": True, "points": pts}]})
    hidden, shown = floor - 3.2, floor + 0.2
    course.objects.append({"name": "TrapSpikes", "position": _p(sx, hidden), "components": [
        {"type": "Animator", "defaultState": "idle",
         "clips": [{"name": "snap", "length": length, "loop": False,
                    "curves": [{"property": "position.y",
                                "keys": [[0, hidden], [up, shown], [up + hold, shown], [length, hidden]]}],
                    "events": [{"time": length, "method": "resethas", "target": "TrapZone"}]}],
         "states": [{"name": "idle"}, {"name": "snap", "clip": "snap"}],
         "transitions": [{"from": "idle", "to": "snap", "trigger": "snap"},
                         {"from": "snap", "to": "idle", "exitTime": 1}]}],
        "children": spikes})
    # A warning stripe on the floor where the spikes come up.
    course.objects.append({"name": "TrapMark", "position": _p(sx, floor + 0.15), "components": [
        {"type": "SpriteRenderer", "sprite": "square", "size": [5, 0.12], "color": [1, 0.3, 0.35, 0.7],
         "glow": 0.8, "sortingOrder": 2}]})


def gate(course, x0):
    """A deadly bar across the lane; the switching zone before it switches the bar off and the green lights on."""
    zx, gx = x0 + 31, x0 + 37
    top, bottom = course.top(gx), course.bottom(gx)
    h = top - bottom
    course.objects.append(_zone("GateSwitch", zx, course, [
        {"type": "onTriggerActivate", "objactive": "GateLights", "objdesactive": "GateBar"}]))
    course.objects.append({"name": "GateBar", "tag": "Death", "position": _p(gx, (top + bottom) / 2), "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, round(h + 1, R)]},
        {"type": "LineRenderer", "positions": [[0, -h / 2, 0], [0, h / 2, 0]], "useWorldSpace": False,
         "width": 0.22, "startColor": list(HAZARD), "endColor": list(HAZARD), "glow": 2.2, "sortingOrder": 4}]})
    lights = []
    for k, y in enumerate((top - 0.6, bottom + 0.6)):
        lights.append({"name": f"Lamp{k}", "position": _p(0, y), "components": [
            {"type": "SpriteRenderer", "sprite": "circle", "size": [0.5, 0.5], "color": list(GREEN), "glow": 1.5,
             "sortingOrder": 4}]})
    course.objects.append({"name": "GateLights", "active": False, "position": _p(gx, 0), "children": lights})
    # Dim lamps that are always there: off until switched.
    for k, y in enumerate((top - 0.6, bottom + 0.6)):
        course.objects.append({"name": f"GateLampOff{k}", "position": _p(gx, y), "components": [
            {"type": "SpriteRenderer", "sprite": "ring", "size": [0.55, 0.55], "color": [0.35, 1, 0.55, 0.5],
             "sortingOrder": 3}]})


def jets(course, x0):
    """Deadly sparks sprayed across the lane in bursts, from the ceiling and then from the floor."""
    for k, (dx, side, phase) in enumerate(((46, +1, 0.0), (53, -1, 0.6))):
        x = x0 + dx
        y = course.top(x) if side > 0 else course.bottom(x)
        course.objects.append({"name": f"SparkJet{k}", "position": _p(x, y), "rotation": -90 * side, "components": [
            {"type": "ParticleSystem", "looping": True, "duration": 1.6, "emissionRate": 0, "maxParticles": 200,
             "bursts": [{"time": phase, "count": 60}], "startLifetime": [1.3, 1.5], "startSpeed": [6, 7],
             "startSize": [0.2, 0.3], "sizeOverLife": [1, 0.7], "startColor": "#ff2040ff",
             "endColor": "#ff6080c0", "shape": "cone", "angle": 5, "radius": 0.5, "look": "glow",
             "collision": True, "collisionKills": True, "sortingOrder": 6},
            {"type": "particleHitDeath"}],
            "children": [{"name": "Nozzle", "rotation": -90, "components": [
                {"type": "SpriteRenderer", "sprite": "spike", "size": [1.1, 0.9],
                 "color": list(HAZARD), "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "sortingOrder": 5}]}]})


def strikes(course, x0):
    """Strikes dropped where the craft is a moment after it passes: keep moving."""
    for k, dx in enumerate((60, 67)):
        course.objects.append(_zone(f"StrikeZone{k}", x0 + dx, course, [
            {"type": "spawnOnPlayerEntry", "obj": "strike", "t": 0.5}]))
        cy = course.centre(x0 + dx)
        course.objects.append({"name": f"StrikeMark{k}", "position": _p(x0 + dx, cy), "components": [
            {"type": "LineRenderer", "positions": [[0, -4.5, 0], [0, 4.5, 0]], "useWorldSpace": False,
             "width": 0.05, "startColor": [1, 0.3, 0.35, 0.35], "endColor": [1, 0.3, 0.35, 0.35],
             "sortingOrder": 1}]})


def crates(course, x0):
    """Loose crates the craft shoves aside; while it is dead they go back where they were."""
    for k, (dx, dy) in enumerate(((76, 1.4), (78, 0.1), (80, -1.6))):
        course.objects.append({"name": f"Crate{k}", "position": _p(x0 + dx, dy), "components": [
            {"type": "Rigidbody2D", "gravityScale": 0, "linearDrag": 0.8, "angularDrag": 0.8, "mass": 0.6},
            {"type": "BoxCollider2D", "size": [0.9, 0.9], "friction": 0.3},
            {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [0.9, 0.9], "color": [0.12, 0.3, 0.5, 1],
             "outline": [0.3, 0.95, 1, 1], "outlineWidth": 0.05, "sortingOrder": 4},
            {"type": "replaceAfterDeath", "master": "master"}]})


def asteroids(course, x0):
    """A still field over the upper half, then a stream falling through the lane and wrapping back up."""
    fx = x0 + 92
    course.objects.append({"name": "AsteroidField", "position": _p(fx, 2.4), "components": [
        {"type": "asteroidField", "asteroid": "asteroid", "refresh": True, "scale": [16, 3.2], "num": 16,
         "sprites": ["shape/rock1", "shape/rock2", "shape/rock3"], "rdmScale": 0.6, "alpha": 0.0}]})
    sx = x0 + 112
    top = course.top(sx)
    course.objects.append({"name": "AsteroidStream", "position": _p(sx, top + 6), "components": [
        {"type": "asteroidField", "asteroid": "asteroidDrift", "refresh": True, "scale": [4, 18], "num": 5,
         "sprites": ["shape/rock1", "shape/rock2", "shape/rock3"], "rdmScale": 0.4, "alpha": 0.0}]})
    # Above the ceiling the rocks are pushed down (out of the craft's reach); below the floor they wrap back up.
    course.objects.append({"name": "StreamPush", "position": _p(sx, top + 8), "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [7, 16]},
        {"type": "AreaEffector2D", "forceMagnitude": 0.8, "forceAngle": -90, "useGlobalAngle": True}]})
    course.objects.append({"name": "StreamTop", "position": _p(sx, top + 15)})
    course.objects.append({"name": "StreamWrap", "position": _p(sx, course.bottom(sx) - 2.5), "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [7, 1]},
        {"type": "movingField", "height": "StreamTop"}]})


def walls(course, x0):
    """A floor wall rising to a deadly crest, and a ceiling wall hanging to meet it, deadly at its ends."""
    wx = x0 + 136
    # The ceiling wall is built upright and turned half a turn about its centre, so its crowns point down.
    for name, y, curve, invert, emerge, killing, turn in (
            ("FloorWall", course.bottom(wx), [[0, 0.25], [0.5, 1], [1, 0.25]], False, True,
             [{"start": 8, "finish": 16}], 0),
            ("CeilingWall", course.top(wx), [[0, 0.3], [0.5, 0.85], [1, 0.3]], True, False,
             [{"start": -1, "finish": 4}, {"start": 19, "finish": 24}], 180)):
        course.objects.append({"name": name + "Pieces", "position": _p(wx, y)})
        course.objects.append({"name": name, "position": _p(wx, y), "rotation": turn, "components": [
            {"type": "Rectangles", "largeur": 18, "heightMultiplier": 4, "number": 24, "widthmult": 0.7,
             "square": "wallBlock", "killSquare": "squarekilling", "curve": curve, "refresh": True,
             "par": name + "Pieces", "invert": invert, "killing": killing, "emerge": emerge}]})


def build(course, x0):
    blobs(course, x0)
    trap(course, x0)
    gate(course, x0)
    jets(course, x0)
    strikes(course, x0)
    crates(course, x0)
    asteroids(course, x0)
    walls(course, x0)
