#!/usr/bin/env python3
"""The include checker on small made-up trees: each wrong way is caught, a clean tree passes."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import check_layers  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp()
    src = os.path.join(root, "src")
    for path, text in files.items():
        full = os.path.join(src, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    for d in ("engine", "core", "app"):
        os.makedirs(os.path.join(src, d), exist_ok=True)
    return src


CLEAN = {
    "engine/a.hpp": '#include <vector>\n#include "engine/b.hpp"\n',
    "core/c.hpp": '#include "engine/a.hpp"\n',
    "level/l.cpp": '#include "core/c.hpp"\n#include "player/p.hpp"\n',
    "player/p.hpp": '#include "core/c.hpp"\n',
    "app/main.cpp": '#include "level/l.hpp"\n#include "player/p.hpp"\n',
}


class Layers(unittest.TestCase):
    def check(self, extra):
        return check_layers.problems(tree({**CLEAN, **extra}))

    def test_a_clean_tree_passes(self):
        self.assertEqual(check_layers.problems(tree(CLEAN)), [])

    def test_each_wrong_way_is_caught(self):
        cases = [
            ({"engine/x.cpp": '#include "level/l.hpp"\n'}, "engine/x.cpp:1: engine includes level/"),
            ({"core/y.cpp": '\n#include "player/p.hpp"\n'}, "core/y.cpp:2: core includes player/"),
            ({"menus/m.cpp": '#include "app/driver.hpp"\n'}, "menus/m.cpp:1: menus includes app/"),
            ({"player/q.cpp": '#include "level/l.hpp"\n'}, "cycle between game folders: level -> player -> level"),
            ({"player/q.cpp": '#include "menus/m.hpp"\n', "menus/m.cpp": '#include "level/l.hpp"\n'},
             "cycle between game folders: level -> player -> menus -> level"),
            ({"player/q.cpp": '  #  include "level/l.hpp"\n'}, "cycle between game folders: level -> player -> level"),
        ]
        for extra, want in cases:
            found = self.check(extra)
            self.assertTrue(any(want in p for p in found), f"{extra}: {found}")


if __name__ == "__main__":
    unittest.main()
