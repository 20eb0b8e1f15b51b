#!/usr/bin/env python3
"""Writes assets/scenes/TitleScreen.json and assets/templates/NativeDialog.json: the title over a neon horizon
(stars, a scrolling floor grid, a ridge of hills, a drifting craft) and the first-run notice panel.

The loader object, the Play button's call and the dialog's filled-in texts are what the game relies on; the rest
is look and may change freely."""
import json
import math
import os

import manifest
import menu_screens
from menu_screens import tr
import schema_check
from ui import click_sounds, fill, image, obj, rect, text, with_click
import shop

CYAN = (0.3, 0.95, 1, 1)
CORE = (0.88, 1, 1, 1)
MAGENTA = (1, 0.25, 0.8, 1)
DIM = (0.55, 0.6, 0.78, 1)
PANEL = (0.04, 0.06, 0.14, 0.96)

HORIZON = -1.3  # world y of the vanishing line
FLOOR_H = 4.2   # how far below the horizon the floor at depth 1 sits (the screen bottom is y = -5)


def clip(name, length, curves):
    return {"name": name, "length": length, "loop": True, "curves": curves}


def curve(prop, keys, path=""):
    c = {"property": prop, "keys": [[round(t, 4), round(v, 4)] for t, v in keys]}
    if path:
        c["path"] = path
    return c


def sampled(length, n, f):
    return [(length * i / n, f(i / n)) for i in range(n + 1)]


def sprite(name, spr, pos, size, color, order, glow=0, outline=None, width=None, children=None):
    c = {"type": "SpriteRenderer", "sprite": spr, "size": list(size), "color": list(color), "sortingOrder": order}
    if glow:
        c["glow"] = glow
    if outline:
        c["outline"] = list(outline)
        c["outlineWidth"] = width
    return obj(name, [c], children, pos=pos)


def polygon(name, points, color, order):
    return obj(name, [{"type": "SpriteRenderer", "points": [list(p) for p in points], "color": list(color),
                       "sortingOrder": order}])


def line(name, points, width, start, end, order, glow=0):
    return obj(name, [{"type": "LineRenderer", "positions": [[x, y, 0] for x, y in points], "width": width,
                       "startColor": list(start), "endColor": list(end), "glow": glow, "sortingOrder": order}])


# ---------------------------------------------------------------------------------------------------------------
# World: a floor grid running towards the viewer under a ridge of hills, stars above.

def floor_y(depth):
    return HORIZON - FLOOR_H / depth


def floor():
    parts = []
    # Lines from the vanishing point to the viewer, fading out towards the horizon.
    for k in range(-14, 15):
        x = k * 1.6
        # In short pieces: the software renderer fills each triangle's bounding box, so one long diagonal is dear.
        ends = [(x * 0.02, HORIZON), (x * 1.25, -5.6)]
        pts = [(round(ends[0][0] + (ends[1][0] - ends[0][0]) * t / 10, 3),
                round(ends[0][1] + (ends[1][1] - ends[0][1]) * t / 10, 3)) for t in range(11)]
        parts.append(line(f"Ray{k + 14}", pts, 0.028, (1, 0.2, 0.8, 0.0), (1, 0.3, 0.85, 0.75), -7))
    # Rungs at even depths, each sliding to the next nearer depth in one loop: the floor seems to run endlessly.
    period, n, step = 0.9, 13, 1.0
    for i in range(n):
        d0 = 0.8 + (i + 1) * step

        def depth(u, d0=d0):
            return d0 - step * u

        keys = 8
        curves = [curve("position.y", sampled(period, keys, lambda u: floor_y(depth(u)))),
                  curve("scale.y", sampled(period, keys, lambda u: 0.05 / depth(u) + 0.006)),
                  curve("alpha", sampled(period, keys, lambda u: 0.85 * min(1.0, 2.2 / depth(u)) ** 1.4))]
        rung = obj(f"Rung{i}", [{"type": "SpriteRenderer", "sprite": "square", "size": [48, 1],
                                 "color": [1, 0.3, 0.85, 0.8], "sortingOrder": -7},
                                {"type": "Animation", "clip": "run", "clips": [clip("run", period, curves)]}],
                   pos=(0, floor_y(d0), 0))
        parts.append(rung)
    parts.append(line("Horizon", [(-24, HORIZON), (24, HORIZON)], 0.04, (0.4, 0.95, 1, 1), (0.4, 0.95, 1, 1), -5,
                      glow=1.5))
    return obj("Floor", [], parts)


