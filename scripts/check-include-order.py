#!/usr/bin/env python3
"""Checks that the game's folders include one another in the order docs/architecture.md gives.

The section "The game's folders" of docs/architecture.md holds two tables: the tiers (a folder may
include the folders of lower tiers only) and the includes that run back up, each with its reason.
Every `#include "folder/..."` of a file under src/<game folder>/ must go to a lower tier or be
listed; a listed include that the code no longer has must leave the list too, so the page stays
true. Exit code 0 when all holds, 1 with one line per fault otherwise, 2 when the page cannot be
read.

    check-include-order.py [ROOT]      (ROOT: the checkout, by default the script's parent)
"""

import os
import re
import sys

SECTION = "## The game's folders"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CODE = re.compile(r"`([^`]+)`")
SOURCE_SUFFIXES = (".cpp", ".h")


def read_tables(doc_path):
    """The tiers {folder: tier} and the listed back includes {(file, header): reason}."""
    with open(doc_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index(SECTION)
    except ValueError:
        raise ValueError(f'{doc_path}: no section "{SECTION}"')
    tables, rows = [], None
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("|"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if rows is None:
                rows = []  # the header row
            elif not all(set(c) <= set("-: ") for c in cells):
                rows.append(cells)
        elif rows is not None:
            tables.append(rows)
            rows = None
    if rows is not None:
        tables.append(rows)
    if len(tables) < 2:
        raise ValueError(f"{doc_path}: the section needs the tiers' table and the back includes'")

    tiers = {}
    for cells in tables[0]:
        if not cells[0].isdigit():
            raise ValueError(f"{doc_path}: a tier is a number, not {cells[0]!r}")
        for folder in CODE.findall(cells[1]):
            tiers[folder.rstrip("/")] = int(cells[0])
    listed = {}
    for cells in tables[1]:
        names = [CODE.findall(c) for c in cells[:2]]
        if len(cells) < 3 or len(names[0]) != 1 or len(names[1]) != 1 or not cells[2]:
            raise ValueError(f"{doc_path}: a back include is `file` | `header` | reason: {cells}")
        listed[(names[0][0], names[1][0])] = cells[2]
    return tiers, listed


def game_sources(root, tiers):
    for folder in sorted(tiers):
        base = os.path.join(root, "src", folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(dirpath, name)
                    yield folder, os.path.relpath(path, root).replace(os.sep, "/")


def check(root):
    """The faults, one line each."""
    doc = os.path.join(root, "docs", "architecture.md")
    tiers, listed = read_tables(doc)
    faults = []
    game = set()
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        cmake = f.read()
    found = re.search(r"korvex_sources\(GAME_SOURCES([^)]*)\)", cmake)
    if found:
        game = set(found.group(1).split())
    for folder in sorted(game - set(tiers)):
        faults.append(f"src/{folder}/: a game folder without a tier in docs/architecture.md")
    seen = set()
    for folder, path in game_sources(root, tiers):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                target = header.split("/")[0]
                if target not in tiers or target == folder:
                    continue
                if tiers[target] < tiers[folder]:
                    continue
                if (path, header) in listed:
                    seen.add((path, header))
                    continue
                faults.append(
                    f"{path}:{number}: includes {header}: {folder}/ (tier {tiers[folder]}) may "
                    f"not include {target}/ (tier {tiers[target]}); move what is shared to the "
                    f"lowest folder that uses it, or list the include with its reason in "
                    f"docs/architecture.md")
    for path, header in sorted(set(listed) - seen):
        faults.append(f"docs/architecture.md: {path} -> {header} is listed as running back up, "
                      f"but the code has no such include: take it off the list")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        faults = check(root)
    except (OSError, ValueError) as e:
        print(f"check-include-order: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
