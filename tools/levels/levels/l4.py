"""Level 4: the first item and saws that slide along straight tracks. A slow saw keeps to the upper half first (the
lower lane stays open), then saws cross the whole tunnel and must be timed; the gold item sits high in a bend, off
the straight line, so taking it costs a climb."""
import furniture as fu
from levelkit import Course

from levels.parts_a import item, saw_track


def build():
    from make_levels import assemble
    c = Course("4", [(-14, 0, 6.5), (20, 0, 6.5), (34, 0, 7), (48, 0.5, 7.5), (58, 1, 7), (70, -1, 7),
                     (84, -1, 7), (96, 1, 7), (110, 0, 6.5), (136, 0, 6.5)],
               x_end=136, fill=(0.02, 0.08, 0.05, 1), band=(0.05, 0.2, 0.1, 1), light=(0.45, 1, 0.55, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(12, "TalkSaw")
    # First meeting: a slow saw that never leaves the upper half.
    saw_track(c, "SawHigh", 28, 1.9, 2.2, 1.4)
    # Now one that sweeps most of the tunnel: go when it is at the far end.
    saw_track(c, "SawSweep", 40, 0, 4.2, 1.6)
    c.talk_zone(44, "TalkItem")
    # The item: high in the bend, off the straight line.
    item(c, 54, 2.7)
    # Two sweeping saws out of step with each other.
    saw_track(c, "SawPair1", 66, 0, 4.0, 2.0)
    saw_track(c, "SawPair2", 75, -1, 4.0, 2.4)
    # A saw running along the floor under a ceiling spike: keep to the middle.
    saw_track(c, "SawFloor", 87, -3.7, 8, 1.8, vertical=False)
    c.spike(88, +1, 1.7)
    saw_track(c, "SawLast", 101, 0.3, 4.2, 2.8)
    c.end_gate(118)
    lines = [
        fu.line("Sector 4. The saws here run on tracks."),
        fu.line("A saw slows at each end of its red track: pass behind it.", t=True),
        fu.line("A gold item! Fly through it to collect it.", t=True),
    ]
    assemble(c, (8.5, 22, 5), lines, dict(background="background_city", nebula=((0.2, 0.9, 0.4, 0.14),
                                                                                  (0.1, 0.6, 0.5, 0.1))))
    from levelkit import check_fairness
    check_fairness(c)
