"""Level 35: the final boss and the game's last ending (no objectives; 56 achieved objectives open it). A last run
through the old dangers, spikes, saws and bubbles with the fire wall at the craft's back, then the rails line the craft
up and the final boss wakes: it attacks from the moment it shows, and whenever the craft is lost it is back at full
health, so it must be brought down in one life. There is no end gate: the boss's burst shows "LastEnd", whose
lastEnding lets the craft run on a moment, bursts it with its death effect, ends the level without an end screen
and returns to the level selector. A checkpoint before the rails brings a lost craft straight back to the fight.
Proof: ./build/kestrel_proofbot 35"""
import furniture as fu
from levelkit import Course
from levels import kit_boss as kb
from levels import stagekit as sk

BOSS_X = 110.0
X_END = 150.0


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("35", [(-14, 0, 8), (12, 0, 8), (22, 1.2, 8), (34, 1.2, 8), (44, -1.0, 8.5), (56, -1.0, 8.5),
                      (64, 0.5, 9), (74, 0, 13), (X_END, 0, 13)],
               x_end=X_END, fill=(0.06, 0.02, 0.1, 1), band=(0.22, 0.07, 0.3, 1), light=(1, 0.8, 0.35, 1))
    c.walls()
    c.cap(-14)
    kb.fire_wall(c, -11, 3.6, 66)
    kb.shoot_gate(c, 5, height=8)
    c.talk_zone(8, "TalkLast")
    # The old dangers once more, fire behind: spikes, saws, bubbles.
    c.spike(16, -1, 1.8)
    kb.bubble(c, "bubble1", 22, 3.6)
    c.saw_wall(28, -1, 0.7, spin=90)
    c.spike(36, +1, 1.8)
    kb.bubble(c, "bubble2", 42, -3.0)
    kb.bubble(c, "bubble3", 45, 1.2)
    c.saw_wall(52, +1, 0.7, spin=-90)
    c.spike(58, -1, 1.7)
    kb.bubble(c, "bubble4", 64, 3.0)
    c.checkpoint(72)
    # A craft back from the checkpoint is a new copy, unarmed: a second gate arms it before the fight.
    kb.shoot_gate(c, 75, name="shootGate2")
    c.zoom_zone(74, 7.4)
    c.talk_zone(kb.arena_start(BOSS_X) + 2, "TalkCore")
    kb.arena(c, BOSS_X, 36, last=True, actondeath="LastEnd", seal_colour=(1, 0.8, 0.35))
    # The last ending, shown by the boss's burst.
    c.objects.append({"name": "LastEnd", "active": False, "components": [{"type": "lastEnding"}]})
    lines = [
        fu.line("This is it, pilot. The core waits at the end of the run.",
                fr="C'est l'heure, pilote. Le noyau t'attend au bout."),
        fu.line("The core! It heals when you fall: bring it down in one go.", t=True,
                fr="Le noyau ! Il gu\u00e9rit si tu tombes : abats-le d'un coup."),
    ]
    assemble(c, (7, 20, 5), lines, sk.look("background_stars", nebula=((1, 0.75, 0.2, 0.16),
                                                                      (0.6, 0.15, 0.9, 0.14))))
