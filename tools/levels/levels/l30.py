"""Level 30: the first boss (no objectives; 50 achieved objectives open it). The gate arms the gun, a fire wall creeps
after the craft through a hall of bubbles (they stop the craft, a shot pops them until the next life), blue rails line
the craft up, and the boss shows itself: the craft is held in its column 9 units left of it and shoots it down while
dodging its attacks, gentle ones first; its health bar tops the screen. Its burst opens the way to the end gate.
A checkpoint before the rails: a death in the fight comes back to the fight, the boss keeping its damage.
Proof: ./build/kestrel_proofbot 30"""
import furniture as fu
from levelkit import Course
from levels import kit_boss as kb
from levels import stagekit as sk

BOSS_X = 92.0
X_END = 130.0


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("30", [(-14, 0, 8), (12, 0, 8), (22, 0.8, 9), (36, 0.8, 9), (46, -0.6, 9), (56, 0, 13),
                      (X_END, 0, 13)],
               x_end=X_END, fill=(0.02, 0.07, 0.07, 1), band=(0.04, 0.24, 0.2, 1), light=(0.35, 1, 0.8, 1))
    c.walls()
    c.cap(-14)
    # The fire wall waits behind the spawn, then chases; it never gets past the checkpoint.
    kb.fire_wall(c, -11, 3.2, 48)
    kb.shoot_gate(c, 5, height=8)
    c.talk_zone(9, "TalkBubbles")
    # Bubbles: first one alone in the middle, then pairs leaving a lane to thread, then a column with one way by.
    kb.bubble(c, "bubble1", 16, 0.6)
    kb.bubble(c, "bubble2", 24, 3.3)
    kb.bubble(c, "bubble3", 27, -1.8)
    c.spike(33, -1, 1.6)
    kb.bubble(c, "bubble4", 38, 2.2)
    kb.bubble(c, "bubble5", 40, -1.6)
    c.spike(46, +1, 1.6)
    c.checkpoint(54)
    # A craft back from the checkpoint is a new copy, unarmed: a second gate arms it before the fight.
    kb.shoot_gate(c, 57, name="shootGate2")
    c.zoom_zone(56, 7.4)
    c.talk_zone(kb.arena_start(BOSS_X) + 2, "TalkBoss")
    kb.arena(c, BOSS_X, 30, seal_colour=(0.4, 1, 0.8))
    c.end_gate(BOSS_X + 24)
    c.objects[-1]["active"] = False
    lines = [
        fu.line("The gun is armed. Something big waits ahead, pilot.",
                fr="Ton arme est pr\u00eate. Un gros morceau t'attend, pilote."),
        fu.line("Fire behind you! Bubbles block the way: pop or pass them.", t=True,
                fr="Du feu derri\u00e8re ! Les bulles bloquent : tire ou contourne."),
        fu.line("The guardian! Dodge its attacks, tap on it to shoot.", t=True,
                fr="Le gardien ! \u00c9vite ses attaques, tape dessus pour tirer."),
    ]
    assemble(c, (7, 20, 5), lines, sk.look("background_city", nebula=((0.1, 0.9, 0.7, 0.15), (1, 0.5, 0.2, 0.1))),
             shoot=False)
