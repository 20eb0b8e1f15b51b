"""Placing the shooting, exploding and pulsing hazards in a level course (levels 11 to 17): each helper adds the
template instance and the plate it sits on, sized to the tunnel at that x, so the level scripts read as a list of
encounters. The hazards' looks and tuning live in make_shoot_templates.py and make_stage_templates.py."""
from levelkit import HAZARD_EDGE

PLATE = [0.3, 0.03, 0.08, 1]


def _plate(course, name, x, y, w=1.4, h=0.5):
    course.objects.append({"name": name, "position": [round(x, 3), round(y, 3)], "components": [
        {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [w, h], "color": PLATE,
         "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 3}]})


def laser(course, name, x, side, reach, back=True, speed=None):
    """A laser set in the ceiling (side +1) or the floor (-1). back: its beam rests along the wall pointing at the
    incoming craft, so once the craft is within `reach` the beam only trails it; otherwise it rests pointing ahead
    and sweeps across the way ahead at a craft inside its reach (keep out of it)."""
    y = course.top(x) - 0.3 if side > 0 else course.bottom(x) + 0.3
    _plate(course, name + "Plate", x, y + side * 0.15, 1.0, 0.45)
    # The beam is cut a little beyond its reach, so at rest it lies along its own stretch of wall only.
    over = {"laserScript": {"zoneAttack": reach}, "laserBeam": {"maxLength": reach + 4}}
    if speed:
        over["laserScript"]["speed"] = speed
    course.objects.append({"template": "laser", "name": name, "position": [round(x, 3), round(y, 3)],
                           "rotation": 90 if back else -90, "overrides": {"laser": over}})


def carriage(course, name, x, side, length=10, lead=6.0, shot_cooldown=None, shot_speed=None):
    """A turret on a rail along the floor (side -1) or ceiling (+1): when the craft crosses the gate `lead` units
    before it, the carriage runs along beside the craft at its speed for `length` units, firing back at it."""
    y = course.top(x) - 0.95 if side > 0 else course.bottom(x) + 0.95
    over = {".": {"BoxCollider2D": {"offset": [-lead, round(course.centre(x) - y, 3)], "size": [1, 12]},
                  "movingTurret": {"longueur": length}},
            # The rail's look is scaled 31.2 times along x in the template: its size is set to match the run.
            "Rail": {"position": [length / 2, -0.62],
                     "SpriteRenderer": {"size": [round((length + 1.5) / 31.20687, 4), 0.16]}}}
    gun = {}
    if shot_cooldown:
        gun["shootCooldown"] = shot_cooldown
    if shot_speed:
        gun["speed"] = shot_speed
    if gun:
        over["Carriage/turret"] = {"tourelleScript": gun}
    o = {"template": "movingTurret", "name": name, "position": [round(x, 3), round(y, 3)], "overrides": over}
    if side > 0:
        # Hanging from the ceiling: the sled above the turret. Mirrored in y only, so it still runs to the right.
        o["scale"] = [1, -1, 1]
    course.objects.append(o)


def mine(course, name, x, y):
    course.objects.append({"template": "mine", "name": name, "position": [round(x, 3), round(y, 3)]})


def missile_launcher(course, name, x, side, lead=6.0):
    """A silo in the ceiling (+1) or floor (-1); crossing its faint line `lead` units before it launches a missile."""
    y = course.top(x) - 0.55 if side > 0 else course.bottom(x) + 0.55
    _plate(course, name + "Plate", x, y + side * 0.45)
    course.objects.append({"template": "missileLauncher", "name": name, "position": [round(x, 3), round(y, 3)],
                           "overrides": {".": {"BoxCollider2D": {"offset": [-lead, round(course.centre(x) - y, 3)],
                                                                 "size": [0.6, 12]}},
                                         "Line": {"position": [-lead, round(course.centre(x) - y, 3)]}}})


def blob(course, name, x, y, size=1.0, rest=(1, 2)):
    """A pulsing jelly blob (it pushes, it does not kill); size scales the whole blob."""
    o = {"template": "blob", "name": name, "position": [round(x, 3), round(y, 3)]}
    if size != 1.0:
        o["scale"] = round(0.8 * size, 3)
    if tuple(rest) != (1, 2):
        o["overrides"] = {".": {"blobScript": {"FromTo": list(rest)}}}
    course.objects.append(o)


def item(course, x, y, name="item1"):
    course.objects.append({"template": "item", "name": name, "position": [round(x, 3), round(y, 3)]})


def look(background, tint=None, nebula=None):
    d = {"background": background}
    if tint:
        d["tint"] = tint
    if nebula:
        d["nebula"] = nebula
    return d
