"""Level 26: delayed strikes and one-shot traps (two items, Finish in 19 seconds). A faint red line across the tunnel
drops a strike where the craft is half a second after it crosses: a closing ring, then a blast; keep flying and it
lands behind. A red stripe on a wall hides a row of spikes that snap out once as the craft passes its zone, a few
units before it. First one trap in the floor of a wide hall and one strike alone, then traps high and low with the
items on the far side of them, strikes in a narrowing among saws, and both mixed at the end.
Proof: ./build/kestrel_proofbot --dynamic 26"""
import furniture as fu
from levelkit import Course
from levels import kit_lvE as kit
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("26", [(-14, 0, 7), (12, 0, 7), (20, 0, 8.5), (50, 0, 8.5), (60, 1, 8), (80, 1, 8), (90, -0.5, 8),
                      (108, -0.5, 8), (116, 0.5, 8), (162, 0.5, 8)],
               x_end=162, fill=(0.1, 0.02, 0.03, 1), band=(0.3, 0.08, 0.05, 1), light=(1, 0.55, 0.35, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(10, "TalkTrap")
    # The first trap, in the floor of the wide hall: the stripe shows it, the zone springs it well ahead.
    kit.trap(c, "trap1", 20, 31, side=-1)
    # A strike alone: it falls behind a craft that keeps flying.
    kit.strike_zone(c, "strike1", 38)
    # A trap in the ceiling; the first item waits high past it.
    kit.trap(c, "trap2", 42, 53, side=+1)
    sk.item(c, 64, c.top(64) - 1.6, name="item1")
    c.spike(69, -1, 1.8)
    # Strikes in a row while the tunnel turns, among saws.
    kit.strike_zone(c, "strike2", 70)
    c.saw_wall(76, +1, 0.7, spin=90)
    kit.strike_zone(c, "strike3", 80)
    # Traps low then high; the second item low past them.
    kit.trap(c, "trap3", 81, 92, side=-1)
    kit.trap(c, "trap4", 89, 100, side=+1)
    sk.item(c, 108, c.bottom(108) + 1.6, name="item2")
    kit.strike_zone(c, "strike4", 104)
    c.saw_wall(112, +1, 0.7, spin=90)
    kit.trap(c, "trap5", 107, 118, side=-1)
    kit.strike_zone(c, "strike5", 122)
    c.spike(128, +1, 2.0)
    c.end_gate(140)
    lines = [
        fu.line("Traps, pilot. Red stripes hide spikes that snap out."),
        fu.line("Faint red lines call strikes down on you: keep moving!", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_grid", tint={"Mid": (1, 0.45, 0.3, 0.12),
                                                                    "Near": (1, 0.6, 0.4, 0.12)},
                                            nebula=((1, 0.3, 0.2, 0.15), (0.9, 0.6, 0.2, 0.1))))
