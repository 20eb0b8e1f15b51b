#!/usr/bin/env python3
"""Writes assets/scenes/LevelSelector.json: a card per level of the manifest on a panel dragged sideways by finger."""
import json
import os

import manifest
import menu_screens
from menu_screens import tr
import schema_check
from ui import fill, image, obj, rect, text, with_click
import shop

CYAN = (0.3, 0.95, 1, 1)
GOLD = (1, 0.82, 0.25, 1)
DIM = (0.55, 0.6, 0.75, 1)
SPACING = 300
CARD_H = 460
GATES = manifest.gates()


def card(n):
    base = f"Canvas/Panel/Level{n}"
    rows = []
    for k in range(3):
        # The label takes the row's width up to the small achieved mark: "Freiner moins de 99999 secondes" fits.
        rows.append(obj(f"Obj{k}", [rect((0, 1), (1, 1), (0, -22 - 34 * k), (-12, 30)),
                                    image((0.04, 0.06, 0.14, 0.9), 10),
                                    {"type": "objectiveSync", "objname": f"{base}/Objectives/Obj{k}/Label",
                                     "objnum": k, "achieved": f"{base}/Objectives/Obj{k}/Mark"}],
                        [obj("Label", [rect((0, 0), (1, 1), (-10, 0), (-36, 0)),
                                        text("", 17, (0.85, 0.9, 1, 1), "left|middle", fit=True)]),
                         obj("Mark", [rect((1, 0.5), (1, 0.5), (-12, 0), (16, 16)), image(GOLD, 8, glow=0.6)], active=False)]))
    objectives = obj("Objectives", [rect((0.5, 0), (0.5, 0), (0, 52), (262, 112), (0.5, 0)),
                                    {"type": "fondobjsize", "position": [[0, 0], [0, 0], [0, 0]],
                                     "ysize": [112, 78, 44]}], rows)
    locked = obj("Locked", [fill(), image((0.08, 0.08, 0.13, 1), 22, (0.3, 0.32, 0.42, 1), 3)],
                 [obj("Requirement", [rect((0.5, 0), (0.5, 0), (0, 20), (250, 60), (0.5, 0)),
                                      image((0.25, 0.08, 0.12, 0.9), 10)],
                      [obj("Text", [fill(), text("", 17, (1, 0.75, 0.8, 1))])],
                      active=n in GATES),
                  obj("Lock", [rect((0.5, 0.5), (0.5, 0.5), (0, 95), (220, 60)), text("LOCKED", 30, DIM, bold=True),
                               tr("VERROUILL\u00c9")])])
    unlocked = obj("Unlocked", [fill(), image((0.05, 0.12, 0.22, 1), 22, CYAN, 4, glow=0.8)],
                   [obj("Play", [rect((0.5, 0.5), (0.5, 0.5), (0, 95), (200, 40)), text("PLAY", 26, CYAN, bold=True),
                                 tr("JOUER")])],
                   active=False)
    done = obj("Done", [fill(), image((0.05, 0.16, 0.12, 1), 22, (0.35, 1, 0.6, 1), 4, glow=0.6)],
               [obj("Tick", [rect((0.5, 0.5), (0.5, 0.5), (0, 95), (200, 40)), text("DONE", 26, (0.45, 1, 0.65, 1), bold=True),
                                 tr("TERMIN\u00c9")])],
               active=False)
    gold = obj("Gold", [rect((1, 1), (1, 1), (-26, -26), (40, 40)), image(GOLD, 20, (1, 1, 0.8, 1), 2, glow=1.0)],
               active=False)
    number = obj("Number", [rect((0.5, 1), (0.5, 1), (0, -62), (200, 90)), text(str(n), 64, (1, 1, 1, 1), bold=True)])
    comps = [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (270, CARD_H)),
             {"type": "Button", "interactable": True, "onClick": [{"target": None, "method": "load"}]},
             {"type": "Animator", "defaultState": "idle", "states": [{"name": "idle"}, {"name": "deselected"}],
              "transitions": [{"from": "*", "to": "deselected", "trigger": "deselect"}]},
             {"type": "lvManager", "locked": f"{base}/Locked", "unlocked": f"{base}/Unlocked", "done": f"{base}/Done",
              "objectivesGold": [f"{base}/Gold"], "numLv": [f"{base}/Number"], "condition": GATES.get(n, 0)}]
    return obj(f"Level{n}", comps, [locked, unlocked, done, number, best_box(base), objectives, gold],
               pos=((n - 1) * SPACING, 0, 0))