def hills():
    xs = [-22, -19, -16.5, -14, -12, -10.2, -8.5, -7, -5.6, -4, -2.4, -0.8, 0.8, 2.4, 4, 5.4, 7, 8.6, 10.3, 12,
          14, 16.5, 19, 22]
    hs = [0.2, 1.1, 0.5, 1.5, 0.7, 1.3, 0.4, 1.0, 0.35, 0.75, 0.2, 0.45, 0.3, 0.55, 0.2, 0.9, 0.4, 1.4, 0.6, 1.2,
          0.45, 1.6, 0.6, 0.3]
    ridge = [(x, HORIZON + h) for x, h in zip(xs, hs)]
    # Filled as one quad per slope: a single outline would be cut into long slivers that are slow to fill.
    base = HORIZON - 0.02
    fills = [polygon(f"Fill{i}", [a, b, (b[0], base), (a[0], base)], (0.06, 0.02, 0.12, 1), -6)
             for i, (a, b) in enumerate(zip(ridge, ridge[1:]))]
    return obj("Hills", [], [
        *fills,
        line("Ridge", ridge, 0.05, (1, 0.3, 0.85, 1), (1, 0.3, 0.85, 1), -5, glow=1.2),
        # A warm haze where the hills meet the sky.
        *[sprite(f"Haze{i}", "glow", (x, HORIZON + 0.2, 0), (5, 5), (1, 0.2, 0.7, 0.32), -9)
          for i, x in enumerate((-7, 0, 7))],
    ])


def craft():
    length = 8.0
    curves = [curve("position.x", sampled(length, 32, lambda u: -5.0 + 0.4 * math.sin(2 * math.pi * u))),
              curve("position.y", sampled(length, 32, lambda u: -0.85 + 0.25 * math.sin(4 * math.pi * u))),
              curve("rotation", sampled(length, 32, lambda u: 6 * math.cos(4 * math.pi * u)))]
    trail = [sprite(f"Trail{i}", "circle", (-0.65 - 0.28 * i, 0, 0), (0.16 - 0.02 * i,) * 2,
                    (0.35, 0.95, 1, 0.85 - 0.13 * i), 4) for i in range(6)]
    flame = sprite("Flame", "glow", (-0.48, 0, 0), (0.8, 0.8), (0.4, 0.9, 1, 0.9), 4)
    body = {"type": "SpriteRenderer", "sprite": "skin/skin0", "size": [1.8, 1.8], "color": [1, 1, 1, 1],
            "glow": 0.35, "sortingOrder": 5}
    return obj("Craft", [body, {"type": "Animation", "clip": "drift", "clips": [clip("drift", length, curves)]}],
               [flame] + trail, pos=(-5.0, -0.85, 0))


def far_craft():
    # A small second ship crossing far away, for life in the sky.
    length = 14.0
    curves = [curve("position.x", [(0, 13), (length, -13)]),
              curve("position.y", sampled(length, 8, lambda u: 3.0 + 0.3 * math.sin(2 * math.pi * u)))]
    return obj("Wingman", [{"type": "SpriteRenderer", "sprite": "skin/skin7", "size": [0.7, 0.7], "flipX": True,
                            "color": [1, 1, 1, 0.55], "sortingOrder": -9},
                           {"type": "Animation", "clip": "cross", "clips": [clip("cross", length, curves)]}],
               pos=(13, 3, 0))


