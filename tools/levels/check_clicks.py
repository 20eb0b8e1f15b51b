#!/usr/bin/env python3
"""Every button of every scene and template clicks: its first call plays a sound through a playsounds component
(PlaySound01..08 on the call's target), and that entry of the component's Sfx is an object whose sound source plays
the "click". Prints each button that does not and exits non-zero (ctest runs it).
usage: check_clicks.py [ASSETS_DIR]"""
import glob
import json
import os
import sys


def objects_by_path(roots, prefix=""):
    out = {}
    for o in roots:
        if not isinstance(o, dict):
            continue
        path = prefix + o.get("name", o.get("template", "?"))
        out[path] = o
        out.update(objects_by_path(o.get("children", []), path + "/"))
    return out


def comp(o, kind):
    return next((c for c in (o or {}).get("components", []) if c.get("type") == kind), None)


def check_file(path):
    doc = json.load(open(path))
    template = "object" in doc
    roots = [doc["object"]] if template else doc.get("objects", [])
    objs = objects_by_path(roots)
    root_name = roots[0].get("name") if template and roots else None

    def find(p, here):
        if p in (None, ""):
            return here
        if template:
            if p == ".":
                return objs.get(root_name)
            return objs.get(root_name + "/" + p)
        return objs.get(p)

    problems = []
    for p, o in objs.items():
        b = comp(o, "Button")
        if not b:
            continue
        calls = b.get("onClick", [])
        first = calls[0] if calls else {}
        method = str(first.get("method", ""))
        if not method.startswith("PlaySound") or len(method) != 11:
            problems.append(f"{path}: {p}: its first call is not a click ({method or 'no calls'})")
            continue
        target = find(first.get("target"), o)
        sounds = comp(target, "playsounds")
        if not sounds:
            problems.append(f"{path}: {p}: {first.get('target')} has no playsounds")
            continue
        k = int(method[-2:]) - 1
        sfx = sounds.get("Sfx", [])
        src = find(sfx[k], None) if k < len(sfx) else None
        source = comp(src, "AudioSource")
        if not source or source.get("clip") != "click":
            problems.append(f"{path}: {p}: {method} does not play a click")
    return problems


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    files = sorted(glob.glob(os.path.join(assets, "scenes", "*.json")) + glob.glob(os.path.join(assets, "templates", "*.json")))
    problems = []
    for f in files:
        problems += check_file(f)
    for p in problems:
        print(p)
    print(f"{len(files)} files checked, {len(problems)} buttons without a click")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
