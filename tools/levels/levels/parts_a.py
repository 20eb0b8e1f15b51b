"""Pieces shared by levels 4 to 10: template hazards placed on a course, items, and the red wall plates hazards sit
on. (Not a level: level files are the l<N>.py beside it.)"""
from levelkit import HAZARD_EDGE, place  # noqa: F401 (place is used by the levels through this module)


def item(course, x, y, name="item"):
    """A gold diamond: the level's "Collect" objectives count them in the order the scene lists them."""
    return place(course, "item", name, x, y)


def saw_track(course, name, x, y, length, speed, vertical=True):
    """A saw sliding along a straight track centred on (x, y): it eases into each end and turns back."""
    return place(course, "sawTrack", name, x, y, rotation=90 if vertical else 0,
                 overrides={".": {"movingSaw": {"longueur": length, "speed": speed}}})


def saw_circle(course, name, x, y, radius, speed=1.0):
    return place(course, "sawCircle", name, x, y,
                 overrides={".": {"movingCircularSaw": {"rayon": radius, "speed": speed}}})


def mount(course, x, y, side, name="Mount"):
    """A red plate on the wall a hazard sits on (side +1: ceiling, -1: floor)."""
    course.objects.append({"name": name, "position": [round(x, 3), round(y + side * 0.45, 3)], "components": [
        {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [1.4, 0.5], "color": [0.3, 0.03, 0.08, 1],
         "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 3}]})
