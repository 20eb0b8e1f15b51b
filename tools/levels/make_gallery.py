#!/usr/bin/env python3
"""Writes assets/scenes/HazardGallery.json: a short flyable course showing every hazard family, left to right.

Not in the build list; open it with `kestrel --scene HazardGallery`. Each family is a section module in gallery/
(`LENGTH`, the x distance it needs, and `build(course, x0)`, which adds its hazards between x0 and x0 + LENGTH on the
course); sections are laid out in file-name order, so a new family is one new file there."""
import importlib
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import furniture as fu  # noqa: E402
from levelkit import Course  # noqa: E402

LEAD_IN = 16.0  # straight flight before the first section
LEAD_OUT = 20.0  # room for the end gate


def sections():
    here = pathlib.Path(__file__).parent / "gallery"
    for path in sorted(here.glob("*.py")):
        if path.name.startswith("_"):
            continue
        yield importlib.import_module(f"gallery.{path.stem}")


def main():
    mods = list(sections())
    x_end = LEAD_IN + sum(m.LENGTH for m in mods) + LEAD_OUT
    # A wide straight lane: every section shapes its own obstacles inside it.
    c = Course("HazardGallery", [(-14, 0, 9), (x_end, 0, 9)], x_end=x_end,
               fill=(0.05, 0.05, 0.08, 1), band=(0.16, 0.16, 0.22, 1), light=(0.8, 0.8, 0.9, 1))
    c.walls()
    c.cap(-14)
    x = LEAD_IN
    for m in mods:
        m.build(c, x)
        x += m.LENGTH
    c.end_gate(x_end - 10)
    from make_levels import SPAWN, assemble
    lines = [fu.line("Hazard gallery: every hazard of the game, one after another.")]
    assemble(c, (7, 20, 5), lines, dict(background="background_grid"))


if __name__ == "__main__":
    main()
