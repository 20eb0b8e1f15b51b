"""Level 19: breakable walls and loose objects (Finish in 32 seconds, two items). The gun is on from the start (every
craft copy has it: a broken wall is whole again after a death). A glassy wall across the tunnel stops the craft until
a shot shatters it; loose rocks drift where they are and a shot knocks them away (they do not kill, they are in the
way). First one wall alone in a wide hall, then rocks to weave through, walls in pairs and walls mixed with spikes and a
saw; the items sit off the fast line, high and low. A checkpoint splits the run.
Proof: ./build/kestrel_proofbot 19"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def wall(course, name, x):
    """A breakable wall across the whole tunnel at x."""
    course.objects.append({"template": "breakableWall", "name": name, "position": [x, round(course.centre(x), 3)],
                           "scale": [1, round(course.gap(x) / 4 + 0.1, 3)]})


def rock(course, name, x, y, scale=None):
    o = {"template": "looseRock", "name": name, "position": [x, round(y, 3)]}
    if scale:
        o["scale"] = scale
    course.objects.append(o)


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("19", [(-14, 0, 7), (14, 0, 7), (24, 0, 8), (60, 0, 8), (72, 1.5, 7.5), (100, 1.5, 7.5),
                      (112, -1, 8), (150, -1, 8), (162, 1, 7.5), (200, 1, 7.5), (212, 0, 7.5), (250, 0, 7.5)],
               x_end=250, fill=(0.05, 0.08, 0.06, 1), band=(0.16, 0.3, 0.2, 1), light=(0.7, 1, 0.6, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkWall")
    c.talk_zone(42, "TalkRock")
    # One wall alone in the wide hall.
    wall(c, "wall1", 36)
    # Loose rocks to weave through (or knock away).
    rock(c, "rock1", 48, c.centre(48) + 1.6)
    rock(c, "rock2", 53, c.centre(53) - 1.8)
    rock(c, "rock3", 58, c.centre(58) + 0.8, scale=1.4)
    c.spike(66, -1, 1.8)
    wall(c, "wall2", 80)
    # The first item high, past the wall.
    sk.item(c, 90, c.top(90) - 1.2, name="item1")
    c.spike(96, -1, 2.0)
    c.checkpoint(106)
    # Walls in pairs, then rocks and a saw.
    wall(c, "wall3", 120)
    wall(c, "wall4", 131)
    rock(c, "rock4", 141, c.centre(141) + 1.5)
    rock(c, "rock5", 146, c.centre(146) - 0.4, scale=1.5)
    c.saw_wall(156, +1, 0.75, spin=90)
    # The second item low, below a rock.
    rock(c, "rock6", 168, c.centre(168) + 0.6)
    sk.item(c, 172, c.bottom(172) + 1.2, name="item2")
    wall(c, "wall5", 186)
    c.spike(196, +1, 2.0)
    c.spike(204, -1, 1.8)
    c.end_gate(222)
    lines = [
        fu.line("Glass walls ahead, pilot. Your gun is armed."),
        fu.line("Tap the right of the screen to shoot a wall to pieces.", t=True),
        fu.line("Loose rocks do not kill: go round or knock them away.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", nebula=((0.3, 0.9, 0.4, 0.15),
                                                                        (0.8, 0.9, 0.3, 0.1))),
             shoot=True)
