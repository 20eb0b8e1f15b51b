#!/usr/bin/env python3
"""Writes the looks of our stand-in online services (assets/templates/): the top and bottom banners and the
interstitial (a house advert of our own), and the store's purchase dialog. Each is a canvas of its own, drawn over
the game's; the buttons' calls ("close", "confirm" on the root's houseAdvert) are what the services rely on."""
import json
import os

from ui import click_sounds, fill, image, obj, rect, text, with_click

CYAN = (0.3, 0.95, 1, 1)
CORE = (0.88, 1, 1, 1)
MAGENTA = (1, 0.25, 0.8, 1)
GOLD = (1, 0.82, 0.25, 1)
PANEL = (0.04, 0.06, 0.14, 0.97)


def canvas(name, kids, order, clicks=False):
    """clicks: the canvas has buttons; each clicks through a playsounds of its own (no scene's is sure to be there)."""
    comps = [{"type": "UICanvas", "referenceResolution": [1280, 720], "sortingOrder": order}, {"type": "houseAdvert"}]
    if clicks:
        sounds, click = click_sounds("Click")
        comps.append(sounds)
        kids = kids + [click]
    return {"object": with_click(obj(name, comps, kids), ".") if clicks else obj(name, comps, kids)}


def ad_tag(pos):
    return obj("AdTag", [rect((0, 1), (0, 1), pos, (34, 20)), image(GOLD, 4)],
               [obj("T", [fill(), text("AD", 13, (0.2, 0.12, 0, 1), bold=True)])])


def banner_body(name, amin, amax, pos, size, pivot, line):
    return obj(name, [rect(amin, amax, pos, size, pivot), image(PANEL, 6, MAGENTA, 2, glow=0.2)], [
        ad_tag((6, -6)),
        obj("Ship", [rect((0, 0.5), (0, 0.5), (70, 0), (64, 40)), image((1, 1, 1, 1), sprite="skin/skin13")]),
        obj("Line", [rect((0, 0), (1, 1), (40, 0), (-150, 0)), text(line, 19, CORE, "middle center", bold=True)]),
        obj("Go", [rect((1, 0.5), (1, 0.5), (-50, 0), (80, 34)), image(MAGENTA, 17)],
            [obj("T", [fill(), text("PLAY", 16, (0.15, 0, 0.1, 1), bold=True)])]),
    ])


def top_banner():
    # Standard size at the upper left (468 x 60 reference pixels).
    return canvas("AdBannerTop", [banner_body("Banner", (0, 1), (0, 1), (0, 0), (468, 60), (0, 1),
                                              "KESTREL  \u00b7  36 craft")], 90)


def bottom_banner():
    # Smart size: the whole width at the bottom centre.
    return canvas("AdBannerBottom", [banner_body("Banner", (0, 0), (1, 0), (0, 0), (0, 60), (0.5, 0),
                                                 "Beat your best time on every level")], 90)


def interstitial():
    box = obj("Card", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (760, 460)), image(PANEL, 30, CYAN, 4, glow=0.3)], [
        ad_tag((18, -18)),
        obj("Ship", [rect((0.5, 0.62), (0.5, 0.62), (0, 0), (300, 190)), image((1, 1, 1, 1), sprite="skin/skin33",
                                                                         glow=0.3)]),
        obj("Title", [rect((0, 0.2), (1, 0.36), (0, 0), (0, 0)), text("THE NEON SKIES AWAIT", 40, CORE, bold=True)]),
        obj("Sub", [rect((0, 0.08), (1, 0.2), (0, 0), (0, 0)), text("tap to continue", 22, (0.7, 0.75, 0.9, 1))]),
    ])
    tap = obj("Tap", [fill(), image((0.01, 0.0, 0.04, 0.88)),
                      {"type": "Button", "interactable": True, "onClick": [{"target": ".",
                                                                            "method": "close"}]}], [box])
    close = obj("Close", [rect((1, 1), (1, 1), (-40, -40), (56, 56)), image(PANEL, 28, MAGENTA, 3),
                          {"type": "Button", "interactable": True, "onClick": [{"target": ".",
                                                                                "method": "close"}]}],
                [obj("X", [fill(), text("\u2715", 28, (1, 0.8, 0.96, 1), bold=True)])])
    return canvas("AdInterstitial", [tap, close], 95, clicks=True)


def purchase_dialog():
    def button(name, label, color, method, x):
        return obj(name, [rect((0.5, 0), (0.5, 0), (x, 62), (220, 70)), image(PANEL, 35, color, 3, glow=0.2),
                          {"type": "Button", "interactable": True,
                           "onClick": [{"target": ".", "method": method}]}],
                   [obj("Label", [fill(), text(label, 28, color, bold=True)])])
    panel = obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (640, 360)), image(PANEL, 24, GOLD, 3, glow=0.15)], [
        obj("Store", [rect((0, 1), (1, 1), (0, -36), (0, 40)), text("STORE", 22, (0.7, 0.75, 0.9, 1), bold=True)]),
        obj("Product", [rect((0, 1), (1, 1), (0, -96), (0, 60)), text("50 money", 44, GOLD, bold=True)]),
        obj("Price", [rect((0, 1), (1, 1), (0, -150), (0, 40)), text("\u20ac0.99", 30, CORE)]),
        button("Cancel", "CANCEL", MAGENTA, "close", -130),
        button("Buy", "BUY", (0.45, 1, 0.65, 1), "confirm", 130),
    ])
    return canvas("PurchaseDialog", [obj("Shade", [fill(), image((0.01, 0.0, 0.04, 0.75))]), panel], 96, clicks=True)


def write(name, data):
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "templates", name + ".json")
    with open(out, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    write("AdBannerTop", top_banner())
    write("AdBannerBottom", bottom_banner())
    write("AdInterstitial", interstitial())
    write("PurchaseDialog", purchase_dialog())
