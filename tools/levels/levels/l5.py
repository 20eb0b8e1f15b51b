"""Level 5: saws that go round in circles, and a longer flight split by checkpoints. The first circle hugs the
ceiling (the low lane stays open); then circles sit on the lane and must be passed on the side the blade has left,
then they come in pairs and beside the track saws of level 4. The item waits low beside a circle, off the line."""
import furniture as fu
from levelkit import Course

from levels.parts_a import item, saw_circle, saw_track


def build():
    from make_levels import assemble
    c = Course("5", [(-14, 0, 7), (20, 0, 7), (40, 1, 7.5), (60, -1, 7.5), (80, 0, 8), (100, 1.5, 8),
                     (120, -1, 7.5), (140, 0, 8), (160, 1.5, 8), (180, 0, 7.5), (216, 0, 7.5)],
               x_end=216, fill=(0.02, 0.07, 0.1, 1), band=(0.05, 0.18, 0.24, 1), light=(0.5, 0.95, 1, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkCircle")
    # First meeting: a small circle high up; the lower lane is always clear.
    saw_circle(c, "CircleHigh", 28, 2.3, 1.0, 0.8)
    # A circle across the lane: pass on the side the blade has left.
    saw_circle(c, "CircleMid", 46, 0.6, 2.2, 0.8)
    c.checkpoint(66)
    c.talk_zone(68, "TalkPair")
    # Two circles turning at different speeds.
    saw_circle(c, "CirclePair1", 84, 1.5, 1.6, 0.9)
    saw_circle(c, "CirclePair2", 93, -1.2, 1.6, 0.6)
    # The item: low, beside a circle near the floor; the line above is faster.
    saw_circle(c, "CircleItem", 108, 2.4, 1.4, 0.8)
    item(c, 104, -1.6)
    saw_track(c, "SawMix", 120, -1, 4.2, 2.0)
    c.checkpoint(134)
    # Harder: a wide, fast circle, then a circle and a track saw together.
    saw_circle(c, "CircleBig", 150, 0.3, 2.6, 1.0)
    saw_circle(c, "CircleLate", 166, 2.0, 1.5, 0.9)
    saw_track(c, "SawLate", 172, -1.0, 3.4, 2.4)
    saw_circle(c, "CircleFloor", 186, -2.1, 1.3, 1.0)
    c.spike(190, +1, 1.6)
    c.end_gate(204)
    lines = [
        fu.line("Sector 5, a long one. These saws go round and round."),
        fu.line("Watch the blade's circle, and slip past where it is not.", t=True),
        fu.line("Checkpoint reached. Two circles now, out of step.", t=True),
    ]
    assemble(c, (8.5, 22, 5), lines, dict(
        background="background_grid", tint={"Mid": (0.1, 0.6, 0.55, 0.14), "Near": (0.2, 0.8, 0.7, 0.14)},
        nebula=((0.1, 0.7, 0.7, 0.14), (0.3, 0.5, 1, 0.1))))
