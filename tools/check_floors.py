#!/usr/bin/env python3
"""Fails when a source includes a header of a folder above its own.

The game's folders stand on one another in one order (FLOORS, top first, also in the README's source tree
section): a file may include headers of its own folder and of the folders below it, never of one above.
src/cli stands on top and may include anything; src/platform is the bottom and includes only itself.
tests/ mirrors src/: tests/game/<folder> holds to <folder>'s floor, tests/platform to the platform's and
tests/cli to the top; tests/support (helpers for every test) and tests/fuzz may include anything, and any
test may include tests/support. Nothing in src/ includes anything from tests/.

  check_floors.py --root DIR   reads every #include "..." under DIR/src and DIR/tests and names each
                               upward arrow by file, line and the two folders
  check_floors.py --self-test  checks the checker on a tiny tree with known arrows, right and wrong
"""
import argparse
import pathlib
import re
import sys
import tempfile

# Top first. A folder may include itself and every folder after it in this list.
FLOORS = ("cli", "app", "editor", "gameplay", "ui", "world", "actors", "effects", "audio", "visuals", "levels",
          "data", "platform")
# Test folders that hold to no floor: shared helpers and the fuzz targets, which reach into every folder.
FREE_TEST_FOLDERS = ("support", "fuzz")
SUFFIXES = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def floor_of(relative):
    """The floor a path under the root stands on: a FLOORS name, "free", or None outside the floors."""
    parts = relative.parts
    if len(parts) < 3 or parts[0] not in ("src", "tests"):
        return None
    if parts[0] == "tests" and parts[1] in FREE_TEST_FOLDERS:
        return "free"
    if parts[1] == "game":
        return parts[2] if len(parts) >= 4 and parts[2] in FLOORS else None
    return parts[1] if parts[1] in ("cli", "platform") else None


def resolve(root, source, name):
    """Where `#include "name"` in source lands: beside the file first, then under src/ and tests/, as the
    build's include folders have it. None for a header that is not ours (nothing of that name in the tree)."""
    for base in (source.parent, root / "src", root / "tests"):
        target = (base / name).resolve()
        if target.is_file():
            try:
                return target.relative_to(root)
            except ValueError:
                return None
    return None


def arrows(root):
    """Every include that breaks the order, as (file, line, message), in file and line order."""
    root = root.resolve()
    found = []
    sources = []
    for top in ("src", "tests"):
        if (root / top).is_dir():
            sources += sorted(p for p in (root / top).rglob("*") if p.suffix in SUFFIXES and p.is_file())
    for source in sources:
        relative = source.relative_to(root)
        here = floor_of(relative)
        in_tests = relative.parts[0] == "tests"
        if here is None:
            found.append((relative, 0, "stands in no folder of the order; put it under one"))
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root, source, match.group(1))
            if target is None:
                continue
            there = floor_of(target)
            if not in_tests and target.parts[0] == "tests":
                found.append((relative, number, f"includes {match.group(1)}, a test file"))
            elif here == "free" or there == "free" or there is None or here == "cli":
                continue
            elif FLOORS.index(there) < FLOORS.index(here):
                found.append((relative, number, f"includes {match.group(1)}: {here} may not include {there}, "
                              f"which stands above it"))
    return found


FIXTURE = {
    "src/platform/core/node.h": "#pragma once\n",
    "src/platform/core/node.cpp": '#include "platform/core/node.h"\n#include <vector>\n#include "SDL.h"\n',
    "src/platform/core/bad.cpp": '#include "platform/core/node.h"\n#include "game/data/record.h"\n',
    "src/game/data/record.h": '#pragma once\n#include "platform/core/node.h"\n',
    "src/game/data/record.cpp": '#include "game/data/record.h"\n  #  include "game/levels/level.h"\n',
    "src/game/levels/level.h": '#pragma once\n#include "game/data/record.h"\n',
    "src/game/levels/level.cpp": '#include "level.h"\n// #include "game/app/shell.h"\n',
    "src/game/app/shell.h": '#pragma once\n#include "game/levels/level.h"\n#include "game/data/record.h"\n',
    "src/game/app/peek.cpp": '#include "support/helper.h"\n',
    "src/cli/main.cpp": '#include "game/app/shell.h"\n#include "platform/core/node.h"\n',
    "src/game/misc.cpp": '#include "game/data/record.h"\n',
    "tests/support/helper.h": '#pragma once\n#include "game/app/shell.h"\n',
    "tests/game/levels/level_test.cpp": '#include "support/helper.h"\n#include "fixture.h"\n'
                                        '#include "../../platform/core/probe.h"\n#include "game/data/record.h"\n',
    "tests/game/levels/fixture.h": '#pragma once\n#include "game/levels/level.h"\n',
    "tests/game/data/record_test.cpp": '#include "game/data/record.h"\n#include "game/levels/level.h"\n'
                                       '#include "../levels/fixture.h"\n',
    "tests/platform/core/probe.h": '#pragma once\n#include "platform/core/node.h"\n',
    "tests/platform/core/node_test.cpp": '#include "platform/core/probe.h"\n#include "game/app/shell.h"\n',
}
# The arrows the fixture holds, as (file, line); everything else in it is allowed.
FIXTURE_ARROWS = [
    ("src/game/app/peek.cpp", 1),
    ("src/game/data/record.cpp", 2),
    ("src/game/misc.cpp", 0),
    ("src/platform/core/bad.cpp", 2),
    ("tests/game/data/record_test.cpp", 2),
    ("tests/game/data/record_test.cpp", 3),
    ("tests/platform/core/node_test.cpp", 2),
]


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in FIXTURE.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        got = sorted((str(path), line) for path, line, _ in arrows(root))
        if got != sorted(FIXTURE_ARROWS):
            print(f"self-test: expected the arrows {sorted(FIXTURE_ARROWS)}, got {got}")
            return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if args.root is None:
        parser.error("--root DIR or --self-test")
    found = arrows(args.root)
    for path, line, message in found:
        print(f"{path}:{line}: {message}")
    if found:
        print("The folders stand in this order, top first: " + " > ".join(FLOORS))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
