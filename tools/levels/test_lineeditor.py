#!/usr/bin/env python3
"""Line baking: the drawn line gets the children's world positions, the edge collider the same points in the
object's own frame (so it lies on the drawing wherever the object is placed, turned or scaled)."""
import math
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import lineeditor  # noqa: E402


def line_object(launch=True, **where):
    o = {"name": "L", **where, "components": [
        {"type": "lineeditor", "launch": launch}, {"type": "LineRenderer", "positions": []},
        {"type": "EdgeCollider2D", "points": []}],
        "children": [{"name": "A", "position": [0, 0]}, {"name": "B", "position": [2, 0]},
                     {"name": "C", "position": [2, 1]}]}
    return o


class Bake(unittest.TestCase):
    def test_placed_turned_and_scaled(self):
        o = line_object(position=[10, 5], rotation=90, scale=2)
        parent = {"name": "P", "position": [1, 1], "children": [o]}
        self.assertEqual(lineeditor.bake_objects([parent]), 1)
        line = o["components"][1]["positions"]
        want = [(11, 6), (11, 10), (9, 10)]
        for got, (x, y) in zip(line, want):
            self.assertAlmostEqual(got[0], x, places=3)
            self.assertAlmostEqual(got[1], y, places=3)
        self.assertTrue(o["components"][1]["useWorldSpace"])
        self.assertEqual(o["components"][2]["points"], [[0, 0], [2, 0], [2, 1]])

    def test_not_launched_is_left_alone_and_one_point_is_refused(self):
        o = line_object(launch=False)
        self.assertEqual(lineeditor.bake_objects([o]), 0)
        self.assertEqual(o["components"][1]["positions"], [])
        one = line_object()
        one["children"] = one["children"][:1]
        with self.assertRaises(ValueError):
            lineeditor.bake_objects([one])


if __name__ == "__main__":
    unittest.main()
