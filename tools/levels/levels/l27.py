"""Level 27: the fire wall chase (one item, Finish in 25 seconds, fewer than 4 collisions). A wall of fire waits just
behind the spawn and, once the craft is past x = 5, creeps after it a little slower than the craft flies: a clean
line keeps ahead, every bump against the solid blue blocks (or a brake) lets it close in. First an open straight with
the fire in sight, then gates of solid blocks, an S-bend, the item on a shelf above the fast lane (taking it costs
ground), and gates mixed with spikes and a saw. Short enough to need no checkpoint: a death sends the craft back to
the start, and the fire back behind it.
Proof: ./build/kestrel_proofbot --dynamic 27"""
import furniture as fu
from levelkit import Course
from levels import kit_lvE as kit
from levels import stagekit as sk
from levels.parts_a import place


def solid(c, name, x0, x1, y0, y1):
    """A solid blue block from (x0, y0) to (x1, y1): it does not kill, it costs a collision and speed."""
    return place(c, "wallBlock", name, (x0 + x1) / 2, (y0 + y1) / 2,
                 scale=[round(x1 - x0, 3), round(y1 - y0, 3), 1])


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("27", [(-14, 0, 7), (14, 0, 7.5), (30, 0, 8), (44, 1, 8), (62, 1, 8), (76, -1, 8), (96, -1, 8),
                      (110, 0.5, 8), (128, 0.5, 8), (140, 0, 8), (206, 0, 8)],
               x_end=206, fill=(0.1, 0.04, 0.01, 1), band=(0.35, 0.14, 0.03, 1), light=(1, 0.8, 0.3, 1))
    c.walls()
    c.cap(-14)
    kit.fire_wall(c, -1.5, 8.6)
    c.talk_zone(3, "TalkFire")
    # A first gate of solid blocks across the straight, wide open.
    solid(c, "Gate1Top", 26, 30, 1.8, 4.6)
    solid(c, "Gate1Low", 26, 30, -4.6, -1.8)
    c.spike(38, +1, 1.8)
    # An S-bend between solid blocks.
    top, bot = c.top(50), c.bottom(50)
    solid(c, "BendLow", 46, 51, bot - 0.5, c.centre(48) + 0.4)
    solid(c, "BendHigh", 56, 61, c.centre(58) - 0.3, top + 0.5)
    c.saw_wall(68, -1, 0.7, spin=-90)
    # The item on a shelf above the fast lane.
    y = c.centre(84)
    solid(c, "Shelf", 80, 90, y - 0.1, y + 0.6)
    sk.item(c, 85, y + 2.0, name="item1")
    c.spike(96, +1, 1.8)
    # Gates in turn, high and low, a spike between them.
    solid(c, "Gate2Low", 104, 108, c.bottom(106) - 0.5, c.centre(106) + 0.3)
    solid(c, "Gate3Top", 116, 120, c.centre(118) - 0.2, c.top(118) + 0.5)
    c.spike(126, -1, 1.8)
    solid(c, "Gate4Top", 132, 136, 1.9, c.top(134) + 0.5)
    solid(c, "Gate4Low", 132, 136, c.bottom(134) - 0.5, -1.7)
    c.saw_wall(144, +1, 0.7, spin=90)
    c.spike(158, -1, 1.8)
    c.end_gate(178)
    lines = [
        fu.line("Fire behind you, pilot! It creeps after you."),
        fu.line("Blue blocks are solid: every bump slows you. Stay clean!", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", nebula=((1, 0.35, 0.05, 0.18),
                                                                        (1, 0.7, 0.1, 0.1))))
