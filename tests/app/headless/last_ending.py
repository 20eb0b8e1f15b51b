#!/usr/bin/env python3
"""The game's last ending, driven the way a player's run gets there: level 35 flown by its proof until the final boss
shows itself, then its health set to 0 through the driver. The boss bursts, the craft bursts with its death effect, the
level counts as finished with no best time and no end screen, and the level selector comes back: never a level "36".
Usage: last_ending.py KESTREL ASSETS DATA_DIR"""
import json
import os
import shutil
import sys

from driver_session import Session, expect

exe, assets, data = sys.argv[1:4]
shutil.rmtree(data, ignore_errors=True)
with open(os.path.join(assets, "proofs", "35.json")) as f:
    proof = json.load(f)

s = Session(exe, data, ["--fps", str(proof["fps"]), "--seed", str(proof["seed"])])
for k, v in proof["prefs"].items():
    s("prefs.set", key=k, int=v)
s("frames", n=3)
s("load", scene="35")
s("render", on=False)


def boss_shown():
    return s("object", object="Boss")["activeInHierarchy"]


# The proof's touches, looking every few frames for the boss to show itself.
at = 0
shown = False
for frame, fingers in proof["touches"]:
    while at < frame and not shown:
        step = min(5, frame - at)
        s("frames", n=step)
        at += step
        shown = boss_shown()
    if shown:
        break
    s("touch", touches=[{"id": i, "x": x, "y": y} for i, x, y in fingers])
expect("the final boss is up", shown, True)
expect("it is the last boss", s("get", object="Boss", component="BossScript", field="isLastBoss")["value"], True)
s("frames", n=20)
# A last boss starts its attack cycle at once (another waits for its intro): its rings are already turning.
turned = abs(s("object", object="Boss/InternCircle")["rotation"] - 90) > 1
turned = turned or abs(s("object", object="Boss/ExternCircle")["rotation"] - 90) > 1
expect("it attacks from its first frame", turned, True)
s("touch", touches=[])
s("set", object="Boss", component="BossScript", field="health", value=0)
s("frames", n=2)
expect("the boss is gone", s("find", name="Boss")["objects"], [])
expect("the last ending is shown", s.shown("LastEnd"), True)
expect("the craft runs on to the right",
       s("get", object=s("get", object="master", component="lvMaster", field="currentplayer")["value"],
         component="PlayerScript", field="moveVect")["value"][:2], [1, 0])
s("seconds", t=1.1)
expect("the craft bursts with its death effect", len(s("find", name="deathEffect")["objects"]) >= 1, True)
expect("the level is finished", s("prefs")["int"].get("level35"), 1)
expect("the last ending keeps no best time", s("prefs")["float"].get("scorelv35", 0), 0)
s("seconds", t=1.0)
expect("no end screen", s.shown("master/UI/End"), False)
expect("still on the level until the ending is over", s("scene")["scene"], "35")
s("seconds", t=3.5)
expect("back on the level selector", s("scene")["scene"], "LevelSelector")
expect("the run ended", s.close(), 0)
