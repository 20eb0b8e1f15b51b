#!/usr/bin/env python3
"""Writes the level scenes assets/scenes/1.json, 2.json and 3.json.

Each level is a tunnel between spiked walls (everything red and toothed kills), flown left to right from the spawn
point to the green end gate. Level 1 teaches steering through dialogue; level 2 adds a wind stream and a checkpoint;
level 3 teaches the brake corner and is the first time trial. After changing a level, make its proof again:
  ./build/kestrel_proofbot 1 2 3"""
import sys

import furniture as fu
from levelkit import Course

SPAWN = (0.0, 0.0)


def assemble(course, speeds, lines, look, extra_ui=(), death_triggers=0, ui_overrides=None, camera_components=(),
             shoot=False, gravity=(0, 0)):
    """look: keyword arguments of furniture.camera (background, tint, nebula). ui_overrides: extra overrides of the
    level UI template (paths below master). camera_components: more components on the main camera (screen effects).
    gravity: the world's, which only bodies with a gravityScale feel (the craft has none; stream rocks do)."""
    fields = {"playermaxspeed": speeds[0], "playeracceleration": speeds[1], "playermaxdispspeed": speeds[2],
              "shoot": shoot, "deathTriggersText": death_triggers, "spawnPos": "SpawnPoint", "texts": lines,
              "typing": "master/typing"}
    typing = {"name": "typing", "components": [
        {"type": "AudioSource", "clip": "typing", "volume": 0.5, "loop": True, "playOnAwake": False}]}
    # "master" is the level UI template: the level controller, its panel animator and the panels it drives.
    master = {"template": "levelUI", "name": "master", "children": [typing],
              "overrides": {".": {"lvMaster": fields}}}
    master["overrides"].update(ui_overrides or {})
    cam = fu.camera(SPAWN, **look)
    cam["components"] += list(camera_components)
    objects = [master, cam, fu.spawn_point(SPAWN)] + course.objects
    if extra_ui:
        # Level-only hints live on a canvas of their own, drawn under the level UI's panels.
        objects.append({"name": "HintCanvas", "components": [
            {"type": "UICanvas", "referenceResolution": [1280, 720], "sortingOrder": -1}], "children": list(extra_ui)})
    fu.write_scene(course.name, objects, gravity)


# --- level 1: steering ----------------------------------------------------------------------------------------------

def level1():
    c = Course("1", [(-14, 0, 6.5), (16, 0, 6.5), (30, 2.5, 6.5), (42, 2.5, 6.5), (58, -1.5, 6), (70, -1.5, 6),
                     (84, 1, 6.5), (124, 1, 6.5), (138, -2, 5.5), (150, -2, 5.5), (164, 1, 5), (206, 1, 5)],
               x_end=206, fill=(0.07, 0.03, 0.12, 1), band=(0.2, 0.07, 0.28, 1), light=(0.75, 0.4, 1, 1))
    c.walls()
    c.cap(-14)
    # A first taste of hazards: spikes from the floor and the ceiling, far apart.
    c.spike(48, -1, 1.8)
    c.spike(64, +1, 1.8)
    # Spinning saws to weave around.
    c.saw_wall(94, +1, 0.8, spin=90)
    c.saw_wall(104, -1, 0.8, spin=-90)
    c.saw_wall(114, +1, 0.8, spin=90)
    c.spike(144, -1, 1.6)
    c.spike(156, +1, 1.5)
    c.talk_zone(24, "TalkSpikes")
    c.talk_zone(84, "TalkSaws")
    c.talk_zone(166, "TalkGoal")
    c.end_gate(182)
    lines = [
        fu.line("Hello, pilot! TOWER here. Your craft flies on its own.",
                fr="Salut, pilote ! Ici la TOUR. Ton vaisseau vole seul."),
        fu.line("Slide a finger up or down anywhere on the screen to steer.",
                fr="Glisse un doigt vers le haut ou le bas pour diriger."),
        fu.line("Red spiky walls are deadly. Stay in the dark lane!",
                fr="Les murs rouges \u00e0 pointes tuent. Reste dans le couloir !"),
        fu.line("Spikes ahead. Steer early, with small smooth slides.", t=True,
                fr="Pointes devant. Dirige t\u00f4t, par petits gestes doux."),
        fu.line("Spinning saws! Weave above and below them.", t=True,
                fr="Des scies ! Passe au-dessus et en dessous."),
        fu.line("Well flown! Pass through the green gate to finish.", t=True,
                fr="Bien vol\u00e9 ! Passe la porte verte pour finir."),
    ]
    assemble(c, (7, 20, 5), lines, dict(background="background_stars"))


# --- level 2: wind and a checkpoint ---------------------------------------------------------------------------------

