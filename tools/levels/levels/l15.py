"""Level 15: a wind maze (Finish in 34 seconds, brake less than 3 seconds, one item). Wind zones turn the run: the
craft flies right, a wind at the corner turns it up a shaft (steering then slides it left and right), and a second
wind at the top turns it right again. Each stretch is a course of its own, turned into place. Checkpoints sit on the
stretches flown to the right, where a respawned craft starts its run.
Proof: ./build/kestrel_proofbot --replan 30 --search-seed 9 15 (no moving hazards here: planning again every 30 frames
is enough, and several searches can run side by side with different --search-seed values)"""
import math

import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def walls_between(c, side, x0, x1, tag):
    """One side of the tunnel from x0 to x1 (side +1 ceiling, -1 floor), in 16-unit chunks."""
    x, k = x0, 0
    while x < x1 - 1e-6:
        nx = min(x + 16, x1)
        c.objects.append(c._wall_chunk(f"{tag}{k}", x, nx, side))
        x, k = nx, k + 1


def turned(objects, origin, deg):
    """Turns a stretch's objects about its own origin by deg and moves them to `origin`."""
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    for o in objects:
        x, y = o["position"][0], o["position"][1]
        o["position"] = [round(origin[0] + x * ca - y * sa, 3), round(origin[1] + x * sa + y * ca, 3)] + \
            list(o["position"][2:])
        o["rotation"] = round(o.get("rotation", 0) + deg, 3)
    return objects


def arrow(xy):
    """A chevron pointing along the wind, its points turned here (the outline keeps its winding)."""
    a = math.atan2(xy[1], xy[0])
    ca, sa = math.cos(a), math.sin(a)
    return [[round(x * ca - y * sa, 3), round(x * sa + y * ca, 3)]
            for x, y in [[-0.5, 0.7], [0.3, 0], [-0.5, -0.7], [-0.1, 0]]]


