"""Building blocks for the hand-made level scenes: a tunnel of spiked walls along a centre line, spiky obstacles,
zones (wind, gravity, checkpoint, dialogue triggers, end gate) and the standard level furniture (master, camera with
parallax background, level UI, spawn point).

A level is described by a Course: control points (x, centre y, gap height) joined by smooth curves, plus the pieces
placed along it. Course.scene() returns the scene as a JSON-ready dict."""
import math
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))

# Palette: deadly things are hot red / magenta and spiky; safe things are cyan, green, blue and round.
WALL_FILL = (0.07, 0.03, 0.11, 1)
WALL_EDGE = (1.0, 0.16, 0.42, 1)
WALL_INNER = (0.16, 0.05, 0.2, 1)
HAZARD = (1.0, 0.2, 0.3, 1)
HAZARD_EDGE = (1.0, 0.75, 0.85, 1)
SAFE = (0.3, 0.95, 1, 1)
GREEN = (0.35, 1, 0.55, 1)
GOLD = (1, 0.82, 0.25, 1)

TOOTH = 0.7     # spacing of the teeth along a wall edge
TOOTH_H = 0.38  # how far the valleys between teeth sink into the wall
SEG = 1.0       # collider segment length along x
CHUNK = 16.0    # wall pieces are cut into chunks this long so off-screen ones are culled
WALL_DEPTH = 14.0


def smooth(t):
    return t * t * (3 - 2 * t)


