#!/usr/bin/env python3
"""Generated walls laid by kit_lvD.rect_wall, as the game builds them: a small fixture scene with a floor wall and a
ceiling wall (built upright and turned half a turn) is loaded headless, and every piece must stand where the edge
function says, reach it with its box (a killing piece's box reaches past its body, with its crown), and be red exactly
where the level asked. The turn mirrors the piece order, so a mistake there puts the red pieces on the wrong side.
Level 20's doors are checked against its lines the same way, from the written scene.
usage: test_kit_lvD.py KESTREL_BINARY"""
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE / "levels"))
import kit_lvD as kit  # noqa: E402
from levelkit import Course  # noqa: E402

ASSETS = HERE.parent.parent / "assets"
BIN = sys.argv.pop(1) if len(sys.argv) > 1 else str(HERE.parent.parent / "build" / "kestrel")


def hump(x):
    return 2.0 * max(0.0, 1 - abs(x - 5) / 3)


FLOOR_EDGE = lambda x: -4 + 0.5 + hump(x)  # noqa: E731
CEIL_EDGE = lambda x: 4 - 0.5 - hump(x + 2)  # noqa: E731 (off centre: mirrored wrongly, it would show)
FLOOR_RED = lambda x: x > 5  # noqa: E731
CEIL_RED = lambda x: FLOOR_EDGE(x) < 0 and x < 4  # noqa: E731


class RectWall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        c = Course("fixture", [(-5, 0, 8), (15, 0, 8)])
        kit.rect_wall(c, "Low", 0, 10, -1, FLOOR_EDGE, FLOOR_RED)
        kit.rect_wall(c, "High", 0, 10, +1, CEIL_EDGE, CEIL_RED)
        cls.tmp = pathlib.Path(tempfile.mkdtemp(prefix="kit_lvD_"))
        (cls.tmp / "scenes").mkdir()
        shutil.copytree(ASSETS / "templates", cls.tmp / "templates")
        (cls.tmp / "scenes" / "build.json").write_text(json.dumps({"scenes": ["fixture"]}))
        (cls.tmp / "scenes" / "fixture.json").write_text(json.dumps({"format": 1, "objects": c.objects}))
        cls.pieces = {name: cls.read(name + "Pieces") for name in ("Low", "High")}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def ask(cls, lines):
        out = subprocess.run([BIN, "--headless", "--quiet", "--assets", str(cls.tmp), "--data-dir",
                              str(cls.tmp / "data"), "--scene", "fixture", "--script", "-"],
                             input="\n".join(json.dumps(x) for x in lines) + "\n", capture_output=True, text=True,
                             timeout=60)
        answers = [json.loads(a) for a in out.stdout.splitlines() if a.strip()]
        assert len(answers) == len(lines), out.stdout + out.stderr
        return answers

    @classmethod
    def read(cls, parent):
        # Two frames: the builders run in their first frame.
        kids = cls.ask([{"cmd": "frames", "n": 2}, {"cmd": "object", "object": parent}])[1]["children"]
        answers = cls.ask([{"cmd": "frames", "n": 2}] + [{"cmd": "object", "object": k} for k in kids])[1:]
        return [(a["name"], a["position"], a["scale"], a["rotation"]) for a in answers]

    def check(self, pieces, edge, red, side):
        self.assertEqual(len(pieces), 10)
        xs = sorted(p[1][0] for p in pieces)
        for k, x in enumerate(xs):  # one piece a unit wide, centred in each unit of the wall
            self.assertAlmostEqual(x, k + 0.5, places=3)
        for name, (x, y, _), (_, h, _), turn in pieces:
            deadly = name == "squarekilling"
            self.assertEqual(deadly, bool(red(x)), f"piece at x={x} of the {'ceiling' if side > 0 else 'floor'}")
            reach = 0.6 if deadly else 0.5  # the killing piece's box holds its crown
            tip = y - reach * h if side > 0 else y + reach * h
            self.assertAlmostEqual(tip, edge(x), places=2, msg=f"x={x}")
            self.assertAlmostEqual(math.cos(math.radians(turn)), -1.0 if side > 0 else 1.0, places=3)

    def test_floor_wall(self):
        self.check(self.pieces["Low"], FLOOR_EDGE, FLOOR_RED, -1)

    def test_ceiling_wall_is_mirrored_back(self):
        self.check(self.pieces["High"], CEIL_EDGE, CEIL_RED, +1)

    def test_red_runs_are_open_ranges(self):
        self.assertEqual(kit._runs([False, True, True, False, True]),
                         [{"start": 0, "finish": 3}, {"start": 3, "finish": 5}])
        self.assertEqual(kit._runs([True]), [{"start": -1, "finish": 1}])
        self.assertEqual(kit._runs([False, False]), [])


class Level20Doors(unittest.TestCase):
    """Level 20 as written: at each fork, once the zone tied to a line has worked the doors, the one lane left open is
    the lane that line names, and the zone sits after the talk zone that shows the line and before the doors."""

    def test_each_line_opens_the_lane_it_names(self):
        scene = json.loads((ASSETS / "scenes" / "20.json").read_text())
        objs = {o["name"]: o for o in scene["objects"] if "name" in o}
        lines = objs["master"]["overrides"]["."]["lvMaster"]["texts"]
        talks = sorted(o["position"][0] for o in scene["objects"]
                       if any(c["type"] == "triggertext" for c in o.get("components", [])))
        waiting = [k for k, ln in enumerate(lines) if ln.get("t")]  # released by the talk zones, in order
        switches = [o for o in scene["objects"] if any(c["type"] == "onTriggerActivate" for c in o.get("components", []))]
        self.assertEqual(len(switches), 3)
        for z in switches:
            fork = z["name"][:5]
            zone = next(c for c in z["components"] if c["type"] == "onTriggerActivate")
            line = zone["condition"]
            self.assertIn(line, waiting, z["name"])
            talk_x = talks[waiting.index(line)]
            islands = sorted(o["position"][1] for n, o in objs.items() if n.startswith(fork + "Island")
                             and not n.endswith("Nose"))
            groups = [o for n, o in objs.items() if n.startswith(fork) and "children" in o and "Island" not in n]
            active = {g["name"]: g.get("active", True) for g in groups}
            if "objactive" in zone:
                active[zone["objactive"]] = True
            if "objdesactive" in zone:
                active[zone["objdesactive"]] = False
            shut = {sum(1 for i in islands if i < d["position"][1]) for g in groups if active[g["name"]]
                    for d in g["children"]}
            lanes = len(islands) + 1
            open_lanes = [k for k in range(lanes) if k not in shut]
            text = lines[line]["text"]
            named = 0 if "LOW" in text else lanes - 1 if "HIGH" in text else 1 if "MIDDLE" in text else None
            self.assertEqual(open_lanes, [named], f"{z['name']}: {text}")
            door_x = min(d["position"][0] for g in groups for d in g["children"])
            self.assertLess(talk_x, z["position"][0])
            self.assertLess(z["position"][0] + 10, door_x, "the doors move in plain view, well ahead")


if __name__ == "__main__":
    unittest.main()
