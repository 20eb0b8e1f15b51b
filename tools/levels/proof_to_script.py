#!/usr/bin/env python3
"""Turns a proof replay into a driver script that flies the same touches and takes screenshots along the way, so a
level can be looked at in play:
  tools/levels/proof_to_script.py 2 --every 240 --out /tmp/shots > /tmp/l2.txt
  ./build/kestrel --headless --data-dir /tmp/fresh --script /tmp/l2.txt
The driver's frames last a whole number of nanoseconds each while proofs use 1/fps rounded up, so a long flight can
drift apart from the proof by a hair; the pictures are for looking, the proof check is kestrel --check-levels."""
import argparse
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("level")
    ap.add_argument("--every", type=int, default=300, help="frames between screenshots")
    ap.add_argument("--at", type=int, nargs="*", default=[], help="extra frames to shoot")
    ap.add_argument("--out", default="/tmp")
    a = ap.parse_args()
    proof = json.load(open(os.path.join(HERE, "..", "..", "assets", "proofs", f"{a.level}.json")))
    cmds = [{"cmd": "prefs.clear"}]
    for k, v in proof.get("prefs", {}).items():
        cmds.append({"cmd": "prefs.set", "key": k, "int": v})
    cmds += [{"cmd": "load", "scene": "TitleScreen"}, {"cmd": "frames", "n": 3}, {"cmd": "load", "scene": a.level}]
    shots = set(range(a.every, proof["frames"], a.every)) | set(a.at)
    changes = {t[0]: t[1] for t in proof["touches"]}
    events = sorted(set(changes) | shots)
    frame = 0
    for f in events:
        if f > frame:
            cmds.append({"cmd": "frames", "n": f - frame})
            frame = f
        if f in changes:
            cmds.append({"cmd": "touch", "touches": [{"id": i, "x": x, "y": y} for i, x, y in changes[f]]})
        if f in shots:
            cmds.append({"cmd": "screenshot", "file": os.path.join(a.out, f"{a.level}_{f:05d}.png")})
    cmds.append({"cmd": "frames", "n": max(1, proof["frames"] - frame)})
    cmds.append({"cmd": "screenshot", "file": os.path.join(a.out, f"{a.level}_end.png")})
    for c in cmds:
        print(json.dumps(c))


if __name__ == "__main__":
    main()
