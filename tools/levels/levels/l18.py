"""Level 18: the gun, and switches that turn lasers off (Finish in 22 seconds, fewer than 2 shots, one item). The gun
is on from the start (every craft copy has it, so a respawn can still shoot). First a red switch in a calm, wide hall
holds a bank of two laser gates shut across the tunnel: one shot on the switch turns the whole bank off. Then the
lasers met before, which no switch stops, to dodge: trailing ones from both walls, with spikes and a saw; the item waits low in
a dip between them. One shot is all the level needs.
Proof: ./build/kestrel_proofbot 18"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def laser_gate(course, bank, name, x):
    """A laser in the ceiling whose beam rests straight down across the tunnel and never turns: a gate only its
    switch opens. Placed under the bank object, so one switch turns every gate of the bank off."""
    y = course.top(x) - 0.3
    reach = course.gap(x) + 1
    bank["children"].append({"template": "laser", "name": name, "position": [round(x, 3), round(y, 3)],
                             "rotation": 180, "overrides": {"laser": {"laserScript": {"zoneAttack": 0},
                                                                      "laserBeam": {"maxLength": reach}}}})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("18", [(-14, 0, 7), (14, 0, 7), (24, 0.5, 8.5), (56, 0.5, 8.5), (66, -1, 8), (90, -1, 8),
                      (102, 1, 8), (124, 1, 8), (134, 0, 7.5), (170, 0, 7.5)],
               x_end=170, fill=(0.03, 0.05, 0.1, 1), band=(0.12, 0.22, 0.4, 1), light=(0.65, 0.85, 1, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkSwitch")
    # The switch, high in the wide hall, just before its gates: both in view together.
    c.objects.append({"template": "switch", "name": "switch1", "position": [40.5, round(c.top(40.5) - 1.3, 3)],
                      "overrides": {"Red/Hit": {"interrupteur": {"laser": "LaserBank"}}}})
    bank = {"name": "LaserBank", "position": [0, 0], "children": []}
    laser_gate(c, bank, "gate1", 43.5)
    laser_gate(c, bank, "gate2", 46.5)
    c.objects.append(bank)
    # Lasers no switch stops: trailing ones first, the item low in the dip between them.
    c.spike(60, -1, 1.8)
    sk.laser(c, "laser1", 70, +1, 6)
    c.spike(77, +1, 2.0)
    sk.item(c, 82, c.bottom(82) + 1.3)
    sk.laser(c, "laser2", 88, -1, 6)
    c.checkpoint(94)
    # Trailing lasers from both walls in turn, mixed with spikes and a saw.
    sk.laser(c, "laser3", 108, +1, 6)
    c.spike(118, +1, 2.0)
    sk.laser(c, "laser4", 128, -1, 6)
    c.saw_wall(138, +1, 0.75, spin=90)
    c.end_gate(150)
    lines = [
        fu.line("Your gun is armed, pilot: tap the right of the screen."),
        fu.line("Shots fly where you tap. Ammo is tight: make each count."),
        fu.line("Shoot the red switch: it turns off its laser gates.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_grid", tint={"Mid": (0.5, 0.7, 1, 0.12),
                                                                    "Near": (0.8, 0.9, 1, 0.14)},
                                            nebula=((0.4, 0.6, 1, 0.14), (0.9, 0.3, 0.5, 0.1))),
             shoot=True)
