#!/usr/bin/env python3
"""Bakes line paths: an object with a "lineeditor" component whose `launch` is set gets, from the positions of its
children in child order, the points of its LineRenderer (world positions) and of its EdgeCollider2D (the same points in
the object's own frame, which is where the collider reads them, so the collider lies on the drawn line wherever the
object is placed). The game loads the result and the lineeditor does nothing in play.

    python3 tools/levels/lineeditor.py assets/scenes/NAME.json   # bakes a scene file in place
From a level script: lineeditor.bake_objects(objects) before writing the scene."""
import json
import math
import sys


class Pose:
    """A 2D transform: position, angle about the screen axis (degrees), scale (x, y)."""

    def __init__(self, x=0.0, y=0.0, deg=0.0, sx=1.0, sy=1.0):
        self.x, self.y, self.deg, self.sx, self.sy = x, y, deg, sx, sy

    def apply(self, px, py):
        c, s = math.cos(math.radians(self.deg)), math.sin(math.radians(self.deg))
        px, py = px * self.sx, py * self.sy
        return self.x + c * px - s * py, self.y + s * px + c * py

    def child(self, obj):
        lx, ly = local_position(obj)
        x, y = self.apply(lx, ly)
        sx, sy = local_scale(obj)
        return Pose(x, y, self.deg + local_angle(obj), self.sx * sx, self.sy * sy)


def local_position(obj):
    p = obj.get("position", [0, 0])
    return float(p[0]), float(p[1])


def local_angle(obj):
    r = obj.get("rotation", 0)
    if isinstance(r, (int, float)):
        return float(r)
    raise ValueError(f"object {obj.get('name')!r}: a lineeditor path takes rotations as angles in degrees")


def local_scale(obj):
    s = obj.get("scale", 1)
    if isinstance(s, (int, float)):
        return float(s), float(s)
    return float(s[0]), float(s[1])


def _component(obj, kind):
    for c in obj.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def bake(obj, pose):
    """Bakes obj (already placed at `pose`) if its lineeditor is launched; returns whether it did."""
    le = _component(obj, "lineeditor")
    if not le or not le.get("launch", False):
        return False
    kids = obj.get("children", [])
    world = [pose.child(k) for k in kids]
    line = _component(obj, "LineRenderer")
    if line is not None:
        line["useWorldSpace"] = True
        line["positions"] = [[round(p.x, 4), round(p.y, 4), 0] for p in world]
    edge = _component(obj, "EdgeCollider2D")
    if edge is not None:
        if len(kids) < 2:
            raise ValueError(f"object {obj.get('name')!r}: an edge needs at least two points")
        # The collider's own frame: the children's local positions (the object's scale and turn are applied to them
        # by the collider just as by the transform).
        edge["points"] = [[round(a, 4), round(b, 4)] for a, b in (local_position(k) for k in kids)]
    return True


def bake_objects(objects, pose=None):
    """Walks a list of scene objects (template instances included) and bakes every launched lineeditor."""
    pose = pose or Pose()
    n = 0
    for o in objects:
        here = pose.child(o)
        n += bake(o, here)
        n += bake_objects(o.get("children", []), here)
    return n


def main(paths):
    for path in paths:
        with open(path) as f:
            scene = json.load(f)
        n = bake_objects(scene.get("objects", []))
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print(f"{path}: baked {n} line(s)")


if __name__ == "__main__":
    main(sys.argv[1:])
