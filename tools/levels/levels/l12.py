"""Level 12: the first story level (no objectives; the selector gates it behind 18 achieved objectives). TOWER's
signal breaks up: the picture glitches in through a hidden object that asks the camera to start the effect when a
trigger shows it, and clears at a zone that sends the camera "stopGlitch". Trigger zones type the lines as the craft
passes; the hazards are the ones met so far, gentle, so the pilot can read.
Proof: ./build/kestrel_proofbot --dynamic 12"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk

STRANGER = (1, 0.35, 0.6, 1)


def glitch_on(course, x, name):
    """A zone that shows a hidden object; shown, the object asks the camera to fade the glitch in."""
    cy, h = course._span(x, 0.5)
    course.objects.append({"name": name, "active": False, "components": [
        {"type": "messageWhenShown", "obj": "Main Camera", "func": "startGlitch"}]})
    course.objects.append({"name": name + "Zone", "position": [x, round(cy, 3)], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, round(h, 3)]},
        {"type": "onTriggerActivate", "objactive": name}]})


def glitch_off(course, x, name):
    cy, h = course._span(x, 0.5)
    course.objects.append({"name": name, "position": [x, round(cy, 3)], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, round(h, 3)]},
        {"type": "playerZoneMessage", "fct": "stopGlitch"}]})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("12", [(-14, 0, 7), (14, 0, 7), (28, 2, 6.5), (40, 2, 6.5), (52, -1, 7), (66, -1, 7),
                      (78, 1.5, 7), (92, 1.5, 7), (104, -1, 7.5), (120, -1, 7.5), (132, 1, 7), (170, 1, 7)],
               x_end=170, fill=(0.04, 0.02, 0.06, 1), band=(0.2, 0.05, 0.16, 1), light=(1, 0.3, 0.7, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(16, "TalkSignal")
    c.spike(24, -1, 1.6)
    glitch_on(c, 34, "Glitch1")
    c.talk_zone(36, "TalkStranger")
    c.saw_wall(46, +1, 0.7, spin=90)
    c.talk_zone(56, "TalkStranger2")
    sk.laser(c, "laser1", 62, +1, 6)
    glitch_off(c, 70, "GlitchClear1")
    c.talk_zone(72, "TalkBack")
    c.checkpoint(76)
    c.spike(86, +1, 1.6)
    glitch_on(c, 96, "Glitch2")
    c.talk_zone(98, "TalkStranger3")
    sk.carriage(c, "carriage1", 112, -1, length=8, lead=6)
    c.talk_zone(122, "TalkStranger4")
    glitch_off(c, 132, "GlitchClear2")
    c.talk_zone(134, "TalkEnd")
    c.end_gate(146)
    tower = dict(talker="TOWER")
    odd = dict(talker="???", colour=(1, 0.8, 0.9, 1), talker_colour=STRANGER)
    lines = [
        fu.line("Routine patrol, pilot. Nothing out here but dust.", **tower),
        fu.line("Odd. The relays on this sector keep dropping out.", t=True, **tower),
        fu.line("...can you hear me? Not TOWER. Someone else.", t=True, **odd),
        fu.line("They send you through their gauntlets. Why?", t=True, **odd),
        fu.line("Pilot? Interference. You dropped off my screen.", t=True, **tower),
        fu.line("The lanes are not tests. They are walls. Look past them.", t=True, **odd),
        fu.line("Find the gaps they forgot. I will be listening.", t=True, **odd),
        fu.line("Signal clean again. Whatever that was, forget it.", t=True, **tower),
    ]
    cam = sk.look("background_city", nebula=((0.8, 0.1, 0.5, 0.16), (0.3, 0.1, 0.9, 0.12)))
    assemble(c, (8, 20, 5), lines, cam, camera_components=[{"type": "GlitchEffect", "Glitch": 0}])
