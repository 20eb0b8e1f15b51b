#!/usr/bin/env python3
"""Flies level 3 by its proof from the title, goes back to the selector by the end screen's button, and finds the
time on the card's best-time box and on the leaderboard screen. Usage: level3_times.py KESTREL ASSETS DATA_DIR
online|offline [SHOT_DIR]"""
import json
import math
import os
import shutil
import sys

from driver_session import Session, expect

exe, assets, data, mode = sys.argv[1:5]
shots = sys.argv[5] if len(sys.argv) > 5 else None
online = mode == "online"
shutil.rmtree(data, ignore_errors=True)
with open(os.path.join(assets, "proofs", "3.json")) as f:
    proof = json.load(f)

s = Session(exe, data, ["--fps", str(proof["fps"]), "--seed", str(proof["seed"])])
for k, v in proof["prefs"].items():
    s("prefs.set", key=k, int=v)
s("prefs.set", key="1st", int=1)  # the selector's introduction was seen
s("platform.set", internet=online)
# As the level checker flies a proof: the title for three frames, then the level, then the touches by frame.
s("frames", n=3)
s("load", scene="3")
s("render", on=False)  # the flight needs no pictures
at = 0
for frame, fingers in proof["touches"]:
    if frame > at:
        s("frames", n=frame - at)
        at = frame
    s("touch", touches=[{"id": i, "x": x, "y": y} for i, x, y in fingers])
s("frames", n=max(1, proof["frames"] - at))
s("touch", touches=[])
s("seconds", t=2)
expect("level 3 finished", s("prefs")["int"].get("level3"), 1)
best = s("prefs")["float"]["scorelv3"]
hundredths = math.trunc(best * 100 + 1e-3)
shown_time = f"{hundredths / 100:.2f}".rstrip("0").rstrip(".") + "s"
expect("end screen", s.shown("master/UI/End"), True)
s.press("master/UI/End/Panel/Levels")
s("seconds", t=1.5)
expect("back on the selector", s("scene")["scene"], "LevelSelector")
s("seconds", t=6)
s("render", on=True)
s("frames", n=1)
box = s.text("Canvas/Panel/Level3/Best/Box/You")
if online:
    if not (box.startswith("You : #") and box.endswith("  " + shown_time)):
        raise SystemExit(f"box: {box!r}, want the rank and {shown_time}")
    print(f"ok: box = {box!r}")
else:
    expect("box", box, "Your Best : " + shown_time)
if shots:
    s("screenshot", file=f"{shots}/selector_{mode}.png")
s("render", on=False)
s.press("Canvas/Panel/Level3/Best")
s("seconds", t=1)
s("render", on=True)
s("frames", n=1)
expect("leaderboard screen open", s.shown("Canvas/Screens/Leaderboard"), True)
rows = "Canvas/Screens/Leaderboard/Panel/Row"
mine = [i for i in range(11) if s.shown(f"{rows}{i}") and s.shown(f"{rows}{i}/Highlight")]
expect("one highlighted row", len(mine), 1)
expect("the player's time on the board", s.text(f"{rows}{mine[0]}/Time"), shown_time)
expect("rows shown", sum(1 for i in range(11) if s.shown(f"{rows}{i}")), 10 if online else 1)
if online:
    expect("the rank on the board matches the box", s.text(f"{rows}{mine[0]}/Rank"), box.split()[2])
if shots:
    s("screenshot", file=f"{shots}/leaderboard_{mode}.png")
s("key", key="back")
s("frames", n=2)
expect("back closes the board", s.shown("Canvas/Screens/Leaderboard"), False)
expect("run ends", s.close(), 0)
print(f"level 3 time on the selector and the board, {mode}")
