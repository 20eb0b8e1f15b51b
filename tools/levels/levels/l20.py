"""Level 20: follow directions (three "Follow directions" objectives; the selector gates it behind 32 achieved
objectives). TOWER runs this sector's doors: before each fork a line says which lane to take, and a switching zone
just past the line, whose condition is that line, works the doors: it shuts the lanes TOWER did not name and opens the
one it did. First fork: both lanes open, the wrong one shuts. Second: the named lane is the shut one, and opens (trust
the voice, not the eyes). Third, zoomed out further: three lanes, the middle one named. Checkpoints before the second and
third forks. In a level finished before, the dialogue is skipped and the zones work without their condition, so the
doors still leave one way through.
Proof: ./build/kestrel_proofbot --dynamic 20 (it plans again as the doors move)"""
import furniture as fu
from levelkit import Course
from levels import kit_lvD as kit

# Line indices the switching zones wait for (lvMaster.textState): the order of `lines` below.
LINE_FORK1, LINE_FORK2, LINE_FORK3 = 2, 3, 4


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("20", [(-14, 0, 7), (16, 0, 7), (28, 0, 10.5), (58, 0, 10.5), (66, 0.5, 7), (80, 0.5, 7),
                      (84, 0.5, 10.5), (112, 0.5, 10.5), (120, -0.5, 7), (130, -0.5, 7), (142, 0, 14),
                      (172, 0, 14), (180, 0, 8), (208, 0, 8)],
               x_end=208, fill=(0.02, 0.07, 0.05, 1), band=(0.08, 0.3, 0.18, 1), light=(0.5, 1, 0.6, 1))
    c.walls()
    c.cap(-14)
    c.spike(8, -1, 1.5)
    c.zoom_zone(12, 6.6)  # both lanes of a fork in view, walls and all

    # Fork 1: two open lanes; told "low", the high one shuts.
    c.talk_zone(15, "TalkFork1")
    high, low = kit.fork(c, "Fork1", 36, 54, 2)[::-1]
    kit.door_group(c, "Fork1Shut", [kit.door("Fork1HighDoor", 37.5, *high)], active=False)
    kit.switch_zone(c, 17, "Fork1Switch", LINE_FORK1, objactive="Fork1Shut")
    c.saw_wall(46, -1, 0.7, spin=-90)  # on the floor of the named lane: steer over it
    c.spike(62, +1, 1.6)
    c.checkpoint(70)
    c.zoom_zone(71, 6.6)  # a death glides the camera back: zoom out again for the next fork

    # Fork 2: told "high", where the door is shut; the zone opens it and shuts the low one.
    c.talk_zone(72, "TalkFork2")
    high, low = kit.fork(c, "Fork2", 92, 110, 2)[::-1]
    kit.door_group(c, "Fork2Low", [kit.door("Fork2LowDoor", 93.5, *low)], active=False)
    kit.door_group(c, "Fork2High", [kit.door("Fork2HighDoor", 93.5, *high)], active=True)
    kit.switch_zone(c, 74, "Fork2Switch", LINE_FORK2, objactive="Fork2Low", objdesactive="Fork2High")
    c.saw_wall(102, +1, 0.7, spin=90)
    c.spike(115, -1, 1.6)
    c.checkpoint(124)

    # Fork 3: three lanes, the middle one named; zoomed out so all three show.
    c.zoom_zone(126, 7.6)
    c.talk_zone(128, "TalkFork3")
    low, mid, high = kit.fork(c, "Fork3", 150, 170, 3, island_h=1.8)
    kit.door_group(c, "Fork3Sides", [kit.door("Fork3LowDoor", 151.5, *low),
                                     kit.door("Fork3HighDoor", 151.5, *high)], active=False)
    kit.door_group(c, "Fork3Mid", [kit.door("Fork3MidDoor", 151.5, *mid)], active=True)
    kit.switch_zone(c, 130, "Fork3Switch", LINE_FORK3, objactive="Fork3Sides", objdesactive="Fork3Mid")
    c.zoom_zone(176, 5.8)
    c.talk_zone(178, "TalkHome")
    c.spike(186, +1, 1.6)
    c.end_gate(196)

    lines = [
        fu.line("TOWER here. Red doors run this sector, and I run the doors.",
                fr="Ici la TOUR. Les portes rouges du secteur sont \u00e0 moi."),
        fu.line("At every fork I name a lane. Fly the lane I name.",
                fr="\u00c0 chaque fourche je nomme un couloir. Prends celui-l\u00e0."),
        fu.line("First fork: take the LOW lane. I shut the other.", t=True,
                fr="Premi\u00e8re fourche : le couloir du BAS. Je ferme l'autre."),
        fu.line("Take the HIGH lane. Its door is shut: I open it as you come.", t=True,
                fr="Le couloir du HAUT. Sa porte est close : je l'ouvre pour toi."),
        fu.line("Three lanes now. The MIDDLE one, and only that one.", t=True,
                fr="Trois couloirs. Celui du MILIEU, et aucun autre."),
        fu.line("Well followed, pilot. The gate ahead is yours.", t=True,
                fr="Bien suivi, pilote. La porte devant est \u00e0 toi."),
    ]
    assemble(c, (8.5, 22, 5.5), lines, dict(
        background="background_grid", tint={"Mid": (0.3, 1, 0.5, 0.2), "Near": (0.5, 1, 0.6, 0.22)},
        nebula=((0.2, 0.9, 0.4, 0.2), (0.9, 0.75, 0.2, 0.12))))
