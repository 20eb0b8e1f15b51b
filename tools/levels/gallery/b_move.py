"""Hazards that move: saws on a straight track and on a circle, rotating bars (stepping, continuous, sliding), a
shuttle block, a floating block, loose rocks and a breakable wall to shoot, and a deadly baked line."""
from levelkit import HAZARD
from levelkit import place as _place
import lineeditor

LENGTH = 130.0


def _zone(course, x, tag, name, w=1.0):
    cy, h = course.centre(x), course.gap(x) + 2
    course.objects.append({"name": name, "tag": tag, "position": [round(x, 3), round(cy, 3)],
                           "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, round(h, 3)]}]})


def _deadly_line(course, name, x0, pts):
    """A red line along the floor baked from its children's positions (lineeditor) and a reference to it."""
    o = {"name": name, "tag": "Death", "position": [round(x0, 3), 0], "components": [
        {"type": "lineeditor", "launch": True},
        {"type": "LineRenderer", "positions": [], "width": 0.09, "startColor": list(HAZARD),
         "endColor": list(HAZARD), "glow": 1.6, "sortingOrder": 4},
        {"type": "EdgeCollider2D", "isTrigger": True, "points": []}],
        "children": [{"name": f"P{i}", "position": [round(px, 3), round(py, 3)]} for i, (px, py) in enumerate(pts)]}
    lineeditor.bake(o, lineeditor.Pose().child(o))
    course.objects.append(o)
    course.objects.append({"name": name + "Follow", "components": [{"type": "followLine", "l": name}]})


def build(course, x0):
    c = course
    cy = c.centre(x0)
    top, bottom = cy + c.gap(x0) / 2, cy - c.gap(x0) / 2
    # A saw on an upright track: pass when the blade is at the other end.
    _place(c, "sawTrack", "SawUp", x0 + 6, cy, rotation=90,
           overrides={".": {"movingSaw": {"longueur": 6.5, "speed": 2.2}}})
    # A saw going round a circle: fly past the side the blade has left.
    _place(c, "sawCircle", "SawRound", x0 + 18, cy, overrides={".": {"movingCircularSaw": {"rayon": 2.4}}})
    # Bars: one turning a quarter at a time, one turning without stopping, one sliding up and down.
    _place(c, "rotatingBar", "BarStep", x0 + 32, cy, overrides={".": {"RotatingPlat": {"angle": 90}}})
    _place(c, "rotatingBar", "BarSpin", x0 + 44, cy, scale=0.8,
           overrides={".": {"RotatingPlat": {"continuous": True, "speed": 1.2}}})
    _place(c, "rotatingBar", "BarSlide", x0 + 56, cy, scale=[0.5, 1],
           overrides={".": {"RotatingPlat": {"translate": True, "hight": [0, 2.6, 0], "speed": 0.07,
                                             "waitTime": 0.3}}})
    # A block shuttling from the floor to the ceiling and back.
    reach = round(top - bottom - 2.6, 3)
    _place(c, "shuttleBlock", "Shuttle", x0 + 68, bottom + 1.3,
           overrides={"Target": {"position": [0, reach]},
                      "Guide": {"LineRenderer": {"positions": [[0, 0, 0], [0, reach, 0]]}},
                      ".": {"cubeDisplace": {"waittime1": 0.5, "waittime2": 0.5, "speed": 0.1, "steps": 40}}})
    # Two blocks drifting and tilting about their places.
    _place(c, "floatingBlock", "FloatHigh", x0 + 80, cy + 2.3)
    _place(c, "floatingBlock", "FloatLow", x0 + 84, cy - 2.3)
    # Shooting from here on: rocks to knock out of the way (the big one is too heavy), then a wall to break.
    _zone(c, x0 + 90, "Shoot", "ShootZone")
    _place(c, "looseRock", "Rock1", x0 + 98, cy + 0.3)
    _place(c, "looseRock", "Rock2", x0 + 101, cy - 1.8)
    _place(c, "looseRock", "RockHeavy", x0 + 104, cy + 2.8, scale=1.6,
           overrides={".": {"Rigidbody2D": {"mass": 60}}})
    _place(c, "breakableWall", "Wall", x0 + 112, cy, scale=[1, round(c.gap(x0 + 112) / 4 + 0.1, 3)])
    # A deadly zigzag baked along the floor.
    _deadly_line(c, "ZigLine", x0 + 118, [(0, bottom + 0.4), (2, bottom + 1.6), (4, bottom + 0.4), (6, bottom + 1.6),
                                          (8, bottom + 0.4)])
