"""Level 21: asteroid fields (Finish in 23 seconds, two items). Every rock kills; a field scatters its rocks over a
rectangle, so the way through is wherever they left room. First a thin field high in a wide hall with the lane below
wide open, then fields on the floor and the ceiling in turn, then two fields leaving a winding lane between them, mixed
with spikes and a saw; the items sit off the fast line, in a bay of a field. A checkpoint splits the run.
Proof: ./build/kestrel_proofbot 21"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk

ROCKS = ["shape/rock1", "shape/rock2", "shape/rock3"]


def field(course, name, x, y, w, h, num, grow=0.5):
    """A still asteroid field: num rocks over a w x h rectangle centred on (x, y)."""
    course.objects.append({"name": name, "position": [round(x, 3), round(y, 3)], "components": [
        {"type": "asteroidField", "asteroid": "asteroid", "refresh": True, "scale": [w, h], "num": num,
         "sprites": ROCKS, "rdmScale": grow, "alpha": 0.0}]})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("21", [(-14, 0, 7), (14, 0, 7), (24, 0, 9), (60, 0, 9), (72, -1, 9), (100, -1, 9),
                      (112, 1, 9), (140, 1, 9), (150, 0, 8), (190, 0, 8)],
               x_end=190, fill=(0.08, 0.05, 0.03, 1), band=(0.3, 0.18, 0.1, 1), light=(1, 0.7, 0.45, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(16, "TalkRocks")
    # A thin field high in the wide hall: the lane below is wide open.
    field(c, "field1", 34, c.top(34) - 1.2, 8, 1.4, 6)
    # On the floor, then on the ceiling.
    field(c, "field2", 50, c.bottom(50) + 1.6, 10, 2.2, 10)
    field(c, "field3", 66, c.top(66) - 1.6, 10, 2.2, 10)
    # The first item in a bay under the ceiling field.
    sk.item(c, 70, c.top(70) - 3.6, name="item1")
    c.spike(80, -1, 1.8)
    c.checkpoint(88)
    # Two fields, high and low, leaving a lane that winds between them.
    field(c, "field4", 100, c.top(100) - 1.8, 12, 2.6, 14)
    field(c, "field5", 110, c.bottom(110) + 1.8, 12, 2.6, 14)
    sk.item(c, 118, c.bottom(118) + 1.2, name="item2")
    c.saw_wall(126, +1, 0.75, spin=90)
    field(c, "field6", 138, c.centre(138) + 0.3, 6, 2.0, 8)
    c.spike(148, -1, 1.8)
    c.end_gate(164)
    lines = [
        fu.line("Asteroid fields, pilot. Every rock is deadly."),
        fu.line("Read the gaps early and thread them smoothly.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", nebula=((1, 0.5, 0.2, 0.15),
                                                                        (0.6, 0.3, 0.8, 0.1))))
