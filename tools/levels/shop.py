"""The shop screen (skins lottery, skin grid, upgrades) as a scene object, shared by the title and the level
selector, and the skin grid's cell template (assets/templates/skinCell.json).

The prices, the upgrade levels (one picture and one title each) and the wiring of payManager are what the game
relies on; the rest is look. The grid is laid out here exactly as skinInGrid builds it (seven columns of five,
130 units apart, skins 1 to 35), so the scene holds the cells the shop controller refers to.

    python3 tools/levels/make_title.py && python3 tools/levels/make_selector.py   # re-writes both scenes
"""
import json
import os

from ui import fill, image, obj, rect, text

# Prices, in money. The catalogue pays 84 in all; the shop costs 170 (35 draws of 3, 65 for the eleven upgrade
# levels), so a player who meets every objective can take every upgrade and a handful of skins, or most of the
# skins, but not everything.
LOTTERY_COST = 3
UPGRADES = [
    # objId, header, price, level titles, picture maker
    (0, "BULLET", 6, ["Pulse shot", "Heavy shot", "Twin shot"], "bullet"),
    (1, "RELOAD", 5, ["Reload 0.38 s", "Reload 0.29 s", "Reload 0.20 s"], "reload"),
    (2, "FORCE", 4, ["Force 900", "Force 1150", "Force 1400"], "force"),
    (3, "SHIELD", 5, ["No shield", "Shield I", "Shield II", "Shield III", "Shield IV"], "shield"),
    (4, "ADVERTS", 15, ["Remove adverts", "No adverts"], "ads"),
]

CYAN = (0.3, 0.95, 1, 1)
CORE = (0.88, 1, 1, 1)
MAGENTA = (1, 0.25, 0.8, 1)
GOLD = (1, 0.82, 0.25, 1)
DIM = (0.55, 0.6, 0.78, 1)
GREY = (0.5, 0.52, 0.62, 1)
NAVY = (0.03, 0.08, 0.17, 0.96)
DARK = (0.06, 0.06, 0.09, 0.96)
TIERS = [(0.62, 0.4, 1, 1), (1, 0.3, 0.75, 1), (1, 0.82, 0.25, 1)]  # skins 16-24, 25-32, 33-35
COMMON = (0.3, 0.95, 1, 1)                                            # skins 1-15 (the template's colour)

ROOT = "Shop/Screen"
REF = (1920, 1080)


def cell_object(name="skinCell"):
    """One grid cell: 0 the locked tile, 1 the skin's picture, 2 the tier bar (1 and 2 shown once owned)."""
    return obj(name, [rect((0, 0), (1, 1), (0, 0), (-12, -12))], [
        obj("Tile", [fill(), image((0.05, 0.06, 0.12, 0.95), 14, (0.3, 0.36, 0.55, 0.9), 2)],
            [obj("Mark", [rect((0, 0), (1, 1), (0, 7), (0, 0)), text("?", 40, (0.4, 0.45, 0.62, 0.8), bold=True)])]),
        obj("Picture", [rect((0.5, 0.5), (0.5, 0.5), (0, 4), (0, 0)), image((1, 1, 1, 1), sprite="skin/skin0"),
                        ], active=False),
        obj("Tier", [rect((0.14, 0.05), (0.86, 0.11), (0, 0), (0, 0)), image(COMMON, 3, glow=0.4)], active=False),
    ])


def fix_picture(cell):
    # The picture fills the cell (a fill rect, a little inset): the cell's size decides it, grid or preview.
    cell["children"][1]["components"][0] = rect((0.08, 0.14), (0.92, 0.98), (0, 0), (0, 0))
    return cell


def skin_cell(b, picture=True):
    c = fix_picture(cell_object(f"Skin{b}"))
    c["children"][1]["components"][1]["sprite"] = f"skin/skin{b}"
    tier = [None, 0, 1, 2][[b < 16, 16 <= b <= 24, 25 <= b <= 32, b >= 33].index(True)]
    if tier is not None:
        c["children"][2]["components"][1]["color"] = list(TIERS[tier])
    return c


def grid():
    cells = []
    for a in range(1, 8):
        for c in range(5):
            b = 5 * (a - 1) + c + 1
            cell = skin_cell(b)
            cell["position"] = [(a - 1) * -130, c * 130, 0]
            cells.append(cell)
    # The grid's own rectangle is the first cell's (bottom right); the others sit at their offsets from it.
    return obj("Grid", [rect((0, 0), (0, 0), (925, 375), (130, 130)),
                        {"type": "skinInGrid", "refresh": False, "skin": "skinCell",
                         "colors": [list(t) for t in TIERS], "par": f"{ROOT}/PreviewPanel/Previews"}], cells)


