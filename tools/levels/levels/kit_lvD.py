"""Pieces levels 20 and 22-24 share: forks whose lanes TOWER's doors open and shut, and the switching zone that
works them while a given dialogue line is shown. (Not a level: level files are the l<N>.py beside it.)"""
from levelkit import GREEN, HAZARD, HAZARD_EDGE

DOOR_W = 1.2


def island(course, name, x0, x1, y, h, nose_len=2.5):
    """A long spiked island splitting the tunnel into lanes (a "squarekilling" block stretched along x)."""
    course.block((x0 + x1) / 2, y, x1 - x0, h)
    course.objects[-1]["name"] = name
    # A nose pointing at the incoming craft: the lanes part gradually, and the split reads from afar.
    hh = h / 2 + 0.15
    nose = [[0, -hh], [0, hh], [-nose_len, 0]]
    course.objects.append({"name": name + "Nose", "tag": "Death", "position": [round(x0, 3), round(y, 3)],
                           "components": [
                               {"type": "SpriteRenderer", "points": nose, "color": list(HAZARD),
                                "outline": list(HAZARD_EDGE), "outlineWidth": 0.05, "sortingOrder": 4},
                               {"type": "PolygonCollider2D", "isTrigger": True, "points": nose}]})


def door(name, x, y0, y1):
    """A red toothed slab across a lane from y0 to y1 (it sinks into the walls either side). Returned, not placed:
    doors live under a group the switching zone turns on or off."""
    h = y1 - y0 + 0.8
    cy = (y0 + y1) / 2
    hw, hh = DOOR_W / 2, h / 2
    teeth = []
    n = max(2, int(round(h / 0.7)))
    for i in range(n):  # the teeth face the incoming craft
        teeth += [[-hw, hh - h * i / n], [-hw - 0.3, hh - h * (i + 0.5) / n]]
    pts = [[hw, -hh], [hw, hh]] + teeth + [[-hw, -hh]]
    pts = [[round(a, 3), round(b, 3)] for a, b in pts]
    return {"name": name, "tag": "Death", "position": [round(x, 3), round(cy, 3)], "components": [
        {"type": "SpriteRenderer", "points": pts, "color": list(HAZARD), "outline": list(HAZARD_EDGE),
         "outlineWidth": 0.06, "glow": 0.6, "sortingOrder": 4},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [DOOR_W + 0.3, round(h, 3)], "offset": [-0.15, 0]}],
        "children": [{"name": "Bar", "components": [
            {"type": "SpriteRenderer", "sprite": "square", "size": [0.3, round(h - 0.6, 3)],
             "color": [0.35, 0.02, 0.08, 1], "outline": list(HAZARD_EDGE), "outlineWidth": 0.03,
             "sortingOrder": 5}]}]}


def door_group(course, name, doors, active):
    """Doors gathered under one object, so one switch shuts or opens them all."""
    course.objects.append({"name": name, "active": active, "position": [0, 0], "children": list(doors)})


def switch_zone(course, x, name, condition, objactive=None, objdesactive=None):
    """A zone across the tunnel that works the doors (shows objactive, hides objdesactive), only while dialogue line
    `condition` is the one shown. A faint green line marks it."""
    cy, h = course._span(x, 0.5)
    comp = {"type": "onTriggerActivate", "condition": condition}
    if objactive:
        comp["objactive"] = objactive
    if objdesactive:
        comp["objdesactive"] = objdesactive
    colour = [GREEN[0], GREEN[1], GREEN[2], 0.35]
    course.objects.append({"name": name, "position": [x, round(cy, 3)], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, round(h, 3)]}, comp,
        {"type": "LineRenderer", "positions": [[0, round(-h / 2, 3), 0], [0, round(h / 2, 3), 0]],
         "useWorldSpace": False, "width": 0.05, "startColor": colour, "endColor": colour, "sortingOrder": 1}]})


def fork(course, name, x0, x1, lanes, island_h=2.2):
    """Splits the tunnel between x0 and x1 into `lanes` lanes of equal height with spiked islands. Returns each
    lane's (bottom, top), lowest first, measured at x0 (the tunnel must be level over the fork)."""
    lo, hi = course.bottom(x0), course.top(x0)
    body = island_h + 0.3  # the island's collider holds half its teeth
    lane = (hi - lo - (lanes - 1) * body) / lanes
    spans = []
    y = lo
    for k in range(lanes):
        spans.append((y, y + lane))
        y += lane
        if k < lanes - 1:
            island(course, f"{name}Island{k + 1}", x0, x1, y + body / 2, island_h)
            y += body
    return spans


def _runs(flags):
    """Open index ranges (start < i < finish) covering the runs of True in flags."""
    out, k = [], 0
    while k < len(flags):
        if flags[k]:
            a = k
            while k < len(flags) and flags[k]:
                k += 1
            out.append({"start": a - 1, "finish": k})
        else:
            k += 1
    return out


def rect_wall(course, name, x0, x1, side, edge, deadly, width=1.0):
    """A generated wall of rectangle pieces from the floor (side -1) or the ceiling (+1) between x0 and x1. edge(x):
    the height the piece at x reaches into the tunnel (its top on the floor, its bottom on the ceiling); deadly(x):
    whether that piece is the red killing one. The pieces stand centred on the tunnel's wall line, so their far half
    sinks into the wall; a ceiling wall is built upright and turned half a turn, so its red crowns point down."""
    n = max(1, int(round((x1 - x0) / width)))
    s = (x1 - x0) / n
    base = course.bottom(x0) if side < 0 else course.top(x0)
    xs = [x0 + s / 2 + s * i for i in range(n)]
    if side > 0:
        xs = xs[::-1]  # the half turn puts piece i where piece n-1-i was
    kills = [bool(deadly(x)) for x in xs]
    # A plain piece's box is its full height; the killing piece's box reaches 0.6 of its height past its centre
    # (its crown), so it is made shorter to kill exactly up to the edge.
    heights = [max(0.2, abs(edge(x) - base) / (0.6 if k else 0.5)) for x, k in zip(xs, kills)]
    keys = [[round(i / n, 5), round(h, 3)] for i, h in enumerate(heights)]
    bx = x0 + s / 2 + (x1 - x0) / 2
    course.objects.append({"name": name + "Pieces", "position": [round(bx, 3), round(base, 3)]})
    course.objects.append({"name": name, "position": [round(bx, 3), round(base, 3)],
                           "rotation": 180 if side > 0 else 0, "components": [
        {"type": "Rectangles", "largeur": round(x1 - x0, 3), "heightMultiplier": 1, "number": n,
         "widthmult": round(s, 4), "square": "wallBlock", "killSquare": "squarekilling", "curve": keys,
         "refresh": True, "par": name + "Pieces", "killing": _runs(kills)}]})
