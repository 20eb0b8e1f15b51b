"""Level 33: lasers, switches and wind (two items, brake less than 3 seconds). The gun is on: each bank of laser
gates has its red switch in view before it, one shot opens the bank. First a switch and its gates in a calm hall,
then a switch in the lane with gates on both walls, then lasers no switch stops, trailing the craft; past the
checkpoint spikes and more trailing lasers, and a wind carrying the craft faster into a last laser and a saw. The
items sit off the fast line: one low in the dip between trailing lasers, one high past the last of them.
Proof: ./build/kestrel_proofbot --dynamic 33"""
import furniture as fu
from levelkit import Course
from levels import kit_lvF as kf
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("33", [(-14, 0, 7), (14, 0, 7), (24, 0.5, 9), (56, 0.5, 9), (66, -1, 8.5), (104, -1, 8.5),
                      (116, 1, 8.5), (132, 1, 8.5), (144, 0, 8.5), (200, 0, 8.5)],
               x_end=200, fill=(0.08, 0.06, 0.01, 1), band=(0.3, 0.22, 0.05, 1), light=(1, 0.85, 0.3, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkSwitch")
    # A switch high in a calm hall, its two gates just behind it: both in view together.
    kf.switch(c, "switch1", 34, c.top(34) - 1.3, "Bank1")
    bank = kf.laser_bank(c, "Bank1")
    kf.laser_gate(c, bank, "gate1", 38)
    kf.laser_gate(c, bank, "gate2", 41)
    # A switch in the middle of the lane, its gates on both walls further on.
    kf.switch(c, "switch2", 52, c.centre(52) + 1.5, "Bank2")
    bank = kf.laser_bank(c, "Bank2")
    kf.laser_gate(c, bank, "gate3", 62, side=-1)
    kf.laser_gate(c, bank, "gate4", 65)
    c.spike(70, +1, 1.8)
    # Lasers no switch stops, trailing the craft; the first item low in the dip between them.
    sk.laser(c, "laser1", 86, +1, 6)
    kf.big_item(c, 96, c.bottom(96) + 2.4, name="item1")
    sk.laser(c, "laser2", 102, -1, 6)
    c.checkpoint(110)
    # Spikes above, trailing lasers below.
    c.spike(116, +1, 1.8)
    sk.laser(c, "laser3", 124, -1, 6)
    c.spike(131, +1, 1.6)
    sk.laser(c, "laser5", 138, -1, 6)
    # The second item high, past them; then a wind carries the craft faster into the last laser and a saw. (The
    # wind comes after the banks: it speeds the craft up for the rest of the flight, and a switch is best shot from
    # the speed the banks teach.)
    kf.big_item(c, 148, c.top(148) - 1.8, name="item2")
    c.talk_zone(150, "TalkWind")
    c.wind(152, 158, (1.3, 0), name="Wind1")
    sk.laser(c, "laser4", 166, -1, 6)
    c.saw_wall(172, +1, 0.75, spin=90)
    c.end_gate(182)
    lines = [
        fu.line("Gun armed, pilot. Red switches shut their laser gates."),
        fu.line("One shot on a switch opens its gates. Tap where you aim.", t=True),
        fu.line("Winds carry you faster past the lasers. Brake if you must.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_city", nebula=((1, 0.7, 0.15, 0.15),
                                                                       (0.9, 0.3, 0.1, 0.1))),
             shoot=True)
