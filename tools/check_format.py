#!/usr/bin/env python3
"""Fails when a C++ source differs from what .clang-format makes of it.

  check_format.py --root DIR   checks src/, tests/, bench/ and web/ under DIR, naming each file that differs
  check_format.py --self-test  checks that a file with a wrong indent is caught and a formatted one passes
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

FOLDERS = ("src", "tests", "bench", "web")
SUFFIXES = (".cpp", ".h")


def differing(root, files):
    """Returns the files clang-format would change, run from root so it finds .clang-format."""
    bad = []
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        run = subprocess.run(["clang-format", "--dry-run", "--Werror", *map(str, batch)], cwd=root,
                             capture_output=True, text=True)
        if run.returncode != 0:
            for line in run.stderr.splitlines():
                if ": error:" in line:
                    name = line.split(":", 1)[0]
                    if name not in bad:
                        bad.append(name)
            if not bad:
                raise RuntimeError(run.stderr.strip() or "clang-format failed")
    return bad


def sources(root):
    found = []
    for folder in FOLDERS:
        base = root / folder
        if base.is_dir():
            found += sorted(p.relative_to(root) for p in base.rglob("*") if p.suffix in SUFFIXES and p.is_file())
    return found


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        shutil.copy(pathlib.Path(__file__).resolve().parent.parent / ".clang-format", root / ".clang-format")
        (root / "src").mkdir()
        (root / "src" / "good.cpp").write_text("int f() { return 1; }\n")
        (root / "src" / "bad.cpp").write_text("int f() {\n  return 1;\n}\n")
        bad = differing(root, sources(root))
        if bad != ["src/bad.cpp"]:
            print(f"self-test: expected only src/bad.cpp to differ, got {bad}")
            return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if shutil.which("clang-format") is None:
        print("clang-format is not installed (it is in debian-packages.txt)")
        return 1
    if args.self_test:
        return self_test()
    root = args.root.resolve()
    bad = differing(root, sources(root))
    for name in bad:
        print(f"{name}: differs from .clang-format (fix with: clang-format -i {name})")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
