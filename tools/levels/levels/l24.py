"""Level 24: rotating bars and floating blocks (Finish in 23 seconds, one item, Collide less than 7 times). Red bars
turn, stepping a quarter turn or spinning without a stop; red blocks drift; blue floating slabs are solid and only
shove, each bump a collision. First a short stepping bar under the ceiling, then a slow spinner high with the lane
below it, then drifting red blocks over blue slabs; the item waits low under a blue roof past a spinner. Past the
checkpoint, spinners high and low in turn, a corridor of blue slabs with red blocks drifting in it, and a last long
stepping bar. The spinners' hubs sit near a wall, so the lane past them keeps a wide berth of their sweep (a replay
shifted by a frame drifts by up to a unit), and both lines come before the flight (with a line typed mid-flight the
proofs kept failing their shifted replays).
Proof: ./build/kestrel_proofbot 24 (it plans around the bars and blocks where they will be)"""
import furniture as fu
from levelkit import Course
from levels.parts_a import item, place


def stepping(c, name, x, y, scale=1.0, angle=90, wait=0.7, speed=0.12):
    return place(c, "rotatingBar", name, x, y, scale=scale,
                 overrides={".": {"RotatingPlat": {"angle": angle, "waitTime": wait, "speed": speed}}})


def spinner(c, name, x, y, scale=0.5, rate=60, clockwise=False):
    """A bar spinning without a stop about its hub, `rate` degrees a second (its reach: 3 x scale)."""
    return place(c, "rotatingBar", name, x, y, scale=scale,
                 overrides={".": {"RotatingPlat": {"continuous": True, "angle": -45 if clockwise else 45,
                                                   "senshoraire": clockwise, "speed": round(rate / 45, 3)}}})


def floater(c, name, x, y, reach=0.8, speed=1.0, tilt=15):
    return place(c, "floatingBlock", name, x, y,
                 overrides={".": {"floating": {"Mintensity": reach, "Mspeed": speed, "Rintensity": tilt}}})


def slab(c, name, x, y, w, h, reach=0.5, speed=0.8):
    """A blue slab drifting a little about its place: solid, not deadly; a bump counts as a collision."""
    c.objects.append({"name": name, "position": [round(x, 3), round(y, 3)], "components": [
        {"type": "Rigidbody2D", "bodyType": "kinematic", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": [w, h], "friction": 0.2},
        {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [w, h], "color": [0.08, 0.12, 0.28, 1],
         "outline": [0.4, 0.65, 1, 1], "outlineWidth": 0.05, "sortingOrder": 3},
        {"type": "floating", "Mspeed": speed, "Rspeed": 0.6, "Mintensity": reach, "Rintensity": 4}],
        "children": [{"name": "Inner", "components": [
            {"type": "SpriteRenderer", "sprite": "roundedSquare", "size": [round(w - 0.5, 3), round(h * 0.4, 3)],
             "color": [0.16, 0.24, 0.5, 1], "sortingOrder": 4}]}]})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("24", [(-14, 0, 7.5), (14, 0, 7.5), (22, 0, 8.5), (60, 0, 8.5), (68, 0.5, 9), (84, 0.5, 9),
                      (92, 0, 8.5), (130, 0, 8.5), (138, -0.5, 8.5), (176, -0.5, 8)],
               x_end=176, fill=(0.08, 0.02, 0.08, 1), band=(0.3, 0.08, 0.3, 1), light=(1, 0.45, 0.95, 1))
    c.walls()
    c.cap(-14)
    # A short stepping bar under the ceiling; the lower half stays open.
    stepping(c, "BarHigh", 24, 3.1, scale=0.45)
    # A slow spinner high in the lane: below it the way is wide.
    spinner(c, "Spin1", 36, 3.2, scale=0.5, rate=50)
    # Drifting red blocks over blue slabs.
    floater(c, "Float1", 48, 2.9, reach=0.5)
    slab(c, "Slab1", 52, -3.2, 3.0, 1.0)
    floater(c, "Float2", 58, -1.4, reach=0.5, speed=1.2)
    slab(c, "Slab2", 62, 3.6, 3.0, 1.0)
    # A spinner high, and the item low in a bay past it.
    spinner(c, "Spin2", 70, 3.8, scale=0.45, rate=70, clockwise=True)
    # The item low under a blue roof: the way to it goes in under the roof's left end.
    slab(c, "Roof", 79, -0.6, 8.0, 0.8, reach=0.15, speed=0.5)
    item(c, 80, c.bottom(80) + 1.5, name="item1")
    c.checkpoint(86)
    # Spinners high and low in turn.
    spinner(c, "Spin3", 92, 3.2, scale=0.5, rate=60)
    spinner(c, "Spin4", 101, -3.2, scale=0.5, rate=60, clockwise=True)
    spinner(c, "Spin5", 110, 3.2, scale=0.5, rate=75)
    # A corridor of blue slabs with red blocks drifting in it.
    slab(c, "CorTop", 124, 4.0, 8.0, 1.2, reach=0.3)
    slab(c, "CorLow", 124, -4.0, 8.0, 1.2, reach=0.3)
    floater(c, "Float3", 120, 1.8, reach=0.3, tilt=5)
    floater(c, "Float4", 129, -1.8, reach=0.3, speed=1.3, tilt=5)
    # Last: a long stepping bar low in the lane, an eighth of a turn at a time.
    stepping(c, "BarLast", 142, -2.5, scale=0.55, angle=45, wait=0.6, speed=0.15)
    floater(c, "Float5", 154, 2.3, reach=0.4)
    c.end_gate(162)
    lines = [
        fu.line("Sector 24. Bars turn here, and blocks float.",
                fr="Secteur 24. Ici les barres tournent et les blocs flottent."),
        fu.line("Slip past a bar while it turns away from you.",
                fr="Passe une barre quand elle se d\u00e9tourne de toi."),
        fu.line("Red kills. Blue slabs only bump you: keep it under seven.",
                fr="Le rouge tue. Les dalles bleues cognent : moins de sept fois."),
    ]
    assemble(c, (9, 24, 5.5), lines, dict(
        background="background_stars", tint={"Far": (1, 0.6, 0.95, 0.6)},
        nebula=((0.9, 0.2, 0.8, 0.16), (0.4, 0.2, 1, 0.12))))
