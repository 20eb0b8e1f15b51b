#!/usr/bin/env python3
"""Writes assets/scenes/BossGallery.json: the boss fight on its own, to watch the attacks and to prove the boss can be
beaten. Not in the build list; open it with `kestrel --scene BossGallery`.

The craft is armed by the shoot gate, passes two bubbles (shoot them) ahead of a fire wall and the blue rails that
line it up, and is held by a still zone 9 units left of the boss, which shows itself at the rails' end and fights as
in a level, its attacks drawn by its health, after the remote's "tour" has played all eight in order (so the proof
meets every one). Keys 1 to 8
(or the driver: {"cmd":"key","key":"3"}, or {"cmd":"call","object":"Remote","method":"play","args":[2]}) start that
attack at once; key 0 runs one whole cycle. When the boss bursts the craft runs on to the end gate.
After changing it, make its proof again: ./build/kestrel_proofbot BossGallery"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import furniture as fu  # noqa: E402
from levelkit import Course, GREEN  # noqa: E402

BOSS_X = 52.0
X_END = 96.0


def main():
    c = Course("BossGallery", [(-14, 0, 13), (X_END, 0, 13)], x_end=X_END,
               fill=(0.08, 0.02, 0.06, 1), band=(0.24, 0.05, 0.12, 1), light=(1, 0.45, 0.55, 1))
    c.walls()
    c.cap(-14)
    o = c.objects
    # The fire wall behind the spawn: it creeps after the craft once it has passed x = 5, never past x = 16.
    o.append({"template": "fireWall", "name": "fireWall", "position": [-11, 0],
              "overrides": {".": {"FireScript": {"speed": 3, "limit": 16}}}})
    # The gate that arms the craft, as tall as the lane.
    o.append({"template": "shootEnabler", "name": "shootGate", "position": [6, 0],
              "overrides": {".": {"BoxCollider2D": {"size": [1, 13]}},
                            "Line": {"LineRenderer": {"positions": [[0, -6.5, 0], [0, 6.5, 0]]}}}})
    # Two bubbles to pop (or pass between).
    o.append({"template": "bubble", "name": "bubble1", "position": [10, 3.6]})
    o.append({"template": "bubble", "name": "bubble2", "position": [12, -3.6]})
    c.zoom_zone(18, 7.4)
    from levels import kit_boss
    # Blue rails line the craft up, their end shows the boss; a still zone holds the craft in its column, 9 units left
    # of it.
    kit_boss.arena(c, BOSS_X, 20)
    # The remote plays every attack in order before the fight, so the proof meets each of them.
    o.append({"name": "Remote", "components": [{"type": "bossGallery", "boss": "Boss", "tour": True}]})
    c.end_gate(BOSS_X + 30)
    o[-1]["active"] = False
    from make_levels import assemble
    lines = [fu.line("Boss gallery: keys 1 to 8 start an attack, 0 a whole cycle."),
             fu.line("Shoot it down: tap right of your craft, keep steering left.", talker_colour=GREEN)]
    assemble(c, (7, 20, 5), lines, dict(background="background_grid", nebula=((1, 0.2, 0.4, 0.16),
                                                                             (0.6, 0.1, 0.9, 0.12))))


if __name__ == "__main__":
    main()
