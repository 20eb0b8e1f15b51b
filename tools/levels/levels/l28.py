"""Level 28: bubbles (Finish in 30 and 34 seconds, fewer than 4 shots). A bubble is solid and harmless: it bounces the
craft and costs it speed, and a shot pops it until the craft's next life. First one bubble in a wide hall, then a
pair with the lane between them, curtains of bubbles with one gap that moves from curtain to curtain (three shots
straighten a line, if spent well), then curtains mixed with spikes, a saw and a slow turret. A checkpoint splits the
run. Proof: ./build/kestrel_proofbot --dynamic 28"""
import furniture as fu
from levelkit import Course
from levels import kit_lvE as kit
from levels import stagekit as sk

STEP = 1.85  # bubble spacing in a curtain: they just touch


def curtain(c, name, x, gap_y, gap=3.0):
    """Bubbles across the whole tunnel at x but for an opening `gap` high centred on gap_y."""
    lo, hi = c.bottom(x), c.top(x)
    k = 0
    y = gap_y + gap / 2 + STEP / 2
    while y - 0.6 < hi:
        kit.bubble(c, f"{name}_{k}", x, y)
        k += 1
        y += STEP
    y = gap_y - gap / 2 - STEP / 2
    while y + 0.6 > lo:
        kit.bubble(c, f"{name}_{k}", x, y)
        k += 1
        y -= STEP


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("28", [(-14, 0, 7), (14, 0, 7), (24, 0, 8.5), (60, 0, 8.5), (72, 1.5, 8.5), (98, 1.5, 8.5),
                      (110, -1, 8.5), (140, -1, 8.5), (152, 0.5, 8.5), (180, 0.5, 8.5), (190, 0, 8), (242, 0, 8)],
               x_end=242, fill=(0.02, 0.05, 0.1, 1), band=(0.08, 0.22, 0.4, 1), light=(0.6, 0.95, 1, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(12, "TalkBubble")
    # One bubble high in the wide hall: the lane below is open.
    kit.bubble(c, "bubble1", 32, c.centre(32) + 1.6)
    # A pair, high and low, the lane between them.
    kit.bubble(c, "bubble2", 44, c.top(44) - 1.3)
    kit.bubble(c, "bubble3", 44, c.bottom(44) + 1.3)
    # A curtain with its gap low.
    curtain(c, "curtainA", 56, c.bottom(56) + 2.0)
    c.spike(64, +1, 1.8)
    # Two curtains, the gap high then low.
    curtain(c, "curtainB", 78, c.top(78) - 2.0)
    curtain(c, "curtainC", 88, c.bottom(88) + 2.0)
    c.checkpoint(102)
    # A loose field of bubbles to weave through, spikes under it.
    for k, (x, dy) in enumerate([(114, 2.2), (117, -0.4), (121, 1.6), (124, -2.2), (128, 0.6)]):
        kit.bubble(c, f"field{k}", x, c.centre(x) + dy)
    c.spike(134, -1, 1.8)
    c.saw_wall(142, +1, 0.7, spin=90)
    # Curtains mixed with the old: the gap in the middle past a saw, then high under a turret's eye.
    curtain(c, "curtainD", 152, c.centre(152))
    kit.turret(c, "turret1", 166, -1, cooldown=1.6, zone=10, health=2)
    curtain(c, "curtainE", 164, c.top(164) - 2.0)
    c.spike(174, +1, 1.8)
    kit.bubble(c, "bubble4", 184, c.centre(184) - 1.2)
    kit.bubble(c, "bubble5", 192, c.centre(192) + 1.6)
    c.spike(200, -1, 1.8)
    c.end_gate(212)
    lines = [
        fu.line("Bubbles, pilot. They do not kill; they bounce you."),
        fu.line("Find the gap, or pop one with a shot. Three at most!", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", tint={"Far": (0.6, 0.9, 1, 0.7)},
                                            nebula=((0.2, 0.6, 1, 0.16), (0.4, 1, 0.9, 0.1))),
             shoot=True)
