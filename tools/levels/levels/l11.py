"""Level 11: a sprint (Finish in 15 seconds, one item). Teaches the turret carriage and the laser: a laser resting
back along the ceiling that only trails the craft, a carriage that runs beside the craft and fires back at it, then
lasers in pairs, a laser resting ahead whose reach must be kept out of, and a second carriage among spikes.
Proof: ./build/kestrel_proofbot --dynamic 11"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("11", [(-14, 0, 7), (16, 0, 7), (30, 0, 7.5), (44, 0, 7.5), (54, 1, 7), (66, 1, 7),
                      (76, -0.5, 8), (88, -0.5, 8), (96, 1.5, 7), (112, 1.5, 7), (140, 1.5, 7)],
               x_end=140, fill=(0.02, 0.06, 0.05, 1), band=(0.05, 0.22, 0.16, 1), light=(0.3, 1, 0.6, 1))
    c.walls()
    c.cap(-14)
    # First laser: at rest along the ceiling, pointing back at the craft; it swings after the craft and trails it.
    sk.laser(c, "laser1", 20, +1, 7)
    # First carriage: a long, wide stretch with nothing else in it.
    sk.carriage(c, "carriage1", 34, -1, length=10, lead=6, shot_cooldown=1.4, shot_speed=14)
    c.spike(49, +1, 1.8)
    # Lasers in pairs, ceiling and floor, both trailing.
    sk.laser(c, "laser2", 58, +1, 6)
    sk.laser(c, "laser3", 64, -1, 6)
    # A laser resting ahead along the floor: it sweeps up at a craft within its reach, so stay high past it.
    sk.laser(c, "laser4", 72, -1, 4.0, back=False)
    # The item sits low in the wide bay, off the sprint line that hugs the ceiling past the sweeping laser.
    sk.item(c, 84, c.bottom(84) + 1.9)
    # The second carriage runs along the floor among spikes from the ceiling.
    sk.carriage(c, "carriage2", 90, -1, length=12, lead=6, shot_cooldown=1.1, shot_speed=16)
    c.spike(98, +1, 1.6)
    c.spike(106, +1, 1.6)
    c.end_gate(120)
    lines = [
        fu.line("A sprint, pilot: fifteen seconds to the gate."),
        fu.line("Red eyes on the walls are lasers: they follow you. Keep going!"),
    ]
    assemble(c, (10, 26, 6), lines, sk.look("background_grid", tint={"Mid": (0.1, 0.6, 0.35, 0.14),
                                                                   "Near": (0.2, 0.9, 0.5, 0.14)},
                                            nebula=((0.1, 0.7, 0.4, 0.16), (0.6, 0.9, 0.2, 0.1))))