class Course:
    def __init__(self, name, points, x_start=-14.0, x_end=None, fill=WALL_FILL, band=WALL_INNER,
                 light=(0.3, 0.95, 1, 1)):
        """points: [(x, centre_y, gap)], x increasing. The tunnel runs from x_start to x_end. fill, band and light
        colour the body of the walls (their edges stay hot red: the edge is what kills)."""
        self.name = name
        self.fill, self.band, self.light = fill, band, light
        self.points = sorted(points)
        self.x_start = x_start
        self.x_end = x_end if x_end is not None else self.points[-1][0]
        self.objects = []
        self.obstacle_count = 0

    # --- the tunnel's shape --------------------------------------------------------------------------------------
    def _interp(self, x, k):
        p = self.points
        if x <= p[0][0]:
            return p[0][k]
        for a, b in zip(p, p[1:]):
            if x <= b[0]:
                t = smooth((x - a[0]) / (b[0] - a[0]))
                return a[k] + (b[k] - a[k]) * t
        return p[-1][k]

    def centre(self, x):
        return self._interp(x, 1)

    def gap(self, x):
        return self._interp(x, 2)

    def top(self, x):
        return self.centre(x) + self.gap(x) / 2

    def bottom(self, x):
        return self.centre(x) - self.gap(x) / 2

    # --- walls ------------------------------------------------------------------------------------------------------
    def walls(self):
        x = self.x_start
        k = 0
        while x < self.x_end - 1e-6:
            x1 = min(x + CHUNK, self.x_end)
            self.objects.append(self._wall_chunk(f"Ceiling{k}", x, x1, +1))
            self.objects.append(self._wall_chunk(f"Floor{k}", x, x1, -1))
            x = x1
            k += 1

    def _wall_chunk(self, name, x0, x1, side):
        """side +1: ceiling (wall above the edge), -1: floor. Local coordinates around the chunk's middle."""
        edge = self.top if side > 0 else self.bottom
        mx = round((x0 + x1) / 2, 3)
        my = round(self.centre(mx) + side * (self.gap(mx) / 2 + WALL_DEPTH / 2), 3)
        far = max(edge(x0 + (x1 - x0) * i / 40) for i in range(41)) if side > 0 else \
            min(edge(x0 + (x1 - x0) * i / 40) for i in range(41))
        far = far + side * WALL_DEPTH

        def loc(x, y):
            return [round(x - mx, 3), round(y - my, 3)]

        # Teeth along the edge: tips on the edge line (the deadly line the collider follows), valleys behind it.
        n = max(2, int(round((x1 - x0) / TOOTH)))
        outline = []
        for i in range(2 * n + 1):
            x = x0 + (x1 - x0) * i / (2 * n)
            y = edge(x) + (side * TOOTH_H if i % 2 else 0)
            outline.append(loc(x, y))
        poly = outline + [loc(x1, far), loc(x0, far)]
        if side < 0:
            poly = list(reversed(poly))
        glow_line = [[p[0], p[1], 0] for p in outline]
        # A second, darker band set back from the edge gives the walls depth.
        band = [loc(x0 + (x1 - x0) * i / 20, edge(x0 + (x1 - x0) * i / 20) + side * 1.1) for i in range(21)]
        comps = [
            {"type": "SpriteRenderer", "points": poly, "color": list(self.fill), "sortingOrder": 2},
            {"type": "LineRenderer", "positions": glow_line, "useWorldSpace": False, "width": 0.07,
             "startColor": list(WALL_EDGE), "endColor": list(WALL_EDGE), "glow": 1.4, "sortingOrder": 3},
            {"type": "LineRenderer", "positions": [[p[0], p[1], 0] for p in band], "useWorldSpace": False,
             "width": 0.05, "startColor": list(self.band), "endColor": list(self.band), "sortingOrder": 3},
        ]
        # Running lights set into the wall: they stream past and show the speed.
        lights = []
        k = 0
        lx = math.ceil(x0 / 3.0) * 3.0
        while lx < x1 - 1e-6:
            p = loc(lx, edge(lx) + side * 1.1)
            k += 1
            lights.append({"name": f"Light{k}", "position": [p[0], p[1], 0], "components": [
                {"type": "SpriteRenderer", "sprite": "circle", "size": [0.14, 0.14], "color": list(self.light),
                 "glow": 2.5, "sortingOrder": 3}]})
            lx += 3.0
        # Colliders: one convex trapezoid per segment, from the tips line out to the far side.
        segs = max(1, int(math.ceil((x1 - x0) / SEG)))
        for i in range(segs):
            a = x0 + (x1 - x0) * i / segs
            b = x0 + (x1 - x0) * (i + 1) / segs
            q = [loc(a, edge(a)), loc(b, edge(b)), loc(b, far), loc(a, far)]
            if side > 0:
                q = [q[0], q[3], q[2], q[1]]
            comps.append({"type": "PolygonCollider2D", "isTrigger": True, "points": q})
        return {"name": name, "tag": "Death", "position": [mx, my], "components": comps, "children": lights}

    def cap(self, x, name="BackWall"):
        """A closed wall across the tunnel at x (behind the spawn)."""
        h = 30
        self.objects.append({
            "name": name, "tag": "Death", "position": [x - 1.5, self.centre(x)],
            "components": [
                {"type": "SpriteRenderer", "sprite": "square", "size": [3, h], "color": list(WALL_FILL),
                 "outline": list(WALL_EDGE), "outlineWidth": 0.05, "sortingOrder": 1},
                {"type": "BoxCollider2D", "isTrigger": True, "size": [3, h]}]})

    # --- obstacles --------------------------------------------------------------------------------------------------
    def saw(self, x, y=None, r=0.6, spin=0):
        """A spiked wheel (a "scie": a shield of level 3 or more can break it). The collider is the wheel's body; the
        teeth's tips reach a little further."""
        y = self.centre(x) if y is None else y
        self.obstacle_count += 1
        comps = [
            {"type": "SpriteRenderer", "sprite": "saw", "size": [2 * r * 1.25, 2 * r * 1.25], "color": list(HAZARD),
             "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "glow": 0.5, "sortingOrder": 4},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": r},
        ]
        children = [{"name": "Core", "components": [
            {"type": "SpriteRenderer", "sprite": "circle", "size": [r * 0.7, r * 0.7], "color": [0.35, 0.02, 0.08, 1],
             "outline": list(HAZARD_EDGE), "outlineWidth": 0.04, "sortingOrder": 5}]}]
        o = {"name": f"scie{self.obstacle_count}", "tag": "Death", "position": [round(x, 3), round(y, 3)],
             "components": comps, "children": children}
        if spin:
            # A slow turn makes the ball read as a live hazard. Degrees per second; negative turns clockwise.
            o["components"].append({"type": "Animator", "defaultState": "spin",
                                    "clips": [{"name": "spin", "length": 360 / abs(spin), "loop": True,
                                               "curves": [{"property": "rotation",
                                                           "keys": [[0, 0], [360 / abs(spin), 360 if spin > 0 else -360]]}]}],
                                    "states": [{"name": "spin", "clip": "spin"}]})
        self.objects.append(o)

    def saw_wall(self, x, side, r=0.7, spin=90):
        """A spiked wheel set in the ceiling (side +1) or the floor (-1): the way past is on the other side."""
        y = self.top(x) - r * 0.8 if side > 0 else self.bottom(x) + r * 0.8
        self.saw(x, y, r, spin)

    def block_wall(self, x, side, w=1.4, h=1.4):
        y = self.top(x) - h * 0.4 if side > 0 else self.bottom(x) + h * 0.4
        self.block(x, y, w, h)

    def spike(self, x, side, h=2.0, w=1.6):
        """A spike growing from the floor (side -1) or the ceiling (+1) into the tunnel, h tall."""
        base = self.bottom(x) if side < 0 else self.top(x)
        # The base sinks into the wall so it meets the teeth whatever the slope.
        sink = 0.6
        tip = [0, -side * h]
        pts = [[-w / 2, side * sink], [w / 2, side * sink], tip]
        if side > 0:
            pts = [pts[1], pts[0], pts[2]]
        self.obstacle_count += 1
        self.objects.append({
            "name": f"spike{self.obstacle_count}", "tag": "Death", "position": [round(x, 3), round(base, 3)],
            "components": [
                {"type": "SpriteRenderer", "points": pts, "color": list(HAZARD), "outline": list(HAZARD_EDGE),
                 "outlineWidth": 0.05, "sortingOrder": 4},
                {"type": "LineRenderer", "positions": [[p[0], p[1], 0] for p in pts], "loop": True,
                 "useWorldSpace": False, "width": 0.05, "startColor": list(HAZARD), "endColor": list(HAZARD),
                 "glow": 1.5, "sortingOrder": 3},
                {"type": "PolygonCollider2D", "isTrigger": True, "points": pts}]})

    def block(self, x, y, w, h):
        """A spiked block in the tunnel: a square body with a ring of teeth ("squarekilling": any shield breaks it)."""
        self.obstacle_count += 1
        pts = []
        n_x = max(2, int(round(w / TOOTH)))
        n_y = max(2, int(round(h / TOOTH)))
        hw, hh = w / 2, h / 2
        d = TOOTH_H * 0.8
        for i in range(n_x):  # bottom edge, left to right
            pts += [[-hw + w * i / n_x, -hh], [-hw + w * (i + 0.5) / n_x, -hh - d]]
        for i in range(n_y):
            pts += [[hw, -hh + h * i / n_y], [hw + d, -hh + h * (i + 0.5) / n_y]]
        for i in range(n_x):
            pts += [[hw - w * i / n_x, hh], [hw - w * (i + 0.5) / n_x, hh + d]]
        for i in range(n_y):
            pts += [[-hw, hh - h * i / n_y], [-hw - d, hh - h * (i + 0.5) / n_y]]
        pts = [[round(a, 3), round(b, 3)] for a, b in pts]
        # The collider is the body plus half the teeth.
        e = d * 0.5
        box = [[-hw - e, -hh - e], [hw + e, -hh - e], [hw + e, hh + e], [-hw - e, hh + e]]
        self.objects.append({
            "name": f"squarekilling{self.obstacle_count}", "tag": "Death", "position": [round(x, 3), round(y, 3)],
            "components": [
                {"type": "SpriteRenderer", "points": pts, "color": list(HAZARD), "outline": list(HAZARD_EDGE),
                 "outlineWidth": 0.05, "sortingOrder": 4},
                {"type": "PolygonCollider2D", "isTrigger": True, "points": box}],
            "children": [{"name": "Core", "components": [
                {"type": "SpriteRenderer", "sprite": "square", "size": [w * 0.55, h * 0.55],
                 "color": [0.35, 0.02, 0.08, 1], "outline": list(HAZARD_EDGE), "outlineWidth": 0.04,
                 "sortingOrder": 5}]}]})

    # --- zones ------------------------------------------------------------------------------------------------------
    def _span(self, x, w, extra=0.0):
        y0 = min(self.bottom(x - w / 2), self.bottom(x + w / 2), self.bottom(x)) - extra
        y1 = max(self.top(x - w / 2), self.top(x + w / 2), self.top(x)) + extra
        return (y0 + y1) / 2, y1 - y0

    def end_gate(self, x):
        cy, h = self._span(x, 1.0)
        self.objects.append({
            "name": "EndZone", "tag": "End", "position": [x, round(cy, 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [1.0, round(h, 3)]}],
            "children": [
                {"name": "Beam", "components": [
                    {"type": "SpriteRenderer", "sprite": "square", "size": [0.5, round(h, 3)],
                     "color": [0.35, 1, 0.6, 0.22], "sortingOrder": 1}]},
                {"name": "Line", "components": [
                    {"type": "LineRenderer", "positions": [[0, -h / 2, 0], [0, h / 2, 0]], "useWorldSpace": False,
                     "width": 0.08, "startColor": list(GREEN), "endColor": list(GREEN), "glow": 2,
                     "sortingOrder": 3}]},
                {"name": "Goal", "position": [0, round(self.centre(x) - cy, 3)], "components": [
                    {"type": "SpriteRenderer", "sprite": "shape/goal", "size": [2.2, 2.2], "color": [1, 1, 1, 1],
                     "glow": 0.6, "sortingOrder": 4}]},
            ]})
        # An open hall past the gate, so the finish reads as an arrival.
        return x

    def checkpoint(self, x, master="master"):
        cy, h = self._span(x, 1.0)
        c = self.centre(x)
        self.objects.append({
            "name": "Checkpoint", "position": [x, round(c, 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, round(h, 3)],
                            "offset": [0, round(cy - c, 3)]},
                           {"type": "changeSpawnpoint", "master": master}],
            "children": [
                {"name": "Line", "components": [
                    {"type": "LineRenderer", "positions": [[0, round(cy - c - h / 2, 3), 0],
                                                           [0, round(cy - c + h / 2, 3), 0]],
                     "useWorldSpace": False, "width": 0.06, "startColor": [0.35, 1, 0.55, 0.8],
                     "endColor": [0.35, 1, 0.55, 0.8], "glow": 1.5, "sortingOrder": 1}]},
                {"name": "Flag", "position": [0, round(self.top(x) - c - 0.7, 3)], "components": [
                    {"type": "SpriteRenderer", "sprite": "diamond", "size": [0.7, 0.7], "color": list(GREEN),
                     "glow": 0.8, "sortingOrder": 4}]},
                {"name": "Flag2", "position": [0, round(self.bottom(x) - c + 0.7, 3)], "components": [
                    {"type": "SpriteRenderer", "sprite": "diamond", "size": [0.7, 0.7], "color": list(GREEN),
                     "glow": 0.8, "sortingOrder": 4}]},
            ]})

    def wind(self, x0, x1, xygrave, name="WindZone"):
        w = x1 - x0
        cy, h = self._span((x0 + x1) / 2, w, 0.0)
        # Cover the whole tunnel height over the zone.
        y0 = min(self.bottom(x0 + w * i / 20) for i in range(21))
        y1 = max(self.top(x0 + w * i / 20) for i in range(21))
        cy, h = (y0 + y1) / 2, y1 - y0
        cx = (x0 + x1) / 2
        chevrons = []
        rows = max(2, int(h // 1.6))
        cols = max(2, int(w // 1.8))
        k = 0
        for i in range(cols):
            for j in range(rows):
                px = -w / 2 + w * (i + 0.5) / cols
                py = -h / 2 + h * (j + 0.5) / rows
                cpy = py + cy
                xx = px + cx
                if cpy > self.top(xx) - 0.5 or cpy < self.bottom(xx) + 0.5:
                    continue
                k += 1
                chevrons.append({"name": f"Arrow{k}", "position": [round(px, 3), round(py, 3)], "components": [
                    {"type": "SpriteRenderer", "points": [[-0.25, 0.35], [0.15, 0], [-0.25, -0.35], [-0.05, 0]],
                     "color": [0.45, 0.85, 1, 0.55], "sortingOrder": 1}]})
        self.objects.append({
            "name": name, "tag": "Wind", "position": [round(cx, 3), round(cy, 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [round(w, 3), round(h, 3)]},
                           {"type": "windChangingdir", "xygrave": list(xygrave)}],
            "children": [{"name": "Stream", "components": [
                {"type": "TiledSprite", "texture": "stripes", "size": [round(w, 3), round(h, 3)], "tile": [3, 3],
                 "seed": 4, "color": [0.3, 0.7, 1, 0.22], "sortingOrder": 0},
                {"type": "translateTexture", "scrollSpeed": -0.6}]}] + chevrons})

    def gravity(self, x0, x1, force, name="GravityZone"):
        w = x1 - x0
        y0 = min(self.bottom(x0 + w * i / 20) for i in range(21))
        y1 = max(self.top(x0 + w * i / 20) for i in range(21))
        cy, h = (y0 + y1) / 2, y1 - y0
        self.objects.append({
            "name": name, "tag": "Gravity", "position": [round((x0 + x1) / 2, 3), round(cy, 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [round(w, 3), round(h, 3)]},
                           {"type": "edgeGravity", "attractionForce": list(force)}]})

    def zoom_zone(self, x, size, name="ZoomOut"):
        """Glides the camera's view size to `size` when the craft passes x (a death glides it back)."""
        cy, h = self._span(x, 0.5)
        self.objects.append({
            "name": name, "position": [x, round(cy, 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, round(h, 3)]},
                           {"type": "changeCamerSize", "targetZoom": size}]})

    def talk_zone(self, x, name, t=0.0, jump=0, condition=0):
        """A dialogue trigger across the tunnel: releases the line waiting for a trigger."""
        cy, h = self._span(x, 0.5)
        self.objects.append({
            "name": name, "position": [x, round(cy, 3)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, round(h, 3)]},
                           {"type": "triggertext", "t": t, "jump": jump, "condition": condition}]})

    def deco_ring(self, x, y, r, color=(0.3, 0.95, 1, 0.35)):
        self.objects.append({"name": "Ring", "position": [x, y], "components": [
            {"type": "SpriteRenderer", "sprite": "ring", "size": [2 * r, 2 * r], "color": list(color),
             "sortingOrder": 0}]})


# --- fairness check -------------------------------------------------------------------------------------------------

def is_deadly(o):
    """What the craft calls deadly (core/Deadly.hpp): tagged "Death" or carrying a Deadly component."""
    return o.get("tag") == "Death" or any(c.get("type") == "Deadly" for c in o.get("components", []))


def _blocked_at(course, x):
    """Blocked y intervals at x from the obstacles (walls excluded), from the scene objects' colliders."""
    out = []
    for o in course.objects:
        if not is_deadly(o) or o["name"].startswith(("Ceiling", "Floor", "BackWall")):
            continue
        ox, oy = o["position"][0], o["position"][1]
        for c in o["components"]:
            if c["type"] == "CircleCollider2D":
                dx = x - ox
                r = c["radius"]
                if abs(dx) < r:
                    h = math.sqrt(r * r - dx * dx)
                    out.append((oy - h, oy + h))
            elif c["type"] == "PolygonCollider2D":
                pts = [(ox + p[0], oy + p[1]) for p in c["points"]]
                ys = []
                for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                    if (ax - x) * (bx - x) <= 0 and ax != bx:
                        ys.append(ay + (by - ay) * (x - ax) / (bx - ax))
                if ys:
                    out.append((min(ys), max(ys)))
    return out


def check_fairness(course, min_gap=2.5, x0=None, x1=None, step=0.1):
    """Prints the places where the widest free opening is under min_gap, or where a second opening is too narrow to
    fly but wide enough to tempt (0.4 .. min_gap). Returns the narrowest widest opening."""
    x0 = course.points[0][0] if x0 is None else x0
    x1 = course.x_end if x1 is None else x1
    worst = (1e9, None)
    warned = set()
    x = x0
    while x <= x1:
        lo, hi = course.bottom(x), course.top(x)
        blocks = sorted(_blocked_at(course, x))
        free = []
        cur = lo
        for a, b in blocks:
            if a > cur:
                free.append((cur, min(a, hi)))
            cur = max(cur, b)
        if cur < hi:
            free.append((cur, hi))
        widths = sorted((b - a for a, b in free if b > a), reverse=True)
        best = widths[0] if widths else 0
        if best < worst[0]:
            worst = (best, x)
        key = int(x)
        if best < min_gap and key not in warned:
            warned.add(key)
            print(f"  level {course.name}: at x={x:.1f} the widest opening is only {best:.2f}")
        if len(widths) > 1 and 0.4 < widths[1] < min_gap and key not in warned:
            warned.add(key)
            print(f"  level {course.name}: at x={x:.1f} a side opening of {widths[1]:.2f} tempts but is too narrow")
        x += step
    return worst


def place(course, template, name, x, y, rotation=0, overrides=None, scale=None):
    """A template instance on the course (a hazard, an item), with optional rotation, scale and overrides."""
    o = {"template": template, "name": name, "position": [round(x, 3), round(y, 3)]}
    if rotation:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if overrides:
        o["overrides"] = overrides
    course.objects.append(o)
    return o
