"""Level 13: mines (Finish in 23 and 25 seconds, one item). A mine's red ring is its sensor: fly into it and the mine
blinks and blows up a moment later, wider than the ring. First one mine high in a wide hall, then mines low and high
in turn, a field with one clear lane, and mines mixed with trailing lasers and spikes; the item sits between two
mines. Proof: ./build/kestrel_proofbot --dynamic 13"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("13", [(-14, 0, 7), (14, 0, 7), (24, 0, 8.5), (40, 0, 8.5), (52, 1.5, 8.5), (66, 1.5, 8.5),
                      (80, -1, 9), (100, -1, 9), (112, 1, 8.5), (128, 1, 8.5), (140, -0.5, 8.5), (156, -0.5, 8.5),
                      (168, 1, 8), (200, 1, 8)],
               x_end=200, fill=(0.09, 0.06, 0.02, 1), band=(0.3, 0.18, 0.04, 1), light=(1, 0.75, 0.2, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(18, "TalkMine")
    # The first mine, high in the wide hall: the lane below it is wide open.
    sk.mine(c, "mine1", 32, c.top(32) - 1.3)
    # Low, then high.
    sk.mine(c, "mine2", 46, c.bottom(46) + 1.5)
    sk.mine(c, "mine3", 56, c.top(56) - 1.4)
    c.spike(64, -1, 1.8)
    # A field with one clear lane through the middle.
    for k, (x, side) in enumerate([(76, +1), (80, -1), (86, +1), (90, -1), (96, +1)]):
        y = c.top(x) - 1.2 if side > 0 else c.bottom(x) + 1.2
        sk.mine(c, f"field{k}", x, y)
    # The item waits low between two mines, below the fast line through the middle.
    sk.mine(c, "mine4", 106, c.top(106) - 1.3)
    sk.item(c, 111, c.bottom(111) + 1.2)
    sk.mine(c, "mine5", 117, c.centre(117) + 0.9)
    sk.laser(c, "laser1", 126, +1, 6)
    c.spike(132, -1, 1.8)
    sk.mine(c, "mine6", 142, c.bottom(142) + 1.4)
    sk.laser(c, "laser2", 150, -1, 6)
    sk.mine(c, "mine7", 158, c.top(158) - 1.4)
    c.saw_wall(166, -1, 0.75, spin=-90)
    c.end_gate(176)
    lines = [
        fu.line("Minefield ahead, pilot. Red rings are their sensors."),
        fu.line("Touch a ring and the mine blows, wider than the ring.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", nebula=((1, 0.6, 0.1, 0.16),
                                                                        (0.9, 0.35, 0.05, 0.1))))
