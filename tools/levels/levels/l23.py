"""Level 23: generated walls of deadly rectangles (one item, Finish in 27 seconds, Brake less than 7 seconds). Walls of
blocks rise from the floor and hang from the ceiling of a tall hall, their crests made of red killing pieces; the
plain blue blocks only shove. First a lone hill with a red crest and the whole hall above it, then a ceiling wall and
a floor wall that bend the lane into an S, then, past a checkpoint, a long wave between two walls, then a slalom of
red columns. The steep bends ask for a touch of the brake; the item hangs high above the line after the S.
Proof: ./build/kestrel_proofbot 23"""
import math

import furniture as fu
from levelkit import Course
from levels import kit_lvD as kit
from levels.stagekit import item

FLOOR, CEIL = -6.0, 6.0  # the hall's walls wherever generated walls stand


def bump(x, at, half, height):
    """A smooth hump `height` tall, `half` wide either side of `at`, 0 elsewhere."""
    d = abs(x - at) / half
    return height * 0.5 * (1 + math.cos(math.pi * d)) if d < 1 else 0.0


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("23", [(-14, 0, 7), (12, 0, 7), (20, 0, 12), (176, 0, 12), (182, 0, 8), (210, 0, 8)],
               x_end=210, fill=(0.02, 0.04, 0.1, 1), band=(0.1, 0.2, 0.45, 1), light=(0.45, 0.7, 1, 1))
    c.walls()
    c.cap(-14)
    c.zoom_zone(14, 7.2)  # the hall and its walls in view
    c.talk_zone(16, "TalkWalls")

    # A lone hill: low plain blocks, a red crest; the hall above is wide open.
    hill = lambda x: FLOOR + 1.5 + bump(x, 34, 9, 5.0)
    kit.rect_wall(c, "Hill", 22, 46, -1, hill, lambda x: hill(x) > -1.5)

    # The S: a ceiling wall hanging low, then a floor wall rising high; red where they reach in furthest.
    hang = lambda x: CEIL - 1.5 - bump(x, 55, 7, 5.0)
    kit.rect_wall(c, "Hang", 47, 72, +1, hang, lambda x: hang(x) < 1.5)
    rise = lambda x: FLOOR + 1.5 + bump(x, 67, 7, 5.0)
    kit.rect_wall(c, "Rise", 50, 77, -1, rise, lambda x: rise(x) > -1.5)
    # The item high above the way down after the S.
    item(c, 79, CEIL - 1.6, name="item1")
    c.checkpoint(84)
    c.zoom_zone(86, 7.2)  # a death glides the camera back: the hall in view again

    # The wave: two walls a lane apart, red where they bulge into it.
    # It starts as a straight lane on the hall's centre line and swells into the wave.
    wave = lambda x: min(1.0, max(0.0, (x - 88) / 6)) * 2.0 * math.sin((x - 88) / 24 * 2 * math.pi)
    low = lambda x: wave(x) - 2.2
    high = lambda x: wave(x) + 2.2
    kit.rect_wall(c, "WaveLow", 88, 130, -1, low, lambda x: low(x) > -1.2)
    kit.rect_wall(c, "WaveHigh", 88, 130, +1, high, lambda x: high(x) < 1.2)

    # The slalom: red columns from the floor and the ceiling in turn.
    cols = [(138, -1), (148, +1), (158, -1), (168, +1)]
    floor = lambda x: FLOOR + 1.2 + sum(bump(x, a, 1.6, 5.3) for a, s in cols if s < 0)
    ceil = lambda x: CEIL - 1.2 - sum(bump(x, a, 1.6, 5.3) for a, s in cols if s > 0)
    kit.rect_wall(c, "SlalomLow", 134, 172, -1, floor, lambda x: floor(x) > FLOOR + 2.2)
    kit.rect_wall(c, "SlalomHigh", 134, 172, +1, ceil, lambda x: ceil(x) < CEIL - 2.2)
    c.zoom_zone(176, 5.8)
    c.spike(188, -1, 1.6)
    c.end_gate(196)

    lines = [
        fu.line("Sector 23 builds its own walls, block by block.",
                fr="Le secteur 23 b\u00e2tit ses murs, bloc par bloc."),
        fu.line("Blue blocks shove. Red blocks kill. Brake on the steep bends.", t=True,
                fr="Bleu : \u00e7a pousse. Rouge : \u00e7a tue. Freine aux virages."),
    ]
    assemble(c, (9, 24, 5.5), lines, dict(
        background="background_grid", tint={"Mid": (0.3, 0.5, 1, 0.16), "Near": (0.9, 0.3, 0.4, 0.12)},
        nebula=((0.2, 0.35, 1, 0.18), (1, 0.25, 0.35, 0.1))))
