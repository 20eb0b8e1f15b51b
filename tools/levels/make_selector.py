#!/usr/bin/env python3
"""Writes assets/scenes/LevelSelector.json: 35 level cards on a panel dragged sideways by finger."""
import json
import os

import schema_check
from ui import fill, image, obj, rect, text

CYAN = (0.3, 0.95, 1, 1)
GOLD = (1, 0.82, 0.25, 1)
DIM = (0.55, 0.6, 0.75, 1)
SPACING = 300
GATES = {12: 18, 20: 32, 30: 50, 35: 56}


def card(n):
    base = f"Canvas/Panel/Level{n}"
    rows = []
    for k in range(3):
        rows.append(obj(f"Obj{k}", [rect((0, 1), (1, 1), (0, -22 - 34 * k), (-16, 30)),
                                    image((0.04, 0.06, 0.14, 0.9), 10),
                                    {"type": "objectiveSync", "objname": f"{base}/Objectives/Obj{k}/Label",
                                     "objnum": k, "achieved": f"{base}/Objectives/Obj{k}/Mark"}],
                        [obj("Label", [rect((0, 0), (1, 1), (14, 0), (-40, 0)), text("", 17, (0.85, 0.9, 1, 1), "left|middle")]),
                         obj("Mark", [rect((1, 0.5), (1, 0.5), (-10, 0), (22, 22)), image(GOLD, 11, glow=0.6)], active=False)]))
    objectives = obj("Objectives", [rect((0.5, 0), (0.5, 0), (0, 64), (250, 112), (0.5, 0)),
                                    {"type": "fondobjsize", "position": [[0, 0], [0, 0], [0, 0]],
                                     "ysize": [112, 78, 44]}], rows)
    locked = obj("Locked", [fill(), image((0.08, 0.08, 0.13, 1), 22, (0.3, 0.32, 0.42, 1), 3)],
                 [obj("Requirement", [rect((0.5, 0), (0.5, 0), (0, 20), (250, 60), (0.5, 0)),
                                      image((0.25, 0.08, 0.12, 0.9), 10)],
                      [obj("Text", [fill(), text("", 17, (1, 0.75, 0.8, 1))])],
                      active=n in GATES),
                  obj("Lock", [rect((0.5, 0.5), (0.5, 0.5), (0, 10), (200, 60)), text("LOCKED", 30, DIM, bold=True)])])
    unlocked = obj("Unlocked", [fill(), image((0.05, 0.12, 0.22, 1), 22, CYAN, 4, glow=0.8)],
                   [obj("Play", [rect((0.5, 0.5), (0.5, 0.5), (0, 70), (200, 40)), text("PLAY", 26, CYAN, bold=True)])],
                   active=False)
    done = obj("Done", [fill(), image((0.05, 0.16, 0.12, 1), 22, (0.35, 1, 0.6, 1), 4, glow=0.6)],
               [obj("Tick", [rect((0.5, 0.5), (0.5, 0.5), (0, 70), (200, 40)), text("DONE", 26, (0.45, 1, 0.65, 1), bold=True)])],
               active=False)
    gold = obj("Gold", [rect((1, 1), (1, 1), (-26, -26), (40, 40)), image(GOLD, 20, (1, 1, 0.8, 1), 2, glow=1.0)],
               active=False)
    number = obj("Number", [rect((0.5, 1), (0.5, 1), (0, -62), (200, 90)), text(str(n), 64, (1, 1, 1, 1), bold=True)])
    comps = [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (270, 380)),
             {"type": "Button", "interactable": True, "onClick": [{"target": None, "method": "load"}]},
             {"type": "Animator", "defaultState": "idle", "states": [{"name": "idle"}, {"name": "deselected"}],
              "transitions": [{"from": "*", "to": "deselected", "trigger": "deselect"}]},
             {"type": "lvManager", "locked": f"{base}/Locked", "unlocked": f"{base}/Unlocked", "done": f"{base}/Done",
              "objectivesGold": [f"{base}/Gold"], "numLv": [f"{base}/Number"], "condition": GATES.get(n, 0)}]
    return obj(f"Level{n}", comps, [locked, unlocked, done, number, objectives, gold], pos=((n - 1) * SPACING, 0, 0))


def scene():
    canvas = obj("Canvas", [{"type": "UICanvas", "referenceResolution": [1280, 720]},
                            {"type": "ScrollLevels", "levelStruct": "Canvas/Panel", "lim": [0, 0],
                             "touchposmultY": [0.08, 0.86]}],
                 [obj("Backdrop", [fill(), image((0.02, 0.03, 0.08, 1))]),
                  obj("Title", [rect((0, 1), (1, 1), (0, -56), (0, 80)), text("SELECT A LEVEL", 52, CYAN, bold=True)]),
                  obj("Hint", [rect((0, 0), (1, 0), (0, 30), (0, 40)),
                               text("Drag sideways to browse  \u2022  Tap a card to fly", 22, DIM)]),
                  obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10))], [card(n) for n in range(1, 36)],
                      pos=(0, -44, 0))])
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": [0.02, 0.02, 0.06, 1]}]}
    return {"format": 1, "settings": {"gravity": [0, -9.81]}, "objects": [camera, canvas]}


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "LevelSelector.json")
    doc = scene()
    schema_check.check(doc, out)
    with open(out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))