def previews():
    kids = []
    zero = fix_picture(cell_object("Skin0"))
    for k in (1, 2):
        zero["children"][k].pop("active", None)
    kids.append(zero)
    for b in range(1, 36):
        c = skin_cell(b)
        for k in (1, 2):
            c["children"][k].pop("active", None)
        c["active"] = False
        kids.append(c)
    return obj("Previews", [rect((0.5, 0.5), (0.5, 0.5), (0, 10), (330, 330))], kids)


def coin(size=34, pos=(0, 0), amin=(0, 0.5)):
    return obj("Coin", [rect(amin, amin, pos, (size, size)), image(GOLD, size / 2, (1, 1, 0.8, 1), 2, glow=0.5)],
               [obj("Glyph", [fill(), text("$", int(size * 0.7), (0.35, 0.22, 0, 1), bold=True)])])


def price_tag(cost):
    return obj("PriceTag", [rect((0.5, 0), (0.5, 0), (0, 34), (150, 44))],
               [coin(34, (22, 0)), obj("Price", [rect((0, 0), (1, 1), (28, 0), (-56, 0)),
                                                  text(str(cost), 30, (1, 1, 1, 1), "left|middle", bold=True)])])


def lottery():
    path = f"{ROOT}/Lottery"
    return obj("Lottery", [
        rect((0, 0), (0, 0), (1660, 705), (330, 330)),
        image(NAVY, 26, MAGENTA, 4, glow=0.35),
        {"type": "Button", "interactable": True, "onClick": [{"target": None, "method": "Pay"}]},
        {"type": "checkMoneyGriseAndpay", "objId": 0, "cost": LOTTERY_COST, "master": ROOT,
         "img": [path, f"{path}/Dice", f"{path}/PriceTag/Coin"],
         "clable": [list(NAVY), list(MAGENTA), list(GOLD)],
         "cldisable": [list(DARK), list(GREY), list(GREY)],
         "txt": [f"{path}/Caption", f"{path}/Sub", f"{path}/PriceTag/Price"]},
    ], [
        obj("Caption", [rect((0, 1), (1, 1), (0, -68), (-28, 110)), text("NEW SKIN", 40, CORE, bold=True)]),
        obj("Sub", [rect((0, 1), (1, 1), (0, -136), (-20, 40)), text("a random look", 26, (1, 0.6, 0.92, 1))]),
        obj("Dice", [rect((0.5, 0.5), (0.5, 0.5), (0, -36), (76, 76)), image(MAGENTA, 0, sprite="diamond", glow=0.6)],
            [obj("Q", [fill(), text("?", 42, (0.1, 0.0, 0.1, 1), bold=True)])]),
        price_tag(LOTTERY_COST),
    ])


# --- upgrade pictures, one group per level ------------------------------------------------------------------------

def pic(name, parts):
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), (0, 6), (160, 90))], parts)


def dot(name, pos, size, color, spr="circle", glow=0.5):
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), pos, (size, size)), image(color, 0, sprite=spr, glow=glow)])


def max_badge():
    return obj("Max", [rect((1, 1), (1, 1), (-4, -4), (70, 30)), image(GOLD, 8)],
               [obj("T", [fill(), text("MAX", 20, (0.25, 0.15, 0, 1), bold=True)])])


def pictures(kind, levels):
    out = []
    for l in range(levels):
        parts = []
        if kind == "bullet":
            parts = [[dot("Shot", (0, 0), 34, (0.62, 0.96, 1, 1))],
                     [dot("Shot", (0, 0), 52, (1, 0.48, 0.94, 1))],
                     [dot("ShotA", (0, 20), 38, (1, 0.95, 0.48, 1)), dot("ShotB", (0, -20), 38, (1, 0.95, 0.48, 1))]][l]
            parts.append(obj("Trail", [rect((0.5, 0.5), (0.5, 0.5), (-50, 0), (60, 6)), image((0.3, 0.95, 1, 0.5), 3)]))
        elif kind == "reload":
            parts = [dot(f"Arrow{k}", (-30 + 30 * k, 0), 40, CYAN, "triangle") for k in range(l + 1)]
        elif kind == "force":
            parts = [obj(f"Bar{k}", [rect((0.5, 0), (0.5, 0), (-36 + 36 * k, 6), (24, 26 + 26 * k), (0.5, 0)),
                                      image(CYAN if k <= l else (0.2, 0.24, 0.36, 1), 4, glow=0.3 if k <= l else 0)])
                     for k in range(3)]
        elif kind == "shield":
            parts = [dot("Core", (0, 0), 24, (0.88, 1, 1, 1), "circle", 0)]
            parts += [dot(f"Ring{k}", (0, 0), 40 + 16 * k, (0.35, 1, 0.6, 1) if l else GREY, "ring", 0.4)
                      for k in range(max(1, l))]
        elif kind == "ads":
            box = obj("Box", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (96, 60)),
                              image((0, 0, 0, 0), 10, (1, 0.5, 0.5, 1) if l == 0 else (0.45, 1, 0.65, 1), 4)],
                      [obj("T", [fill(), text("AD" if l == 0 else "\u2713", 34,
                                              (1, 0.6, 0.6, 1) if l == 0 else (0.45, 1, 0.65, 1), bold=True)])])
            parts = [box]
        if l == levels - 1:
            parts.append(max_badge())
        out.append(pic(f"L{l}", parts))
    return obj("Pictures", [fill()], out)


