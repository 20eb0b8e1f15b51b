"""Level 34: the long gauntlet before the last fight (Finish in 45 and 42 seconds, brake less than 5 seconds).
Nothing new: everything met since the first saws, closer together and mixed, in four stretches split by three
checkpoints, so a crash costs one stretch. Saws and a falling stream, then a silo and circles; a rising stream, gravity
pulling down past trailing lasers from both walls, a blob; a silo and
saws under a still asteroid field, a stream and mines; the last stretch mixes streams, a silo and saws.
Proof: ./build/kestrel_proofbot --dynamic 34"""
import furniture as fu
from levelkit import Course
from levels import kit_lvF as kf
from levels import stagekit as sk
from levels.parts_a import saw_circle, saw_track

ROCKS = ["shape/rock1", "shape/rock2", "shape/rock3"]


def field(c, name, x, y, w, h, num):
    """A still asteroid field: num rocks over a w x h rectangle centred on (x, y)."""
    c.objects.append({"name": name, "position": [round(x, 3), round(y, 3)], "components": [
        {"type": "asteroidField", "asteroid": "asteroid", "refresh": True, "scale": [w, h], "num": num,
         "sprites": ROCKS, "rdmScale": 0.5, "alpha": 0.0}]})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("34", [(-14, 0, 7), (14, 0, 7), (24, 0, 9), (60, 0, 9), (72, 1, 9), (96, 1, 9), (108, -1, 9),
                      (136, -1, 9), (148, 0.5, 9), (176, 0.5, 9), (188, -0.5, 9), (216, -0.5, 9), (228, 1, 9),
                      (256, 1, 9), (268, 0, 8.5), (320, 0, 8.5)],
               x_end=320, fill=(0.09, 0.02, 0.03, 1), band=(0.32, 0.06, 0.1, 1), light=(1, 0.45, 0.4, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkGauntlet")
    # Stretch 1: saws and a stream, a silo, a circle and a mine.
    c.spike(24, -1, 1.8)
    saw_track(c, "saw1", 34, c.centre(34) + 2.0, 2.4, 1.6)
    kf.stream(c, "stream1", 46, 3, down=True, w=1.8)
    sk.missile_launcher(c, "silo1", 56, +1, lead=6)
    saw_circle(c, "circle1", 66, c.centre(66) - 2.0, 1.2, 0.9)
    sk.mine(c, "mine1", 74, c.top(74) - 1.3)
    c.checkpoint(82)
    # Stretch 2: a rising stream, then gravity pulls down past trailing lasers from both walls and a spike; a blob.
    kf.stream(c, "stream2", 96, 3, down=False, w=1.8)
    c.gravity(102, 104, (0, -3), name="GravityDown")
    sk.laser(c, "laser1", 112, -1, 6)
    c.spike(120, +1, 1.8)
    sk.laser(c, "laser3", 130, +1, 6)
    c.gravity(140, 142, (0, 0), name="GravityOff")
    sk.blob(c, "blob1", 144, c.bottom(144) + 1.6, size=1.2)
    c.spike(150, +1, 1.8)
    c.checkpoint(158)
    # Stretch 3: a silo and saws under a still asteroid field, a falling stream, mines and a laser.
    sk.missile_launcher(c, "silo2", 166, -1, lead=6)
    field(c, "field1", 176, c.top(176) - 1.5, 10, 2.0, 10)
    saw_track(c, "saw2", 178, c.bottom(178) + 2.0, 2.6, 1.8)
    kf.stream(c, "stream3", 192, 3, down=True, w=1.8)
    sk.mine(c, "mine2", 202, c.bottom(202) + 1.3)
    sk.laser(c, "laser2", 212, -1, 6)
    saw_circle(c, "circle2", 222, c.centre(222) + 2.0, 1.2, 1.0)
    c.checkpoint(232)
    # Stretch 4: everything at once, streams either side of a silo, saws to the gate.
    kf.stream(c, "stream4", 240, 3, down=False, w=1.8)
    sk.missile_launcher(c, "silo3", 250, +1, lead=6)
    c.saw_wall(258, -1, 0.75, spin=-90)
    kf.stream(c, "stream5", 268, 3, down=True, w=1.8)
    c.spike(276, +1, 1.8)
    saw_track(c, "saw3", 284, c.centre(284) + 1.6, 2.6, 2.2)
    c.end_gate(298)
    lines = [
        fu.line("The gauntlet, pilot. Everything you have met, all at once."),
        fu.line("Three checkpoints. Keep your line clean and keep going.", t=True),
    ]
    assemble(c, (9, 24, 5.5), lines, sk.look("background_stars", nebula=((1, 0.25, 0.2, 0.17),
                                                                        (0.6, 0.1, 0.4, 0.12))),
             gravity=(0, -9.81))