def best_box(base):
    """The best-time box: child 0 the player's line (shown for a finished level), child 1 the leader row (shown
    once a leader is known; its two rectangles get the height 70). A tap on it opens the level's board."""
    b = f"{base}/Best"
    you = obj("Box", [rect((0.5, 1), (0.5, 1), (0, -20), (250, 40)),
                      image((0.03, 0.09, 0.18, 0.95), 12, GOLD, 2, glow=0.3)],
              [obj("You", [rect((0, 0), (1, 1), (-14, 0), (-44, 0)), text("", 17, GOLD, "left|middle", True, fit=True)]),
               obj("Board", [rect((1, 0.5), (1, 0.5), (-22, 0), (36, 28)), text("\u2630", 22, CYAN)])],
              active=False)
    leader = obj("Leader", [rect((0.5, 0), (0.5, 0), (0, 35), (250, 70))],
                 [obj("Back", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (250, 56)),
                               image((0.06, 0.05, 0.14, 0.9), 12, (1, 0.4, 0.85, 0.8), 2)]),
                  obj("Text", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (234, 56)), text("", 17, (1, 0.75, 0.95, 1))])],
                 active=False)
    return obj("Best", [rect((0.5, 0.5), (0.5, 0.5), (0, 10), (250, 128)),
                        {"type": "Button", "interactable": True, "onClick": [{"target": b, "method": "show"}]},
                        {"type": "showlb"},
                        {"type": "besttime", "txt": f"{b}/Box/You", "go": f"{b}/Box"}],
               [you, leader])


WHITE = (1, 1, 1, 1)


def say(text, fr):
    # Two lines of the panel hold about 110 characters.
    assert len(text) <= 100 and len(fr) <= 100, text
    return {"text": text, "talker": "TOWER", "textColour": list(WHITE), "TalkerColour": list(CYAN),
            "translations": ["", fr]}


INTRO = [
    say("Welcome to the level map, pilot! Drag sideways to browse.",
        "Bienvenue sur la carte, pilote ! Glissez de c\u00f4t\u00e9 pour parcourir."),
    say("Each card is a level. Tap an open card to fly it.",
        "Chaque carte est un niveau. Touchez une carte ouverte pour voler."),
    say("The rows on a card are its objectives. Each one pays money.",
        "Les lignes d'une carte sont ses objectifs. Chacun rapporte de l'argent."),
    say("Meet every objective of a level and its card gets a gold mark.",
        "Tous les objectifs d'un niveau atteints : sa carte re\u00e7oit une marque d'or."),
    say("Levels 12, 20, 30 and 35 are gates: they open with objectives.",
        "Les niveaux 12, 20, 30 et 35 sont des portes : les objectifs les ouvrent."),
    say("Tap your best time on a card to see the level's leaderboard.",
        "Touchez votre meilleur temps sur une carte pour voir le classement."),
]


def dialogue():
    """The introduction, once per installation: a panel at the bottom of the screen over the hint."""
    d = "Canvas/Dialogue"
    panel = obj("Panel", [rect((0.08, 0.02), (0.92, 0.27), (0, 0), (0, 0)),
                          image((0.04, 0.06, 0.14, 0.97), 24, CYAN, 3, glow=0.2)],
                [obj("Talker", [rect((0, 1), (0, 1), (24, -30), (400, 44), (0, 0.5)),
                                text("", 30, CYAN, "left|middle", True)]),
                 obj("Line", [rect((0, 0), (1, 1), (0, -22), (-48, -64)), text("", 30, WHITE, "top|left")]),
                 obj("Tap", [rect((1, 0), (1, 0), (-20, 14), (300, 30), (1, 0)),
                             text("tap to go on", 18, DIM, "right|middle"), tr("touchez pour continuer")])])
    typing = obj("typing", [{"type": "AudioSource", "clip": "typing", "volume": 0.5, "loop": True,
                             "playOnAwake": False}])
    return obj("Dialogue", [fill(),
                            {"type": "dialogueLvSelector", "dialogueParent": f"{d}/Shade",
                             "textZone": f"{d}/Shade/Panel/Line", "talkerTextZone": f"{d}/Shade/Panel/Talker",
                             "texts": INTRO, "typing": f"{d}/typing"}],
               [obj("Shade", [fill(), image((0.01, 0, 0.04, 0.45))], [panel], active=False), typing])


def scene():
    canvas = obj("Canvas", [{"type": "UICanvas", "referenceResolution": [1280, 720]},
                            {"type": "ScrollLevels", "levelStruct": "Canvas/Panel", "lim": [0, 0],
                             "touchposmultY": [0.08, 0.86]}],
                 [obj("Backdrop", [fill(), image((0.02, 0.03, 0.08, 1))]),
                  obj("Title", [rect((0, 1), (1, 1), (0, -56), (0, 80)), text("SELECT A LEVEL", 52, CYAN, bold=True),
                                tr("CHOISISSEZ UN NIVEAU")]),
                  obj("Hint", [rect((0, 0), (1, 0), (0, 30), (0, 40)),
                               text("Drag sideways to browse  \u2022  Tap a card to fly", 22, DIM),
                               tr("Glissez de c\u00f4t\u00e9 pour parcourir  \u2022  Touchez une carte pour voler")]),
                  shop.shop_button((1, 1), (-250, -56), (200, 68)),
                  obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10))], [card(n) for n in range(1, manifest.count() + 1)],
                      pos=(0, -44, 0)),
                  menu_screens.options_button(),
                  dialogue(),
                  menu_screens.screens()])
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": [0.02, 0.02, 0.06, 1]}]}
    return {"format": 1, "settings": {"gravity": [0, -9.81]}, "objects": [camera, canvas, shop.shop(["Canvas"])]}


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "LevelSelector.json")
    doc = scene()
    with_click(doc["objects"], menu_screens.CLICK["target"])  # every button clicks through the menu screens' sounds
    schema_check.check(doc, out)
    with open(out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))