def upgrade_button(i, obj_id, header, cost, names, kind):
    path = f"{ROOT}/Upgrades/Up{obj_id}"
    levels = len(names)
    return obj(f"Up{obj_id}", [
        rect((0, 0), (0, 0), (230 + 365 * i, 160), (340, 236)),
        image(NAVY, 22, CYAN, 3, glow=0.2),
        {"type": "Button", "interactable": True, "onClick": [{"target": None, "method": "Pay"}]},
        {"type": "Animator", "defaultState": "idle",
         "clips": [{"name": "pop", "length": 0.25, "curves": [
             {"property": "scale", "keys": [[0, 1], [0.08, 1.08], [0.25, 1]]}]}],
         "states": [{"name": "idle"}, {"name": "in", "clip": "pop"}],
         "transitions": [{"from": "*", "to": "in", "trigger": "in", "toSelf": True},
                         {"from": "in", "to": "idle", "exitTime": 1}]},
        {"type": "upgradeShopScript", "objId": obj_id, "cost": cost, "master": ROOT,
         "img": [{"img": path, "able": list(NAVY), "disable": list(DARK)},
                 {"txt": f"{path}/Header", "able": list(CYAN), "disable": list(GREY)},
                 {"txt": f"{path}/Title", "able": list(CORE), "disable": list(GREY)},
                 {"img": f"{path}/PriceTag/Coin", "txt": f"{path}/PriceTag/Price", "able": list(GOLD),
                  "disable": list(GREY)}],
         "illustration": [f"{path}/Pictures/L{l}" for l in range(levels)],
         "itemNames": names, "title": f"{path}/Title"},
    ], [
        obj("Header", [rect((0, 1), (1, 1), (0, -26), (-20, 36)), text(header, 24, CYAN, bold=True)]),
        pictures(kind, levels),
        obj("Title", [rect((0, 0), (1, 0), (0, 74), (-16, 34)), text(names[0], 24, CORE)]),
        *([obj("Thanks", [rect((0, 0), (1, 0), (0, 40), (-16, 34)), text("", 24, (0.45, 1, 0.65, 1), bold=True),
                          {"type": "checkInternet", "but": None, "txt": f"{path}/Thanks", "ads": True, "rec": False}])]
          if obj_id == 4 else []),
        price_tag(cost),
    ])


def iap_button():
    # The in-app product "ads" (50 money for real money): pressable only online.
    path = f"{ROOT}/Buy50"
    return obj("Buy50", [rect((0, 0), (0, 0), (1660, 455), (330, 110)), image(NAVY, 26, GOLD, 3, glow=0.25),
                         {"type": "Button", "interactable": True, "onClick": [{"target": None, "method": "buy"}]},
                         {"type": "purchaser"},
                         {"type": "checkInternet", "but": path, "txt": f"{path}/Label", "ads": False, "rec": True}],
               [coin(44, (44, 0)),
                obj("Label", [rect((0, 0), (1, 1), (34, 0), (-90, 0)), text("+50  \u00b7  \u20ac0.99", 30, GOLD,
                                                                             bold=True)])])


def won_banner():
    # The sub-screen that payManager.closeSub hides: shown by the draw's animation over the preview.
    return obj("Won", [rect((0, 0), (0, 0), (1225, 935), (360, 64)), image(MAGENTA, 32, (1, 0.85, 0.97, 1), 3, glow=0.6),
                       {"type": "Button", "interactable": True,
                        "onClick": [{"target": ROOT, "method": "closeSub"}]}],
               [obj("T", [fill(), text("NEW SKIN WON!", 34, (0.12, 0, 0.1, 1), bold=True)])], active=False)


