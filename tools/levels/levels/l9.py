"""Level 9: turrets and their shots. The first turret fires slowly from the ceiling over an open stretch, so the
shots can be watched and dodged; later ones fire faster from both walls, then in threes, among the saws. The item
hangs high between two turrets, off the line."""
import furniture as fu
from levelkit import Course

from levels.parts_a import item, mount, place, saw_circle


def turret(c, name, x, side, cooldown=1.0, zone=11, triple=False):
    y = c.top(x) - 0.9 if side > 0 else c.bottom(x) + 0.9
    mount(c, x, y, side, name=f"{name}Mount")
    script = {"shootCooldown": cooldown, "zoneAttack": zone}
    if triple:
        script.update({"shotType": 1, "alea": 0.12})
    return place(c, "turret", name, x, y, overrides={".": {"tourelleScript": script}})


def build():
    from make_levels import assemble
    c = Course("9", [(-14, 0, 7.5), (20, 0, 7.5), (40, 0.5, 8), (60, 0, 8), (80, -0.5, 8), (100, 0.5, 8),
                     (120, 0, 8), (150, 0, 7.5)],
               x_end=150, fill=(0.07, 0.07, 0.03, 1), band=(0.2, 0.2, 0.07, 1), light=(0.95, 0.9, 0.4, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkTurret")
    # First meeting: one slow turret on the ceiling; the floor side of the lane is far from it.
    turret(c, "Turret1", 32, +1, cooldown=1.8, zone=9)
    turret(c, "Turret2", 50, -1, cooldown=1.2, zone=10)
    c.talk_zone(54, "TalkItem")
    item(c, 64, 2.5)
    # Two at once, from the ceiling and the floor.
    turret(c, "Turret3", 74, +1, cooldown=1.0)
    turret(c, "Turret4", 80, -1, cooldown=1.1)
    saw_circle(c, "Circle1", 96, 1.2, 1.4, 0.8)
    turret(c, "Turret5", 102, -1, cooldown=1.0)
    # Harder: a turret firing three at a time.
    turret(c, "Turret6", 118, +1, cooldown=1.3, triple=True)
    c.end_gate(134)
    lines = [
        fu.line("Sector 9. Turrets guard this way. They aim at you."),
        fu.line("A turret fires where you are: keep moving and it misses.", t=True),
        fu.line("The item hangs between turrets. Dare you?", t=True),
    ]
    assemble(c, (8.5, 22, 5), lines, dict(background="background_grid",
                                          tint={"Mid": (0.8, 0.75, 0.2, 0.12), "Near": (1, 0.9, 0.3, 0.12)},
                                          nebula=((0.9, 0.8, 0.2, 0.12), (0.5, 0.6, 0.2, 0.1))))
