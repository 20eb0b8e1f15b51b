"""Level 29: deadly particle streams (one item, Finish in 23 seconds, fewer than 2 shots). A glass wall in the calm
start takes the one shot allowed. Then red nozzles in the walls spray bursts of sparks across the tunnel every 1.8
seconds; a spark kills whatever shield the craft has, and the way past a jet is right behind its last burst. First a
jet whose sparks die out in the upper half of a wide hall, then jets across the whole tunnel, a pair firing in turn,
the item low behind a fence of sparks that never stops, and jets and fences mixed with spikes and a saw.
Proof: ./build/kestrel_proofbot 29 (planned in space and time around the sparks)"""
import furniture as fu
from levelkit import Course
from levels import kit_lvE as kit
from levels import stagekit as sk


def glass(course, name, x):
    """A breakable wall across the whole tunnel at x: one shot shatters it."""
    course.objects.append({"template": "breakableWall", "name": name, "position": [x, round(course.centre(x), 3)],
                           "scale": [1, round(course.gap(x) / 4 + 0.1, 3)]})


def fence(course, name, x, side, reach=2.2, width=1.6):
    """A spray of sparks that never stops, reach units out of the floor (-1) or ceiling (+1)."""
    kit.jet(course, name, x, side, period=1.0, count=0, speed=(2.6, 3.0), life=(reach / 3.0, reach / 2.8), angle=12)
    jet = course.objects[-1]
    ps = jet["components"][0]
    ps["emissionRate"] = 60
    ps["bursts"] = []
    ps["radius"] = width / 2


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("29", [(-14, 0, 7), (12, 0, 7), (22, 0, 8.5), (56, 0, 8.5), (68, 1, 8.5), (92, 1, 8.5),
                      (104, -1, 8.5), (124, -1, 8.5), (134, 0, 8), (186, 0, 8)],
               x_end=186, fill=(0.07, 0.02, 0.07, 1), band=(0.26, 0.06, 0.22, 1), light=(1, 0.45, 0.8, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(24, "TalkJet")
    # The glass wall, in the calm before the first jet: the one shot the level allows.
    glass(c, "glass1", 20)
    # A jet whose sparks die out in the upper half: the lane below stays open.
    kit.jet(c, "jet1", 30, +1, speed=(3.0, 3.4), life=(0.9, 1.0))
    # Across the whole tunnel: pass behind a burst.
    kit.jet(c, "jet2", 44, -1)
    c.spike(52, +1, 1.8)
    # A pair firing in turn.
    kit.jet(c, "jet3", 62, +1, phase=0.0)
    kit.jet(c, "jet4", 68, -1, phase=0.8)
    # A fence of sparks that never stops, the item low right behind it.
    fence(c, "fence1", 78, -1)
    sk.item(c, 91, c.bottom(91) + 2.3, name="item1")
    c.saw_wall(97, +1, 0.7, spin=90)
    # Jets from both walls in turn, then a fence hanging from the ceiling.
    kit.jet(c, "jet5", 103, +1, phase=0.2)
    kit.jet(c, "jet6", 109, -1, phase=1.0)
    fence(c, "fence2", 120, +1)
    kit.jet(c, "jet7", 128, -1, phase=0.5)
    c.spike(136, +1, 1.9)
    kit.jet(c, "jet8", 146, +1, phase=0.3)
    c.end_gate(160)
    lines = [
        fu.line("Spark jets, pilot. One spark kills, shield or not."),
        fu.line("One shot allowed today: the glass needs it."),
        fu.line("Jets spray in bursts: fly through right behind one.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_grid", tint={"Mid": (1, 0.4, 0.8, 0.12),
                                                                    "Near": (1, 0.55, 0.9, 0.12)},
                                            nebula=((0.9, 0.2, 0.7, 0.15), (0.5, 0.2, 0.9, 0.1))),
             shoot=True)
