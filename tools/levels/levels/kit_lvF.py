"""Pieces levels 31 to 34 share: wrapping asteroid streams across the tunnel, laser gates a switch opens, and the
marks that make them read from afar. (Not a level: the levels are the l<N>.py beside it.)"""
from levelkit import HAZARD_EDGE

ROCKS = ["shape/rock1", "shape/rock2", "shape/rock3"]


def _r(v):
    return round(v, 3)


def stream(c, name, x, num, down=True, w=2.4, run=8.0):
    """A stream of rocks crossing the tunnel at x, falling (down) or rising at one steady speed (the asteroidFall and
    asteroidRise templates). Beyond the far wall a wrap zone sends each rock back `run` units behind the near wall,
    so the stream never runs dry. The rocks show over the wall before they cross, and a faint red column with a
    glowing lip on the near wall marks their way."""
    top = max(c.top(x - w), c.top(x), c.top(x + w))
    bot = min(c.bottom(x - w), c.bottom(x), c.bottom(x + w))
    s = -1 if down else 1          # the way the rocks go
    near = top if down else bot    # the wall they come through
    far = bot if down else top
    back = near - s * run          # where a wrapped rock comes back
    out = [
        {"name": name + "Start", "position": [_r(x), _r(back)]},
        {"name": name + "Wrap", "position": [_r(x), _r(far + s * 3)], "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [_r(w + 2), 1]},
            {"type": "movingField", "height": name + "Start"}]},
        # The rocks start spread over the whole loop, so the stream is a stream from the first second on.
        {"name": name, "position": [_r(x), _r((back + far + s * 2) / 2)], "components": [
            {"type": "asteroidField", "asteroid": "asteroidFall" if down else "asteroidRise", "refresh": True,
             "scale": [_r(w), _r(abs(far + s * 2 - back))], "num": num, "sprites": ROCKS, "rdmScale": 0.35,
             "alpha": 0.0}]},
        {"name": name + "Column", "position": [_r(x), _r((top + bot) / 2)], "components": [
            {"type": "SpriteRenderer", "sprite": "square", "size": [_r(w + 1.2), _r(top - bot)],
             "color": [1, 0.25, 0.3, 0.07], "sortingOrder": 0},
            {"type": "LineRenderer", "positions": [[_r(-(w + 1.2) / 2), _r(near - (top + bot) / 2), 0],
                                                   [_r((w + 1.2) / 2), _r(near - (top + bot) / 2), 0]],
             "useWorldSpace": False, "width": 0.12, "startColor": [1, 0.35, 0.4, 0.8],
             "endColor": [1, 0.35, 0.4, 0.8], "glow": 1.5, "sortingOrder": 3}]},
    ]
    c.objects += out
    return out


def switch(c, name, x, y, target, scale=1.5):
    """A red switch; a shot on it turns off every laser under `target`. Bigger than level 18's: the craft comes at it
    faster here, and a shot from a line a little off still counts."""
    o = {"template": "switch", "name": name, "position": [_r(x), _r(y)], "scale": scale,
         "overrides": {"Red/Hit": {"interrupteur": {"laser": target}}}}
    c.objects.append(o)
    return o


def laser_bank(c, name):
    bank = {"name": name, "position": [0, 0], "children": []}
    c.objects.append(bank)
    return bank


def laser_gate(c, bank, name, x, side=+1):
    """A laser in the ceiling (side +1) or floor (-1) whose beam rests straight across the tunnel and never turns: a
    gate only its switch opens."""
    y = c.top(x) - 0.3 if side > 0 else c.bottom(x) + 0.3
    reach = c.gap(x) + 1
    c.objects.append({"name": name + "Plate", "position": [_r(x), _r(y + side * 0.15)], "components": [
        {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [1.0, 0.45], "color": [0.3, 0.03, 0.08, 1],
         "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 3}]})
    bank["children"].append({"template": "laser", "name": name, "position": [_r(x), _r(y)],
                             "rotation": 180 if side > 0 else 0,
                             "overrides": {"laser": {"laserScript": {"zoneAttack": 0},
                                                     "laserBeam": {"maxLength": reach}}}})


def big_item(c, x, y, name="item1"):
    """An item half as big again as the early levels' ones: these late levels crowd it with hazards, and a pass a
    little off its centre still takes it."""
    c.objects.append({"template": "item", "name": name, "position": [_r(x), _r(y)], "scale": 1.5})
