#!/usr/bin/env python3
"""Opens the options from the title by its buttons, switches all three, quits; a new process finds them kept and
applied (quality level, dimmed labels). Usage: options_kept.py KESTREL DATA_DIR [SHOT_DIR]"""
import shutil
import sys

from driver_session import Session, expect

exe, data = sys.argv[1], sys.argv[2]
shots = sys.argv[3] if len(sys.argv) > 3 else None
shutil.rmtree(data, ignore_errors=True)
OPT = "Canvas/Screens/Options/Panel/"

s = Session(exe, data)
s("prefs.set", key="ff", int=1)
s("frames", n=5)
s.press("Canvas/OptionsButton")
s("frames", n=3)
expect("options open", s.shown("Canvas/Screens/Options"), True)
for b in ("Quality", "Sfx", "Music"):
    s.press(OPT + b)
s("frames", n=2)
if shots:
    s("screenshot", file=f"{shots}/options_switched.png")
ints = s("prefs")["int"]
expect("saved", [ints.get(k) for k in ("quality", "sfx", "music")], [1, 1, 1])
expect("quality level now", s("platform.set")["quality"], 1)
s("key", key="back")
s("frames", n=2)
expect("back closes the options", s.shown("Canvas/Screens/Options"), False)
expect("first run ends", s.close(), 0)

s = Session(exe, data)
s("frames", n=5)
ints = s("prefs")["int"]
expect("kept after a restart", [ints.get(k) for k in ("quality", "sfx", "music")], [1, 1, 1])
expect("quality level applied at start", s("platform.set")["quality"], 1)
for b in ("Quality", "Sfx", "Music"):
    colour = s("get", object=OPT + b + "/Label", component="Text", field="color")["value"]
    expect(f"{b} label dimmed", colour[3], 0.5)
s.press("Canvas/OptionsButton")
s("frames", n=3)
if shots:
    s("screenshot", file=f"{shots}/options_after_restart.png")
s.press(OPT + "Music")
expect("music on again", s("prefs")["int"].get("music"), 0)
expect("second run ends", s.close(), 0)
print("options kept across a restart")