def level2():
    c = Course("2", [(-14, 0, 6), (12, 0, 6), (26, 1.5, 6), (36, 1.5, 6), (50, -1.5, 6), (60, -1.5, 6),
                     (72, 0, 6), (100, 0, 6.5), (114, 2.5, 6), (128, 2.5, 6), (142, -1.5, 6.5),
                     (158, -1.5, 7.5), (166, 0, 7.5), (174, 2, 6.5), (192, 2, 6), (204, 0, 6), (240, 0, 6)],
               x_end=240, fill=(0.03, 0.04, 0.12, 1), band=(0.08, 0.14, 0.3, 1), light=(0.3, 0.8, 1, 1))
    c.walls()
    c.cap(-14)
    # Warm-up slalom between spikes, a little gentler than level 1's last ones; a checkpoint before the first
    # hanging spike, so a miss there costs seconds, not the level.
    c.spike(31, -1, 1.7)
    c.checkpoint(36)
    c.spike(43, +1, 1.8)
    c.spike(55, -1, 1.6)
    c.checkpoint(70)
    c.talk_zone(74, "TalkWind")
    # The wind stream: it carries the craft a third faster for the rest of the life.
    c.wind(82, 96, (1.3, 0))
    c.zoom_zone(98, 5.8)  # faster now: show more of the way ahead
    c.saw_wall(117, +1, 0.75, spin=80)
    c.saw_wall(124, -1, 0.75, spin=-80)
    c.spike(150, +1, 2.0)
    c.saw(163, -0.5, 0.65, spin=70)
    c.block_wall(184, +1, 1.4, 1.4)
    c.spike(196, -1, 1.8)
    c.end_gate(216)
    lines = [
        fu.line("Sector 2, pilot. Strong winds blow out here.",
                fr="Secteur 2, pilote. Ici, le vent souffle fort."),
        fu.line("Green beacons are checkpoints: crash, and you restart there.",
                fr="Les balises vertes sont des points de reprise apr\u00e8s un crash."),
        fu.line("Blue streams are wind: they push you faster. Steer early!", t=True,
                fr="Les flux bleus sont du vent : ils t'acc\u00e9l\u00e8rent. Dirige t\u00f4t !"),
    ]
    assemble(c, (8, 20, 5), lines, dict(
        background="background_grid", tint={"Mid": (0.2, 0.35, 0.8, 0.14), "Near": (0.3, 0.55, 1, 0.16)},
        nebula=((0.1, 0.4, 1, 0.16), (0.2, 0.8, 0.9, 0.1))))


# --- level 3: the brake corner, first time trial ------------------------------------------------------------------

def brake_hint():
    """The brake corner drawn on screen: the bottom-right fifth of the width, lowest 30 % of the height."""
    from ui import image, obj, rect, text
    return obj("BrakeHint", [rect((0.8, 0), (1, 0.3), (0, 0), (-16, -16)),
                             dict(image((1, 0.55, 0.2, 0.12), 18, (1, 0.6, 0.25, 0.7), 3), raycastTarget=False)],
               [obj("Label", [rect((0, 0.5), (1, 1), (0, -6), (0, 0)),
                              text("BRAKE", 30, (1, 0.7, 0.35, 0.9), bold=True),
                              {"type": "languageTxt", "texts": ["", "FREIN"]}]),
                obj("Hint", [rect((0, 0), (1, 0.5), (0, 8), (0, 0)), text("hold here", 20, (1, 0.8, 0.6, 0.75)),
                             {"type": "languageTxt", "texts": ["", "garde ici"]}])])


def level3():
    c = Course("3", [(-14, 0, 5), (14, 0, 5), (24, 1.5, 4.6), (32, 1.5, 4.6), (40, 0, 4.6), (44, 0, 5.2),
                     (56, -5, 5.2), (62, -5, 4.6), (68, -5, 4.6), (77, 0, 4.8), (84, 0, 4.4), (96, 0, 4.4),
                     (104, 3.5, 4.2), (112, 3.5, 4.4), (148, 3.5, 4.4)],
               x_end=148, fill=(0.1, 0.03, 0.05, 1), band=(0.28, 0.09, 0.06, 1), light=(1, 0.6, 0.2, 1))
    c.walls()
    c.cap(-14)
    c.spike(20, -1, 1.6)
    c.spike(38, +1, 1.6)
    c.talk_zone(30, "TalkBrake")  # early, so the line has gone by the drop
    # The drop: show the floor it leads to, on a 4:3 screen too (its view is the narrowest). The glide takes a
    # second, so it starts well before the edge.
    c.zoom_zone(27, 7.4)
    c.saw_wall(64, +1, 0.7, spin=100)
    c.spike(88, -1, 1.6)
    c.spike(92, +1, 1.6)
    c.saw_wall(116, -1, 0.7, spin=-100)
    c.end_gate(124)
    lines = [
        fu.line("Time trial! The clock runs from the moment you fly.",
                fr="Contre la montre ! Le chrono part d\u00e8s que tu voles."),
        fu.line("You can brake now: hold the bottom-right corner.",
                fr="Tu peux freiner : garde le doigt en bas \u00e0 droite."),
        fu.line("Hold the brake with one finger, steer with another.",
                fr="Un doigt sur le frein, un autre pour diriger."),
        fu.line("Steep drop ahead! Brake a moment, slide down, race on.", t=True,
                fr="Chute raide ! Freine un instant, descends, puis file."),
    ]
    # The view follows the craft down as soon as it is a little below the middle, so the floor the drop leads to is
    # in sight before the craft gets there.
    assemble(c, (9, 24, 5.5), lines, dict(background="background_stars", nebula=((1, 0.45, 0.1, 0.14),
                                                                                 (0.9, 0.2, 0.5, 0.12)),
                                          zones={"bottom": {"offset": [0, -2.6], "size": [20, 4]}}),
             extra_ui=[brake_hint()])


LEVELS = {"1": level1, "2": level2, "3": level3}


def _more_levels():
    """Levels from 4 on live one per file, levels/lN.py, each with a build() that calls assemble()."""
    import importlib
    import pathlib
    here = pathlib.Path(__file__).parent
    sys.path.insert(0, str(here))
    for path in sorted((here / "levels").glob("l*.py")):
        LEVELS[path.stem[1:]] = importlib.import_module(f"levels.{path.stem}").build


_more_levels()

if __name__ == "__main__":
    for name in sys.argv[1:] or sorted(LEVELS, key=int):
        LEVELS[name]()