def camera():
    # Stars only over the sky (the floor hides the rest), two layers: backdrops are full-screen blits.
    sky = (0, HORIZON + 3.3, 0)
    stars = obj("Background", [], [
        obj("Far", [{"type": "TiledSprite", "texture": "stars", "size": [40, 6.8], "tile": [12, 12], "seed": 11,
                     "density": 0.5, "color": [0.55, 0.6, 0.8, 0.7], "sortingOrder": -30}], pos=sky),
        obj("Mid", [{"type": "TiledSprite", "texture": "stars", "size": [40, 6.8], "tile": [9, 9], "seed": 23,
                     "color": [0.8, 0.85, 1, 0.85], "sortingOrder": -20},
                    {"type": "translateTexture", "scrollSpeed": 0.03}], pos=sky)], pos=(0, 0, 10))
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": [0.02, 0.015, 0.06, 1]}],
            "children": [stars]}


# ---------------------------------------------------------------------------------------------------------------
# Interface.

def glowing_text(name, t, size, core, halo, amin, amax, pos=(0, 0), echo=None, bold=True, spread=(3, 6), fr=None):
    """Copies of a text around it, fainter further out, under the sharp text: a neon tube's glow. fr: the French
    text, given to every copy."""
    extra = [tr(fr)] if fr else []
    layers = []
    # Four diagonal copies per ring: enough for the eye, and each copy is a full blit of the text.
    for ring, (r, a) in enumerate(zip(spread, (0.34, 0.14))):
        for k in range(4):
            ang = (2 * k + 1) * math.pi / 4
            dx, dy = round(r * math.cos(ang), 2), round(r * math.sin(ang), 2)
            layers.append(obj(f"{name}Glow{ring}{k}", [rect(amin, amax, (pos[0] + dx, pos[1] + dy), (0, 0)),
                                                        text(t, size, (*halo[:3], a), bold=bold)] + extra))
    if echo:
        layers.append(obj(f"{name}Echo", [rect(amin, amax, (pos[0] + 5, pos[1] - 5), (0, 0)),
                                          text(t, size, echo, bold=bold)] + extra))
    layers.append(obj(name, [rect(amin, amax, pos, (0, 0)), text(t, size, core, bold=bold)] + extra))
    return layers


def play_button():
    play = obj("Play", [rect((0.5, 0.22), (0.5, 0.22), (0, 0), (340, 108)),
                        image((0.03, 0.09, 0.18, 0.94), 54, CYAN, 4, glow=0.3),
                        {"type": "Button", "interactable": True,
                         "onClick": [{"target": "loader", "method": "loadlv", "args": ["LevelSelector"]}]}],
               [obj("Inner", [rect((0, 0), (1, 1), (0, 0), (-18, -18)),
                              image((0, 0, 0, 0), 45, (0.3, 0.95, 1, 0.35), 2)]),
                obj("Label", [fill(), text("PLAY", 50, CORE, bold=True), tr("JOUER")])])
    return play


def canvas():
    kids = [obj("Frame", [rect((0, 0), (1, 1), (0, 0), (-28, -28)), image((0, 0, 0, 0), 30, (0.3, 0.95, 1, 0.3), 2)])]
    kids += [obj("TitleHalo", [rect((0.5, 0.7), (0.5, 0.7), (0, 0), (640, 300)),
                               image((0.2, 0.8, 1, 0.5), 0, sprite="glow")])]
    kids += glowing_text("Title", "KESTREL", 124, CORE, CYAN, (0, 0.56), (1, 0.86), echo=(1, 0.25, 0.8, 0.55),
                         spread=(4,))
    kids += [obj("Underline", [rect((0.5, 0.555), (0.5, 0.555), (0, 0), (520, 4)), image(MAGENTA, 2)])]
    kids += glowing_text("Tagline", "DRAG  \u00b7  DODGE  \u00b7  SURVIVE", 32, (1, 0.55, 0.92, 1), MAGENTA,
                         (0, 0.47), (1, 0.53), spread=(2, 4),
                         fr="PILOTE  \u00b7  ESQUIVE  \u00b7  SURVIS")
    kids += [shop.shop_button((1, 0), (-160, 74)),
             play_button(),
             obj("Footer", [rect((0, 0), (1, 0), (0, 40), (0, 36)),
                            text(f"{manifest.count()} LEVELS  \u00b7  36 CRAFT TO UNLOCK", 22, DIM),
                            tr(f"{manifest.count()} NIVEAUX  \u00b7  36 VAISSEAUX \u00c0 D\u00c9BLOQUER")]),
             # The options, and the screens the back key and the buttons open (drawn over everything else).
             menu_screens.options_button(),
             menu_screens.screens()]
    return obj("Canvas", [{"type": "UICanvas", "referenceResolution": [1280, 720]}], kids)


