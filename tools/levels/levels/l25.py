"""Level 25: turrets to shoot down, and mines (Finish in 34 seconds, fewer than 3 shots). The gun is on from the start;
every turret here falls to one hit, but two shots are all the level allows, so a pilot picks the turrets worth them
and dodges the rest. First one slow turret in a wide hall, then turrets low and high between mines, a pair firing
from both walls; after the checkpoint, turrets firing three at a time over a minefield with one clear lane.
Proof: ./build/kestrel_proofbot --dynamic 25"""
import furniture as fu
from levelkit import Course
from levels import kit_lvE as kit
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("25", [(-14, 0, 7), (14, 0, 7), (24, 0, 8.5), (60, 0, 8.5), (72, 1, 8.5), (100, 1, 8.5),
                      (112, -1, 8.5), (130, -1, 8.5), (142, 0.5, 8.5), (176, 0.5, 8.5), (188, -0.5, 8),
                      (214, -0.5, 8), (224, 0, 8), (256, 0, 8)],
               x_end=256, fill=(0.02, 0.05, 0.08, 1), band=(0.06, 0.2, 0.26, 1), light=(0.4, 1, 0.9, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkTurret")
    # One slow turret on the ceiling of the wide hall: time to watch it, dodge it or shoot it.
    kit.turret(c, "turret1", 36, +1, cooldown=1.8, zone=10)
    # A mine low, a turret on the floor, a mine high.
    sk.mine(c, "mine1", 48, c.bottom(48) + 1.5)
    kit.turret(c, "turret2", 58, -1, cooldown=1.3)
    sk.mine(c, "mine2", 68, c.top(68) - 1.4)
    c.spike(76, -1, 1.8)
    # A pair firing from both walls, a mine between their lines.
    kit.turret(c, "turret3", 88, +1, cooldown=1.1)
    kit.turret(c, "turret4", 94, -1, cooldown=1.1)
    sk.mine(c, "mine3", 102, c.centre(102) + 1.6)
    c.checkpoint(118)
    # Turrets firing three at a time over a minefield with one clear lane.
    kit.turret(c, "turret5", 136, +1, cooldown=1.4, triple=True)
    for k, (x, side) in enumerate([(148, -1), (153, +1), (158, -1), (163, +1)]):
        y = c.top(x) - 1.2 if side > 0 else c.bottom(x) + 1.2
        sk.mine(c, f"field{k}", x, y)
    kit.turret(c, "turret6", 172, -1, cooldown=1.2)
    c.saw_wall(182, +1, 0.75, spin=90)
    kit.turret(c, "turret7", 196, -1, cooldown=1.3, triple=True)
    sk.mine(c, "mine4", 204, c.top(204) - 1.4)
    c.spike(212, +1, 1.9)
    c.end_gate(234)
    lines = [
        fu.line("Turret nest ahead, pilot. Your gun is armed."),
        fu.line("One hit brings a turret down, but you have two shots.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_city", nebula=((0.2, 0.8, 0.7, 0.14), (0.9, 0.2, 0.4, 0.1))),
             shoot=True)
