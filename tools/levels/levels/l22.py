"""Level 22: turrets you must not shoot (Finish in 32 seconds, fewer than 1 shot, one item). The gun is on, the
turrets die to three shots, and some hang right in the way on spiked pylons, so a shot is always tempting; but every
one can be flown round. First a slow turret on the ceiling of a wide hall, then one from the floor, then the first
pylon turret with the lane under it; the item waits high in a bay a floor turret watches. After a checkpoint,
turrets from both walls with a salvo launcher and a shuttle block; after another, a pylon from the floor, a triple
turret and a last salvo.
Proof: ./build/kestrel_proofbot --dynamic 22 (the bot never shoots a turret)"""
import furniture as fu
from levelkit import Course
from levels.parts_a import mount, place
from levels.stagekit import item


def turret(c, name, x, side, cooldown=1.4, zone=11, triple=False):
    y = c.top(x) - 0.9 if side > 0 else c.bottom(x) + 0.9
    mount(c, x, y, side, name=f"{name}Mount")
    script = {"shootCooldown": cooldown, "zoneAttack": zone}
    if triple:
        script.update({"shotType": 1, "alea": 0.12})
    return place(c, "turret", name, x, y, overrides={".": {"tourelleScript": script}})


def pylon_turret(c, name, x, side, reach, cooldown=1.4, zone=11):
    """A turret on the tip of a spiked pylon from the ceiling (side +1) or the floor (-1), `reach` into the tunnel:
    it sits in the way, asking to be shot, and the lane past it is on the far side."""
    c.spike(x, side, reach, w=1.3)
    y = (c.top(x) if side > 0 else c.bottom(x)) - side * (reach + 0.2)
    return place(c, "turret", name, x, y, overrides={".": {"tourelleScript": {"shootCooldown": cooldown,
                                                                             "zoneAttack": zone}}})


def salvo(c, name, x, side, aim, cooldown=2.0, zone=11):
    y = c.top(x) - 1.0 if side > 0 else c.bottom(x) + 1.0
    return place(c, "salvo", name, x, y, rotation=aim,
                 overrides={".": {"salve": {"shootCooldown": cooldown, "zoneAttack": zone}}})


def shuttle(c, name, x, y, reach, speed=0.1, wait=0.5, delay=0.0):
    return place(c, "shuttleBlock", name, x, y, overrides={
        "Target": {"position": [0, reach]},
        "Guide": {"LineRenderer": {"positions": [[0, 0, 0], [0, reach, 0]]}},
        ".": {"cubeDisplace": {"waittime1": wait, "waittime2": wait, "speed": speed, "steps": 40, "delay": delay}}})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("22", [(-14, 0, 7.5), (16, 0, 7.5), (24, 0.5, 8.5), (50, 0.5, 8.5), (56, 0, 9), (64, 0, 9),
                      (72, 0.8, 9.5), (80, 0, 8.5), (100, -0.5, 8.5), (120, 0.5, 8.5), (140, 0, 8.5), (150, 0, 9),
                      (162, 0, 9), (176, 0.5, 8.5), (220, 0.5, 8)],
               x_end=220, fill=(0.09, 0.06, 0.02, 1), band=(0.32, 0.2, 0.06, 1), light=(1, 0.78, 0.35, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkTurret")
    # A slow turret on the ceiling of a wide hall: the floor side is far from it.
    turret(c, "Turret1", 32, +1, cooldown=1.8, zone=9)
    turret(c, "Turret2", 46, -1, cooldown=1.5, zone=10)
    # The first pylon turret: right in the way, and the lane under it is wide.
    c.talk_zone(50, "TalkPylon")
    pylon_turret(c, "Pylon1", 60, +1, 3.6, cooldown=1.6, zone=10)
    # The item high in a bay, a floor turret watching it.
    item(c, 72, c.top(72) - 1.3, name="item1")
    turret(c, "Turret3", 76, -1, cooldown=1.3, zone=10)
    c.checkpoint(86)
    # Both walls, a salvo launcher and a shuttle block among them.
    salvo(c, "Salvo1", 98, +1, 215)
    turret(c, "Turret4", 106, -1, cooldown=1.3)
    shuttle(c, "Shuttle1", 116, c.bottom(116) + 1.3, round(c.gap(116) - 2.6, 3), speed=0.09)
    turret(c, "Turret5", 126, +1, cooldown=1.1)
    turret(c, "Turret6", 132, -1, cooldown=1.2)
    c.checkpoint(144)
    # A pylon from the floor, a triple turret, a last salvo.
    pylon_turret(c, "Pylon2", 158, -1, 3.8, cooldown=1.4)
    turret(c, "Turret7", 172, +1, cooldown=1.5, triple=True)
    salvo(c, "Salvo2", 184, -1, 145)
    c.spike(194, +1, 1.8)
    c.end_gate(206)
    lines = [
        fu.line("Your gun is live, pilot. Today it stays cold.",
                fr="Ton canon est arm\u00e9, pilote. Aujourd'hui il reste froid."),
        fu.line("This is a quiet run: not one shot, whatever they fire.",
                fr="Vol silencieux : pas un tir, quoi qu'ils te tirent dessus."),
        fu.line("Turrets ahead. Three shots would end one. Dodge instead.", t=True,
                fr="Des tourelles. Trois tirs en viendraient \u00e0 bout. Esquive."),
        fu.line("That one hangs right in your way. Fly under it.", t=True,
                fr="Celle-l\u00e0 pend en plein passage. Passe dessous."),
    ]
    assemble(c, (9, 24, 5.5), lines, dict(
        background="background_city", tint={"Far": (1, 0.7, 0.3, 0.35)},
        nebula=((1, 0.6, 0.15, 0.15), (0.8, 0.25, 0.1, 0.1))), shoot=True)