def screen():
    ups = [upgrade_button(i, *u) for i, u in enumerate(UPGRADES)]
    anim = {"type": "Animator", "defaultState": "idle",
            "clips": [{"name": "won", "length": 2.5, "curves": [
                {"path": "Won", "property": "active", "keys": [[0, 1], [2.4, 0]]},
                {"path": "PreviewPanel/Flash", "property": "alpha", "keys": [[0, 0.9], [0.6, 0]]}]}],
            "states": [{"name": "idle"}, {"name": "won", "clip": "won"}],
            "transitions": [{"from": "*", "to": "won", "trigger": "0", "toSelf": True},
                            {"from": "won", "to": "idle", "exitTime": 1}]}
    pay = {"type": "payManager", "anim": ROOT,
           "skins": [f"{ROOT}/PreviewPanel/Previews/Skin{n}" for n in range(36)],
           "skinsOnGrid": [None] + [f"{ROOT}/GridPanel/Grid/Skin{n}" for n in range(1, 36)],
           "skinbut": f"{ROOT}/Lottery", "ups": [f"{ROOT}/Upgrades/Up{u[0]}" for u in UPGRADES]}
    kids = [
        won_banner(),
        obj("Frame", [rect((0, 0), (1, 1), (0, 0), (-36, -36)), image((0, 0, 0, 0), 34, (0.3, 0.95, 1, 0.3), 2)]),
        obj("Back", [rect((0, 1), (0, 1), (140, -62), (200, 68)), image((0.16, 0.03, 0.14, 0.95), 34, MAGENTA, 3, glow=0.2),
                     {"type": "Button", "interactable": True, "onClick": [{"target": "Shop", "method": "close"}]}],
            [obj("Label", [fill(), text("\u25c0 BACK", 28, (1, 0.8, 0.96, 1), bold=True)])]),
        obj("TitleGlow", [rect((0, 1), (1, 1), (3, -63), (0, 90)), text("SHOP", 72, (0.3, 0.95, 1, 0.35), bold=True)]),
        obj("Title", [rect((0, 1), (1, 1), (0, -60), (0, 90)), text("SHOP", 72, CORE, bold=True)]),
        obj("Balance", [rect((1, 1), (1, 1), (-190, -62), (300, 72)), image(NAVY, 36, GOLD, 3, glow=0.3)],
            [coin(44, (40, 0)),
             obj("Money", [rect((0, 0), (1, 1), (40, 0), (-90, 0)), text("0", 40, GOLD, "left|middle", bold=True, fit=True),
                           {"type": "getMoney"}])]),
        obj("GridPanel", [fill()], [
            obj("GridFrame", [rect((0, 0), (0, 0), (535, 635), (940, 680)),
                              image((0.03, 0.05, 0.12, 0.85), 24, (0.3, 0.95, 1, 0.45), 2)]),
            obj("GridTitle", [rect((0, 0), (0, 0), (535, 995), (600, 40)), text("YOUR SKINS", 28, DIM, bold=True)]),
            grid()]),
        obj("PreviewPanel", [rect((0, 0), (0, 0), (1225, 705), (400, 400)), image(NAVY, 26, CYAN, 3, glow=0.25)], [
            obj("Flash", [fill(), image((1, 0.5, 0.9, 0), 26)]),
            previews(),
            obj("Caption", [rect((0, 0), (1, 0), (0, -30), (0, 40)), text("LAST WON", 24, DIM, bold=True)])]),
        iap_button(),
        # Below the preview's caption, clear of it.
        obj("Hint", [rect((0, 0), (0, 0), (1225, 385), (460, 100)),
                     text("Each draw wins a skin you do not own yet. Every life of your craft wears one of your "
                          "skins at random.", 22, DIM)]),
        lottery(),
        obj("Upgrades", [fill()], ups),
    ]
    return obj("Screen", [fill(), image((0.015, 0.02, 0.06, 0.985)), pay, anim], kids, active=False)


def shop(hide):
    """The Shop object: a canvas of its own over the menu; `hide` lists the menu objects hidden while it is open."""
    return obj("Shop", [{"type": "UICanvas", "referenceResolution": list(REF), "sortingOrder": 5},
                        {"type": "shopScreen", "screen": "Shop/Screen", "hideWhileOpen": hide}], [screen()])


def shop_button(amin, pos, size=(220, 76)):
    """The menu's way in: a button that opens the shop."""
    return obj("ShopButton", [rect(amin, amin, pos, size), image((0.16, 0.03, 0.14, 0.95), size[1] / 2, MAGENTA, 3, glow=0.25),
                              {"type": "Button", "interactable": True,
                               "onClick": [{"target": "Shop", "method": "open"}]}],
               [obj("Label", [fill(), text("SHOP", 34, (1, 0.8, 0.96, 1), bold=True)])])


def write_cell_template():
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "templates", "skinCell.json")
    with open(out, "w") as f:
        json.dump({"object": fix_picture(cell_object())}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))
