#!/usr/bin/env python3
"""Fails when an include goes the wrong way in src/:
  - the engine (src/engine) includes only itself: never game code, never the app;
  - core (src/core) includes only the engine: it is what every game folder may share;
  - no game folder includes the app (src/app), and no two game folders include each other, directly or round a
    longer cycle.
Reads quoted includes ("folder/file.hpp"); headers of the standard library and the dependencies are <...>.
  check_layers.py [SRC_DIR]        exit 0 when clean; otherwise prints every offending include and cycle."""
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"/]+)/[^"]+"', re.M)


def folder_includes(src):
    """{folder: {included folder: [(file, line), ...]}} for the top-level folders of src."""
    out = {}
    for folder in sorted(os.listdir(src)):
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue
        deps = out.setdefault(folder, {})
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".hpp", ".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if target == folder:
                        continue
                    line = text.count("\n", 0, m.start()) + 1
                    deps.setdefault(target, []).append((os.path.relpath(path, os.path.dirname(src)), line))
    return out


def cycles(graph):
    """Every elementary cycle's folders, found by a depth-first walk (the graph is small)."""
    found = set()
    result = []

    def walk(start, node, path):
        for nxt in sorted(graph.get(node, {})):
            if nxt == start:
                cyc = path[:]
                key = frozenset(cyc)
                if key not in found:
                    found.add(key)
                    result.append(cyc + [start])
            elif nxt not in path and nxt > start and nxt in graph:
                walk(start, nxt, path + [nxt])

    for s in sorted(graph):
        walk(s, s, [s])
    return result


def problems(src):
    deps = folder_includes(src)
    folders = set(deps)
    out = []

    def report(folder, target, why):
        for file, line in deps[folder][target]:
            out.append(f"{file}:{line}: {folder} includes {target}/: {why}")

    for target in sorted(deps.get("engine", {})):
        if target in folders:
            report("engine", target, "the engine never includes game code")
    for target in sorted(deps.get("core", {})):
        if target in folders and target != "engine":
            report("core", target, "core includes only the engine")
    game = {f: {t: v for t, v in d.items() if t in folders and t not in ("engine", "core")}
            for f, d in deps.items() if f not in ("engine", "core", "app")}
    for folder, d in sorted(game.items()):
        if "app" in d:
            report(folder, "app", "game code never includes the app")
        d.pop("app", None)
    for cyc in cycles(game):
        out.append("cycle between game folders: " + " -> ".join(cyc))
        for a, b in zip(cyc, cyc[1:]):
            file, line = game[a][b][0]
            out.append(f"  {file}:{line}: {a} includes {b}/")
    return out


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    src = os.path.normpath(src)
    found = problems(src)
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} include problem(s) in {src}")
        return 1
    print(f"includes of {src} go the right way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
