"""Level 32: homing missiles among saws (two items, Finish in 34 seconds). A missile turns after the craft but flies
slower, so the way to lose it is to keep going; here the saws decide where the craft can go while it does. First a
silo high with a track saw low ahead (pass low and the missile only chases), then saws that sweep the lane while
missiles follow, then silos on both walls in turn with circles between. The items sit off the fast line: one low
beside a circle, one high past a silo. A checkpoint splits the run.
Proof: ./build/kestrel_proofbot --dynamic 32"""
import furniture as fu
from levelkit import Course
from levels import kit_lvF as kf
from levels import stagekit as sk
from levels.parts_a import saw_circle, saw_track


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("32", [(-14, 0, 7), (14, 0, 7), (24, 0, 9), (52, 0, 9), (64, 1, 9), (88, 1, 9), (100, -1, 9),
                      (124, -1, 9), (136, 0.5, 9), (166, 0.5, 9), (178, -0.5, 8.5), (200, -0.5, 8.5), (212, 1, 8.5), (260, 1, 8.5)],
               x_end=260, fill=(0.03, 0.06, 0.02, 1), band=(0.14, 0.26, 0.08, 1), light=(0.75, 1, 0.35, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkMix")
    # A silo high, a track saw ahead in the high half: pass low, and the missile only chases.
    sk.missile_launcher(c, "silo1", 32, +1, lead=5)
    saw_track(c, "saw1", 42, c.top(42) - 2.2, 2.6, 1.4)
    # A saw sweeping the low half, with a silo on the floor behind it.
    saw_track(c, "saw2", 56, c.centre(56) - 1.3, 3.0, 1.6)
    sk.missile_launcher(c, "silo2", 62, -1, lead=6)
    # The first item low, under the fast line, a circle beyond it.
    saw_circle(c, "circle1", 80, c.centre(80) + 0.5, 1.4, 0.8)
    kf.big_item(c, 72, c.bottom(72) + 2.2, name="item1")
    sk.missile_launcher(c, "silo3", 84, +1, lead=6)
    saw_track(c, "saw3", 94, c.centre(94) + 1.6, 3.0, 2.0)
    c.checkpoint(106)
    # Both walls in turn, circles between.
    sk.missile_launcher(c, "silo4", 116, -1, lead=6)
    saw_circle(c, "circle2", 126, c.centre(126) + 2.0, 1.2, 0.9)
    sk.missile_launcher(c, "silo5", 138, +1, lead=7)
    saw_track(c, "saw4", 146, c.bottom(146) + 2.4, 3.0, 2.2)
    # The second item high, past a ceiling silo: the missile comes after the craft that climbs to it.
    kf.big_item(c, 154, c.top(154) - 2.2, name="item2")
    saw_circle(c, "circle3", 164, c.centre(164) - 2.0, 1.2, 1.0)
    sk.missile_launcher(c, "silo6", 174, -1, lead=7)
    c.saw_wall(182, +1, 0.75, spin=90)
    saw_track(c, "saw5", 190, c.centre(190) + 2.0, 2.4, 2.2)
    sk.missile_launcher(c, "silo7", 198, +1, lead=6)
    saw_circle(c, "circle4", 214, c.centre(214) + 2.0, 1.2, 1.1)
    c.spike(222, -1, 1.8)
    c.end_gate(240)
    lines = [
        fu.line("Missiles and saws together, pilot. Keep moving."),
        fu.line("Lose the missile by flying on; let the saws set your line.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", nebula=((0.5, 0.9, 0.2, 0.15),
                                                                        (0.2, 0.5, 0.3, 0.12))))
