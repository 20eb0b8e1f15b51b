"""Level 17: blobs (Finish in 37 seconds, fewer than 10 collisions). Blobs are jelly: they do not kill, they swell
slowly, snap back and shove the craft away, and every bump counts as a collision. First a lone blob in a wide hall,
then blobs in pairs and a corridor of them, mixed with mines, lasers and a missile silo; checkpoints split the run.
Proof: ./build/kestrel_proofbot --dynamic 17"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("17", [(-14, 0, 7), (14, 0, 7), (24, 0, 8.5), (44, 0, 8.5), (56, 2, 8.5), (70, 2, 8.5),
                      (84, -1, 9), (104, -1, 9), (116, 1, 8.5), (136, 1, 8.5), (150, -1, 8.5), (170, -1, 8.5),
                      (184, 1.5, 8.5), (204, 1.5, 8.5), (218, 0, 8.5), (238, 0, 8.5), (250, 1, 8), (290, 1, 8)],
               x_end=290, fill=(0.02, 0.07, 0.07, 1), band=(0.05, 0.25, 0.22, 1), light=(0.3, 1, 0.85, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(18, "TalkBlob")
    # A lone blob, high in a wide hall.
    sk.blob(c, "blob1", 32, c.top(32) - 1.6, size=1.3)
    # Pairs: high then low.
    sk.blob(c, "blob2", 48, c.bottom(48) + 1.6, size=1.3)
    sk.blob(c, "blob3", 58, c.top(58) - 1.6, size=1.3)
    c.spike(66, -1, 1.8)
    sk.mine(c, "mine1", 76, c.top(76) - 1.3)
    c.checkpoint(82)
    # A corridor of blobs along both walls: the lane is the middle.
    for k, x in enumerate((90, 96, 102)):
        sk.blob(c, f"blobTop{k}", x, c.top(x) - 1.4, size=1.2)
        sk.blob(c, f"blobLow{k}", x + 3, c.bottom(x + 3) + 1.4, size=1.2)
    sk.laser(c, "laser1", 114, +1, 6)
    sk.blob(c, "blob4", 122, c.centre(122) - 1.2, size=1.4)
    sk.missile_launcher(c, "silo1", 132, +1, lead=5)
    c.checkpoint(142)
    sk.blob(c, "blob5", 152, c.centre(152) + 1.5, size=1.4)
    sk.mine(c, "mine2", 160, c.bottom(160) + 1.3)
    sk.blob(c, "blob6", 168, c.top(168) - 1.5, size=1.3)
    sk.laser(c, "laser2", 178, -1, 6)
    c.checkpoint(196)
    sk.blob(c, "blob7", 206, c.bottom(206) + 1.6, size=1.3)
    sk.blob(c, "blob8", 214, c.top(214) - 1.6, size=1.3)
    c.saw_wall(224, -1, 0.75, spin=90)
    sk.blob(c, "blob9", 232, c.centre(232) + 1.6, size=1.3)
    c.end_gate(258)
    lines = [
        fu.line("Jelly blobs, pilot. They do not kill, they shove."),
        fu.line("Each bump counts as a collision: weave clear of them!", t=True),
    ]
    assemble(c, (8.5, 22, 5.5), lines, sk.look("background_city", nebula=((0.1, 0.8, 0.6, 0.16), (0.2, 0.5, 0.9, 0.1))))
