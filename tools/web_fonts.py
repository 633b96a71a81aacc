#!/usr/bin/env python3
"""Cuts the game's fonts down to what the browser build can show, with HarfBuzz's hb-subset.

The kept characters are every character of the content (catalogs, levels, characters, houses) and of the
sources (texts built in code, such as the languages' own names), printable ASCII and Latin-1, and common
punctuation and symbols. The CJK collection is cut into its two faces the game uses (simplified Chinese
and Japanese), one file each. The fonts are looked for under /usr/share/fonts, or under $FONT_ROOT.

Usage: web_fonts.py OUT_DIR TEXT_DIR...
"""
import os
import subprocess
import sys

# (output name, source file name, face index inside the source)
FACES = [
    ("Inter-roman.var.ttf", "Inter-roman.var.ttf", 0),
    ("NotoSansArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", 0),
    ("NotoSansArabic-Bold.ttf", "NotoSansArabic-Bold.ttf", 0),
    ("NotoNastaliqUrdu-Regular.ttf", "NotoNastaliqUrdu-Regular.ttf", 0),
    ("NotoNastaliqUrdu-Bold.ttf", "NotoNastaliqUrdu-Bold.ttf", 0),
    ("NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Regular.ttf", 0),
    ("NotoSansDevanagari-Bold.ttf", "NotoSansDevanagari-Bold.ttf", 0),
    ("NotoSansBengali-Regular.ttf", "NotoSansBengali-Regular.ttf", 0),
    ("NotoSansBengali-Bold.ttf", "NotoSansBengali-Bold.ttf", 0),
    # The Noto Sans CJK collection holds JP, KR, SC, TC, HK in that order.
    ("NotoSansCJKjp-Regular.otf", "NotoSansCJK-Regular.ttc", 0),
    ("NotoSansCJKjp-Bold.otf", "NotoSansCJK-Bold.ttc", 0),
    ("NotoSansCJKsc-Regular.otf", "NotoSansCJK-Regular.ttc", 2),
    ("NotoSansCJKsc-Bold.otf", "NotoSansCJK-Bold.ttc", 2),
]

TEXT_SUFFIXES = (".po", ".json", ".txt", ".cpp", ".h")
# The largest content file read for its characters; anything bigger is not text the game shows.
MAX_TEXT_BYTES = 8 * 1024 * 1024


def characters(text_dirs):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0xA0, 0x180))
    # Punctuation, arrows and symbols that texts built in code use; the isolates keep RTL counts in order.
    chars.update("–—‘’‚“”„…•·«»‹›№×÷−±≤≥→←↑↓↺★☆✓✔✕✖♪♫⏸▶◀■□●○€₽\u2066\u2067\u2068\u2069\u200e\u200f\u200c\u200d\u00a0")
    for folder, _, files in (entry for d in text_dirs for entry in os.walk(d)):
        for name in files:
            if not name.endswith(TEXT_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            if os.path.getsize(path) > MAX_TEXT_BYTES:
                continue
            with open(path, encoding="utf-8", errors="ignore") as f:
                chars.update(c for c in f.read() if c >= " ")
    return "".join(sorted(chars))


def find_font(roots, name):
    for root in roots:
        for folder, _, files in os.walk(root):
            if name in files:
                return os.path.join(folder, name)
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir, text_dirs = sys.argv[1], sys.argv[2:]
    roots = [os.environ.get("FONT_ROOT") or "/usr/share/fonts"]
    os.makedirs(out_dir, exist_ok=True)
    text_file = os.path.join(out_dir, ".characters.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(characters(text_dirs))
    missing = []
    for out_name, source_name, index in FACES:
        source = find_font(roots, source_name)
        if source is None:
            missing.append(source_name)
            continue
        out = os.path.join(out_dir, out_name)
        subprocess.run(["hb-subset", source, f"--face-index={index}", f"--text-file={text_file}",
                        "--layout-features=*", "--name-IDs=*", "--desubroutinize" if out_name.endswith(".otf") else "--no-hinting",
                        f"--output-file={out}"], check=True)
    os.remove(text_file)
    if missing:
        print("web_fonts: missing font files: " + ", ".join(sorted(set(missing))), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