def loader():
    # The one loader of the run: the components and values here are what the game needs, not look.
    return {"name": "loader", "components": [
        {"type": "loadlevel", "fadeSeconds": 0.5},
        {"type": "adController"},
        {"type": "pubmanager", "controller": "loader"},
        {"type": "billingManager"},
        {"type": "Animator", "defaultState": "clear", "updateMode": "unscaled",
         "states": [{"name": "clear"}, {"name": "fade"}],
         "transitions": [{"from": "*", "to": "fade", "trigger": "load"}]},
        {"type": "DontDestroy"}]}


def title_scene():
    world = obj("World", [], [floor(), hills(), far_craft(), craft()])
    return {"format": 1, "settings": {"gravity": [0, -9.81]},
            "objects": [loader(), camera(), world, canvas(), shop.shop(["Canvas"])]}


# ---------------------------------------------------------------------------------------------------------------
# The first-run notice; "{title}" and "{message}" are filled in by the dialog when it opens.

def dialog():
    ok = obj("OK", [rect((0.5, 0.15), (0.5, 0.15), (0, 0), (220, 76)),
                    image((0.16, 0.03, 0.14, 0.95), 38, MAGENTA, 3, glow=0.25),
                    {"type": "Button", "interactable": True, "onClick": [{"target": ".", "method": "ok"}]}],
             [obj("Label", [fill(), text("OK", 36, (1, 0.8, 0.96, 1), bold=True)])])
    # Room for the longest notice the saved progress can raise (it names a file by its whole path).
    panel = obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 440)), image(PANEL, 28, CYAN, 3, glow=0.12)],
                [obj("Inner", [rect((0, 0), (1, 1), (0, 0), (-20, -20)), image((0, 0, 0, 0), 20, (0.3, 0.95, 1, 0.25), 2)]),
                 obj("Badge", [rect((0.5, 1), (0.5, 1), (0, 0), (64, 64)), image((0.03, 0.09, 0.18, 1), 32, CYAN, 3, glow=0.5)],
                     [obj("Mark", [fill(), text("!", 40, CORE, bold=True)])]),
                 obj("Title", [rect((0, 0.72), (1, 0.9), (0, 0), (0, 0)), text("{title}", 44, CYAN, bold=True)]),
                 obj("Divider", [rect((0.5, 0.7), (0.5, 0.7), (0, 0), (360, 3)), image(MAGENTA, 1.5)]),
                 obj("Message", [rect((0.06, 0.29), (0.94, 0.69), (0, 0), (0, 0)),
                                 text("{message}", 27, (0.86, 0.9, 1, 1))]),
                 ok])
    shade = obj("Shade", [fill(), image((0.01, 0.0, 0.04, 0.72))])
    sounds, click = click_sounds("Click")
    return {"object": with_click(obj("NativeDialog", [{"type": "NativeDialog"},
                                                      {"type": "UICanvas", "referenceResolution": [1280, 720],
                                                       "sortingOrder": 97}, sounds],
                                     [shade, panel, click]), ".")}


def write(rel, data):
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", rel)
    schema_check.check(data, out)
    with open(out, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    # Every button clicks through the menu screens' playsounds.
    write("scenes/TitleScreen.json", with_click(title_scene(), menu_screens.CLICK["target"]))
    write("templates/NativeDialog.json", dialog())
    shop.write_cell_template()
