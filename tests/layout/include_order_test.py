"""The include order check on small trees of its own: what it lets pass and what it stops."""

import importlib.util
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing left in the checkout
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..")
SPEC = importlib.util.spec_from_file_location(
    "check_include_order", os.path.join(ROOT, "scripts", "check-include-order.py"))
check_include_order = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check_include_order)

PAGE = """# How it is put together

## The game's folders

| tier | folders | what they hold |
|---|---|---|
| 1 | `low/` | the ground |
| 2 | `mid/`, `side/` | the middle |
| 3 | `top/` | the roof |

| file | includes | why it runs back up |
|---|---|---|
{listed}
## Next section
"""


class Tree:
    """A checkout with a CMakeLists.txt naming the game folders, the page and some sources."""

    def __init__(self, files, listed=""):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.write("CMakeLists.txt", "korvex_sources(GAME_SOURCES low mid side\n  top)\n")
        self.write("docs/architecture.md", PAGE.format(listed=listed))
        for path, text in files.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def faults(self):
        return check_include_order.check(self.root)

    def close(self):
        self.dir.cleanup()


class IncludeOrderTest(unittest.TestCase):
    def run_tree(self, files, listed=""):
        tree = Tree(files, listed)
        self.addCleanup(tree.close)
        return tree.faults()

    def test_includes_down_the_tiers_and_within_a_folder_pass(self):
        self.assertEqual(self.run_tree({
            "src/top/Roof.cpp": '#include "mid/Wall.h"\n#include "low/Floor.h"\n'
                                '#include "top/Roof.h"\n#include "core/Thing.h"\n'
                                '#include <vector>\n',
            "src/mid/Wall.h": '#include "low/Floor.h"\n',
            "src/low/Floor.h": "",
        }), [])

    def test_an_include_up_or_across_a_tier_is_stopped_with_its_line(self):
        cases = [
            ("src/low/Floor.cpp", '#include "top/Roof.h"\n',
             "src/low/Floor.cpp:1: includes top/Roof.h"),
            ("src/mid/Wall.cpp", '// a wall\n  #  include "side/Door.h"\n',
             "src/mid/Wall.cpp:2: includes side/Door.h"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                faults = self.run_tree({path: text})
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(expected), faults[0])

    def test_a_listed_include_passes_and_a_listed_one_the_code_lost_is_a_fault(self):
        listed = ("| `src/low/Floor.cpp` | `top/Roof.h` | the floor asks the roof |\n"
                  "| `src/low/Gone.cpp` | `top/Roof.h` | no longer true |\n")
        faults = self.run_tree({"src/low/Floor.cpp": '#include "top/Roof.h"\n'}, listed)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/low/Gone.cpp -> top/Roof.h", faults[0])

    def test_a_game_folder_without_a_tier_is_a_fault(self):
        tree = Tree({"src/low/Floor.h": ""})
        self.addCleanup(tree.close)
        tree.write("CMakeLists.txt", "korvex_sources(GAME_SOURCES low mid side top cellar)\n")
        self.assertEqual(tree.faults(),
                         ["src/cellar/: a game folder without a tier in docs/architecture.md"])

    def test_a_page_without_the_section_is_refused(self):
        tree = Tree({})
        self.addCleanup(tree.close)
        tree.write("docs/architecture.md", "# Nothing here\n")
        with self.assertRaises(ValueError):
            tree.faults()


if __name__ == "__main__":
    unittest.main()