def wind_box(name, centre, size, xy):
    return {"name": name, "tag": "Wind", "position": [round(centre[0], 3), round(centre[1], 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": list(size)},
                           {"type": "windChangingdir", "xygrave": list(xy)}],
            "children": [{"name": "Stream", "components": [
                {"type": "TiledSprite", "texture": "stripes", "size": list(size), "tile": [3, 3], "seed": 4,
                 "color": [0.3, 0.7, 1, 0.22], "sortingOrder": 0},
                {"type": "translateTexture", "scrollSpeed": -0.6}]},
                {"name": "Arrow", "components": [
                    {"type": "SpriteRenderer", "points": arrow(xy),
                     "color": [0.45, 0.85, 1, 0.7], "sortingOrder": 1}]}]}


W = 4.5  # half the width of every stretch


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    fill, band, light = (0.03, 0.05, 0.1, 1), (0.1, 0.2, 0.35, 1), (0.4, 0.85, 1, 1)
    # Stretch A, to the right, y = 0; the shaft B rises at x 64..73; stretch C runs right at y = 56.
    sx0, sx1 = 64.0, 74.0
    a = Course("15", [(-14, 0, 7), (12, 0, 7), (26, 1.5, 8), (38, 1.5, 8), (50, 0, 9), (80, 0, 9)],
               x_end=80, fill=fill, band=band, light=light)
    walls_between(a, +1, -14, sx0, "CeilingA")
    walls_between(a, -1, -14, sx1, "FloorA")
    a.cap(-14)
    a.talk_zone(14, "TalkWind")
    a.spike(22, -1, 1.8)
    a.saw_wall(32, +1, 0.7, spin=90)
    a.checkpoint(42)
    a.spike(50, +1, 1.8)
    a.spike(56, -1, 1.6)
    # Up the shaft the view widens, so the way up and both its walls are in sight; the edge zones below make it
    # follow the climb early. Back to the usual size on stretch C.
    a.zoom_zone(58, 7.5, name="ZoomShaft")
    # The corner: the end wall, and the wind that turns the run upward.
    a.objects.append({"name": "CornerWall", "tag": "Death", "position": [sx1 + 1.5, -2], "components": [
        {"type": "SpriteRenderer", "sprite": "square", "size": [3, 14], "color": list(fill),
         "outline": [1, 0.16, 0.42, 1], "outlineWidth": 0.05, "sortingOrder": 2},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [3, 14]}]})
    # It starts past the shaft's left wall, so the craft turns with room on both sides.
    a.objects.append(wind_box("WindUp", ((sx0 + 2.5 + sx1) / 2, 0), (sx1 - sx0 - 2.5, 9), (0, 1)))

    # Stretch B, up the shaft: a course along u (world y), turned 90 degrees; its "ceiling" is the left wall.
    b = Course("15", [(-10, 0, sx1 - sx0), (14, 0, sx1 - sx0), (24, 1, 7.5), (34, 1, 7.5), (42, 0, sx1 - sx0),
                      (70, 0, sx1 - sx0)], x_start=-10, x_end=70, fill=fill, band=band, light=light)
    walls_between(b, +1, W, 70, "LeftB")         # the left wall starts at A's ceiling
    walls_between(b, -1, -W - 6, 52, "RightB")   # the right wall starts below A's floor and ends at C's floor
    b.spike(18, +1, 1.6)
    b.spike(28, -1, 1.6)
    b.saw_wall(38, +1, 0.7, spin=90)
    cx = (sx0 + sx1) / 2
    turned(b.objects, (cx, 0), 90)

    # Stretch C, to the right again from the top of the shaft, y = 56.
    cy = 56.0
    c = Course("15", [(sx0, cy, 9), (84, cy, 9), (96, cy - 1.5, 8), (108, cy - 1.5, 8), (120, cy + 1, 8),
                      (134, cy + 1, 8), (146, cy, 7.5), (160, cy, 7.5), (172, cy - 2, 8), (184, cy - 2, 8),
                      (196, cy + 1, 7.5), (240, cy + 1, 7.5)], x_start=sx0, x_end=240,
               fill=fill, band=band, light=light)
    walls_between(c, +1, sx0 - 1, 240, "CeilingC")
    walls_between(c, -1, sx1, 240, "FloorC")
    c.objects.append({"name": "TopWall", "tag": "Death", "position": [cx - 5, cy + W + 1.5], "components": [
        {"type": "SpriteRenderer", "sprite": "square", "size": [12, 3], "color": list(fill),
         "outline": [1, 0.16, 0.42, 1], "outlineWidth": 0.05, "sortingOrder": 2},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [12, 3]}]})
    # It starts at the middle of stretch C, clear of C's floor.
    c.objects.append(wind_box("WindRight", (cx, cy + 2.25), (sx1 - sx0, 4.5), (1, 0)))
    c.talk_zone(80, "TalkRight")
    c.zoom_zone(82, 5, name="ZoomBack")
    c.checkpoint(84)
    c.spike(92, +1, 1.8)
    c.wind(100, 112, (1.3, 0), name="WindFast")
    c.saw_wall(116, -1, 0.75, spin=-90)
    c.spike(126, +1, 1.8)
    c.spike(138, -1, 1.6)
    # The item waits low past the spikes, under the fast line.
    sk.item(c, 144, c.bottom(144) + 1.5)
    sk.mine(c, "mine1", 152, c.top(152) - 1.3)
    c.checkpoint(158)
    c.wind(164, 170, (1.3, 0), name="WindFast2")
    c.spike(176, +1, 1.8)
    c.saw_wall(186, -1, 0.75, spin=90)
    sk.mine(c, "mine2", 196, c.bottom(196) + 1.3)
    c.spike(204, +1, 1.6)
    c.end_gate(214)

    a.objects += b.objects + c.objects
    lines = [
        fu.line("The winds turn here, pilot. Follow the arrows."),
        fu.line("Up the shaft: slide your finger to move left and right.", t=True),
        fu.line("Back to the right. Brake only if you must!", t=True),
    ]
    view = sk.look("background_stars", nebula=((0.2, 0.6, 1, 0.18), (0.1, 0.9, 0.8, 0.1)))
    # The view follows the craft up as soon as it is a little above the middle (the shaft climbs fast).
    view["zones"] = {"top": {"offset": [0, 2.4], "size": [20, 4]}}
    assemble(a, (9, 24, 5.5), lines, view)
