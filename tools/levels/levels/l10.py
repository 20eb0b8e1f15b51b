"""Level 10: salvo launchers, which fire a fan of three shots together, and shuttle blocks running between the walls.
The first shuttle keeps to the upper half; the first launcher fires slowly from the ceiling over an open stretch;
then shuttles cross the whole tunnel, two out of step, and launchers fire from both walls among them."""
import furniture as fu
from levelkit import Course

from levels.parts_a import place


def shuttle(c, name, x, y, reach, speed=0.1, wait=0.5, delay=0.0):
    """A spiked block running from (x, y) to (x, y + reach) and back, along a faint red guide."""
    return place(c, "shuttleBlock", name, x, y, overrides={
        "Target": {"position": [0, reach]},
        "Guide": {"LineRenderer": {"positions": [[0, 0, 0], [0, reach, 0]]}},
        ".": {"cubeDisplace": {"waittime1": wait, "waittime2": wait, "speed": speed, "steps": 40, "delay": delay}}})


def salvo(c, name, x, side, aim, cooldown=1.6, zone=12):
    y = c.top(x) - 1.0 if side > 0 else c.bottom(x) + 1.0
    return place(c, "salvo", name, x, y, rotation=aim,
                 overrides={".": {"salve": {"shootCooldown": cooldown, "zoneAttack": zone}}})


def build():
    from make_levels import assemble
    c = Course("10", [(-14, 0, 7.5), (20, 0, 7.5), (40, 0.5, 8), (60, 0, 8), (80, -0.5, 8), (100, 0.5, 8),
                     (120, 0, 8), (150, 0, 7.5)],
               x_end=150, fill=(0.06, 0.06, 0.07, 1), band=(0.18, 0.18, 0.22, 1), light=(0.85, 0.85, 0.95, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(14, "TalkShuttle")
    # First meeting: a shuttle that never leaves the upper half.
    shuttle(c, "Shuttle1", 28, 0.9, 2.2)
    c.talk_zone(34, "TalkSalvo")
    salvo(c, "Salvo1", 46, +1, 215, cooldown=2.0, zone=10)
    # Shuttles across the whole tunnel, one, then two out of step.
    shuttle(c, "Shuttle2", 60, c.bottom(60) + 1.3, round(c.gap(60) - 2.6, 3), speed=0.08)
    shuttle(c, "Shuttle3", 74, c.bottom(74) + 1.3, round(c.gap(74) - 2.6, 3), speed=0.1, delay=0.6)
    shuttle(c, "Shuttle4", 82, c.top(82) - 1.3, round(-(c.gap(82) - 2.6), 3), speed=0.1)
    salvo(c, "Salvo2", 96, +1, 215, cooldown=2.0, zone=10)
    shuttle(c, "Shuttle5", 108, c.bottom(108) + 1.3, round(c.gap(108) - 2.6, 3), speed=0.12)
    salvo(c, "Salvo3", 120, -1, 145, cooldown=2.0, zone=10)
    c.end_gate(134)
    lines = [
        fu.line("Sector 10. Blocks shuttle between the walls here."),
        fu.line("A shuttle pauses at each end of its guide: slip past then.", t=True),
        fu.line("Launchers fire three shots in a fan. Find the gaps.", t=True),
    ]
    assemble(c, (8.5, 22, 5), lines, dict(background="background_city", nebula=((0.6, 0.6, 0.8, 0.12),
                                                                                  (0.8, 0.8, 0.9, 0.08))))
