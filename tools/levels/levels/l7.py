"""Level 7: clean flight. Blue blocks are solid, not deadly, but every touch counts against "Collide 0", so the
corridors between them ask for a clean line; floating red blocks drift in and out of the way. The first floating
block drifts high in an open stretch; later two sit in a corridor. The item rests on a shelf above the fast lane."""
import furniture as fu
from levelkit import Course

from levels.parts_a import item, place


def solid(c, name, x0, x1, y0, y1):
    """A solid blue block from (x0, y0) to (x1, y1)."""
    return place(c, "wallBlock", name, (x0 + x1) / 2, (y0 + y1) / 2,
                 scale=[round(x1 - x0, 3), round(y1 - y0, 3), 1])


def floater(c, name, x, y, reach=0.9, speed=1.0):
    return place(c, "floatingBlock", name, x, y,
                 overrides={".": {"floating": {"Mintensity": reach, "Mspeed": speed, "Rintensity": 10}}})


def build():
    from make_levels import assemble
    c = Course("7", [(-14, 0, 7), (16, 0, 7), (30, 0, 8), (96, 0, 8), (108, 0, 7), (134, 0, 7)],
               x_end=134, fill=(0.04, 0.04, 0.1, 1), band=(0.1, 0.12, 0.3, 1), light=(0.6, 0.7, 1, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(8, "TalkClean")
    # A first corridor between solid blocks, 3.4 wide and straight.
    solid(c, "GateTop", 20, 26, 1.7, 4.6)
    solid(c, "GateLow", 20, 26, -4.6, -1.7)
    # First floating block: high in an open stretch, the lane below stays clear.
    c.talk_zone(30, "TalkFloat")
    floater(c, "FloatFirst", 38, 2.4, reach=0.7)
    # An S-bend between solid blocks.
    solid(c, "BendLow", 46, 52, -4.6, 0.2)
    solid(c, "BendHigh", 56, 62, -0.2, 4.6)
    # The item on a shelf above the fast lane: climbing to it costs a detour through a narrower way.
    solid(c, "Shelf", 69, 78, -0.4, 0.3)
    item(c, 74, 1.7)
    # A corridor with two floating blocks in it.
    solid(c, "CorTop", 80, 96, 3.3, 4.6)
    solid(c, "CorLow", 80, 96, -4.6, -3.3)
    floater(c, "FloatPair1", 84, 1.6, reach=0.4)
    floater(c, "FloatPair2", 92, -1.4, reach=0.4, speed=1.3)
    # Last: a narrow solid gate just after a floating block.
    floater(c, "FloatLast", 100, 2.0, reach=0.7, speed=1.2)
    solid(c, "LastTop", 105, 109, 1.6, 4.6)
    solid(c, "LastLow", 105, 109, -4.6, -1.6)
    c.end_gate(111)
    lines = [
        fu.line("Sector 7: a clean flight. Blue blocks are solid."),
        fu.line("Solid blocks do not kill, but touch none of them today.", t=True),
        fu.line("Red blocks drift here. Watch their sway, then pass.", t=True),
    ]
    assemble(c, (8.5, 22, 5), lines, dict(
        background="background_stars", tint={"Far": (0.65, 0.8, 1, 0.7)},
        nebula=((0.3, 0.45, 1, 0.16), (0.7, 0.8, 1, 0.08))))
