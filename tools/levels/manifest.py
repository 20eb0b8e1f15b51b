"""The level catalogue as the game reads it (assets/levels.json, core/level_catalogue.hpp): per level its scene,
objective pairs, gate and the last-level flag. The level tools take the number of levels and the gates from here."""
import json
import os

PATH = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "levels.json"))


def load(path=PATH):
    with open(path) as f:
        return json.load(f)


def levels(path=PATH):
    """[{"number": n, "scene": ..., "objectives": [[kind, value], ...] or None, "gate": g, "last": bool}], from 1."""
    out = []
    for i, e in enumerate(load(path)["levels"]):
        out.append({"number": i + 1, "scene": e["scene"], "objectives": e.get("objectives"),
                    "gate": e.get("gate", 0), "last": e.get("last", False)})
    return out


def count(path=PATH):
    return len(load(path)["levels"])


def gates(path=PATH):
    """{level number: achieved objectives needed before it} for the gated levels."""
    return {l["number"]: l["gate"] for l in levels(path) if l["gate"] > 0}


def level_number(scene):
    """The integer value of a level's scene name; 0 when it is not a whole number (as levelNumberOf in C++)."""
    return int(scene) if scene.isdigit() else 0
