"""Level 14: homing missiles (Finish in 18 and 22 seconds, one item). Crossing a silo's faint red line launches a
missile that turns after the craft at once but flies slower than it: pass the silo far from it and the missile only
chases. First one silo in the ceiling of a tall hall, then silos on the floor and ceiling in turn, with their lines
set further back, mixed with mines and lasers; the item is close under a silo.
Proof: ./build/kestrel_proofbot --dynamic 14"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("14", [(-14, 0, 7), (14, 0, 7), (24, 0, 8.5), (44, 0, 8.5), (56, -1, 8.5), (70, -1, 8.5),
                      (82, 1, 8.5), (96, 1, 8.5), (108, 0, 8), (124, 0, 8), (134, 1, 7.5), (170, 1, 7.5)],
               x_end=170, fill=(0.02, 0.03, 0.09, 1), band=(0.1, 0.12, 0.35, 1), light=(0.5, 0.6, 1, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(16, "TalkMissile")
    # The first silo, in the ceiling of a tall hall: fly low and the missile only chases.
    sk.missile_launcher(c, "silo1", 34, +1, lead=5)
    # Floor, then ceiling, their lines further back.
    sk.missile_launcher(c, "silo2", 52, -1, lead=6)
    sk.missile_launcher(c, "silo3", 66, +1, lead=7)
    sk.mine(c, "mine1", 74, c.top(74) - 1.3)
    # The item hangs under a ceiling silo, high above the fast line.
    sk.item(c, 86, c.top(86) - 1.6)
    sk.missile_launcher(c, "silo4", 90, +1, lead=5)
    sk.laser(c, "laser1", 100, -1, 6)
    sk.missile_launcher(c, "silo5", 112, -1, lead=7)
    c.spike(118, +1, 1.8)
    sk.missile_launcher(c, "silo6", 126, +1, lead=7)
    sk.mine(c, "mine2", 132, c.bottom(132) + 1.3)
    c.end_gate(146)
    lines = [
        fu.line("Missile silos, pilot. Cross a red line and one launches."),
        fu.line("They turn fast but fly slower than you: pass them far off!", t=True),
    ]
    assemble(c, (9.5, 24, 5.5), lines, sk.look("background_grid", tint={"Mid": (0.3, 0.35, 1, 0.14),
                                                                      "Near": (0.55, 0.5, 1, 0.14)},
                                              nebula=((0.3, 0.3, 1, 0.16), (0.7, 0.3, 1, 0.1))))
