"""Level 31: wrapping asteroid streams, with gravity zones (Finish in 34 and 37 seconds, one item). A stream is a
column of drifting rocks crossing the tunnel that never runs dry: the rocks show over the wall before they cross,
and a faint red column marks their way. First a thin, slow stream in a wide hall, then a rising one, then streams
while a gravity zone pulls the craft down, then streams close together. The item waits high in a bay between
two streams. A checkpoint splits the run.
Proof: ./build/kestrel_proofbot --dynamic 31"""
import furniture as fu
from levelkit import Course
from levels import kit_lvF as kf
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("31", [(-14, 0, 7), (14, 0, 7), (24, 0, 9), (56, 0, 9), (68, -1, 9), (96, -1, 9), (108, 1, 9),
                      (140, 1, 9), (152, 0, 8.5), (200, 0, 8.5), (210, 1, 8), (250, 1, 8)],
               x_end=250, fill=(0.02, 0.07, 0.08, 1), band=(0.06, 0.25, 0.26, 1), light=(0.4, 1, 0.85, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkStream")
    # First meeting: a thin, slow stream falling through a wide hall.
    kf.stream(c, "stream1", 34, 2, down=True, w=1.6)
    # A rising one.
    kf.stream(c, "stream2", 48, 3, down=False, w=1.6)
    c.talk_zone(54, "TalkGravity")
    # Gravity pulls down: a falling stream crosses while the craft is pulled with it.
    c.gravity(58, 60, (0, -3), name="GravityDown")
    kf.stream(c, "stream3", 70, 3, down=True, w=1.6)
    c.spike(78, -1, 1.6)
    c.gravity(84, 86, (0, 0), name="GravityOff")
    # Two streams close together, the item high in the bay between them.
    kf.stream(c, "stream4", 92, 3, down=False, w=1.6)
    sk.item(c, 99, c.top(99) - 1.3)
    kf.stream(c, "stream5", 106, 3, down=True, w=1.6)
    c.checkpoint(116)
    # A saw on the ceiling and a stream rising through.
    c.saw_wall(130, +1, 0.75, spin=90)
    kf.stream(c, "stream6", 140, 3, down=False, w=1.6)
    # A run of streams in turn, faster and busier.
    kf.stream(c, "stream7", 160, 3, down=True, w=2.0)
    kf.stream(c, "stream8", 170, 3, down=False, w=2.0)
    c.spike(178, +1, 1.8)
    kf.stream(c, "stream9", 186, 4, down=True, w=2.0)
    c.gravity(192, 194, (0, -3), name="GravityDown2")
    c.saw_wall(202, -1, 0.75, spin=-90)
    kf.stream(c, "stream10", 212, 4, down=False, w=2.0)
    c.spike(222, +1, 1.6)
    c.end_gate(236)
    lines = [
        fu.line("Asteroid streams, pilot. They flow and never run dry."),
        fu.line("Watch the rocks over the wall and slip between them.", t=True),
        fu.line("Gravity zones again: they pull you until another lets go.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_grid", tint={"Mid": (1, 0.6, 0.25, 0.12),
                                                                     "Near": (1, 0.75, 0.4, 0.12)},
                                             nebula=((0.1, 0.8, 0.6, 0.16), (1, 0.5, 0.15, 0.12))),
             gravity=(0, -9.81))
