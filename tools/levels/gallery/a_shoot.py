"""Hazard gallery section: the hazards that shoot and explode, in the order a pilot meets them. Turrets (one shot,
then three), a salvo launcher, a turret riding its rail, the gate that arms the craft, two mines to shoot or skirt, a
missile that dives from the ceiling, a laser that sweeps down at the craft, and a laser gate that only its switch
opens."""
from levelkit import HAZARD, HAZARD_EDGE

LENGTH = 124.0


def _mount(x, y, side):
    """A red plate on the wall a hazard sits on (side +1: ceiling, -1: floor)."""
    return {"name": "Mount", "position": [x, y + side * 0.45], "components": [
        {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [1.4, 0.5], "color": [0.3, 0.03, 0.08, 1],
         "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 3}]}


def build(course, x0):
    top, bottom = course.top(x0), course.bottom(x0)
    o = course.objects

    # Turrets: one on the ceiling firing single shots, one on the floor firing three at a time.
    o.append(_mount(x0 + 6, top - 0.9, +1))
    o.append({"template": "turret", "name": "turret1", "position": [x0 + 6, top - 0.9]})
    o.append(_mount(x0 + 16, bottom + 0.9, -1))
    o.append({"template": "turret", "name": "turret3", "position": [x0 + 16, bottom + 0.9],
              "overrides": {".": {"tourelleScript": {"shotType": 1, "alea": 0.12, "shootCooldown": 0.7}}}})

    # A salvo launcher high on the right, its fan turned down toward the incoming craft.
    o.append({"template": "salvo", "name": "salvo1", "position": [x0 + 30, top - 1.0], "rotation": 215})

    # A turret on a floor rail: the craft crossing the red line sets it running along beside it.
    o.append({"template": "movingTurret", "name": "movingTurret1", "position": [x0 + 42, bottom + 0.95],
              "overrides": {".": {"BoxCollider2D": {"offset": [-6, round(-bottom - 0.95, 3)], "size": [1, 9]}}}})

    # The gate that arms the craft: from here on a tap on the right of the screen fires.
    o.append({"template": "shootEnabler", "name": "shootGate", "position": [x0 + 58, 0]})

    # Two mines: shoot them from afar, or skirt their red rings.
    o.append({"template": "mine", "name": "mine1", "position": [x0 + 68, 1.8]})
    o.append({"template": "mine", "name": "mine2", "position": [x0 + 76, -2.2]})

    # A missile launcher in the ceiling: crossing its faint red line launches a missile that dives at the craft.
    o.append(_mount(x0 + 90, top - 0.55, +1))
    o.append({"template": "missileLauncher", "name": "missileLauncher1", "position": [x0 + 90, top - 0.55],
              "overrides": {".": {"BoxCollider2D": {"offset": [-6, round(-top + 0.55, 3)], "size": [0.6, 9]}},
                            "Line": {"position": [-6, round(-top + 0.55, 3)]}}})

    # A laser at rest along the ceiling: once the craft is near, its beam sweeps down after it.
    o.append({"template": "laser", "name": "laser1", "position": [x0 + 102, top - 0.3], "rotation": -90,
              "overrides": {"laser": {"laserScript": {"zoneAttack": 8}}}})

    # A laser gate across the lane: only a shot on its switch, above the lane, turns it off.
    o.append({"template": "laser", "name": "laser2", "position": [x0 + 118, top - 0.3], "rotation": 180,
              "overrides": {"laser": {"laserScript": {"zoneAttack": 6}}}})
    o.append({"template": "switch", "name": "switch2", "position": [x0 + 111, top - 1.2],
              "overrides": {"Red/Hit": {"interrupteur": {"laser": "laser2"}}}})
