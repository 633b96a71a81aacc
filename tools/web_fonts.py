#!/usr/bin/env python3
"""Cuts the game's fonts down to what the browser build can show, with HarfBuzz's hb-subset.

The kept characters are every character of the content (catalogs, levels, characters, houses) and of the
sources (texts built in code, such as the languages' own names), printable ASCII and Latin-1, and common
punctuation and symbols, and per face the whole blocks of its script that players may type (see FACES). The CJK collection is cut into its two faces the game uses (simplified Chinese
and Japanese), one file each. The fonts are looked for under /usr/share/fonts, or under $FONT_ROOT.

Usage: web_fonts.py OUT_DIR TEXT_DIR...
"""
import os
import subprocess
import sys

# Whole blocks a face keeps beyond the game's texts, for what players type (a title in the editor): the
# interface face's Latin, Greek and Cyrillic letters, and the whole Arabic, Devanagari and Bengali blocks.
# The CJK faces keep only the game's texts (a whole block would be megabytes); a character no kept face
# has is drawn as U+FFFD from the fallback face.
LATIN_GREEK_CYRILLIC = [(0x0100, 0x024F), (0x0300, 0x036F), (0x0370, 0x03FF), (0x0400, 0x052F),
                        (0x1E00, 0x1EFF), (0x2000, 0x206F), (0x20A0, 0x20CF)]
ARABIC = [(0x0600, 0x06FF), (0x0750, 0x077F), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]
DEVANAGARI = [(0x0900, 0x097F), (0xA8E0, 0xA8FF)]
BENGALI = [(0x0980, 0x09FF)]
# The fallback face keeps only the replacement character.
ONLY_REPLACEMENT = "\ufffd"

# (output name, source file name, face index inside the source, extra blocks or ONLY_REPLACEMENT)
FACES = [
    ("Inter-roman.var.ttf", "Inter-roman.var.ttf", 0, LATIN_GREEK_CYRILLIC),
    ("NotoSansArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", 0, ARABIC),
    ("NotoSansArabic-Bold.ttf", "NotoSansArabic-Bold.ttf", 0, ARABIC),
    ("NotoNastaliqUrdu-Regular.ttf", "NotoNastaliqUrdu-Regular.ttf", 0, ARABIC),
    ("NotoNastaliqUrdu-Bold.ttf", "NotoNastaliqUrdu-Bold.ttf", 0, ARABIC),
    ("NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Regular.ttf", 0, DEVANAGARI),
    ("NotoSansDevanagari-Bold.ttf", "NotoSansDevanagari-Bold.ttf", 0, DEVANAGARI),
    ("NotoSansBengali-Regular.ttf", "NotoSansBengali-Regular.ttf", 0, BENGALI),
    ("NotoSansBengali-Bold.ttf", "NotoSansBengali-Bold.ttf", 0, BENGALI),
    # The Noto Sans CJK collection holds JP, KR, SC, TC, HK in that order.
    ("NotoSansCJKjp-Regular.otf", "NotoSansCJK-Regular.ttc", 0, []),
    ("NotoSansCJKjp-Bold.otf", "NotoSansCJK-Bold.ttc", 0, []),
    ("NotoSansCJKsc-Regular.otf", "NotoSansCJK-Regular.ttc", 2, []),
    ("NotoSansCJKsc-Bold.otf", "NotoSansCJK-Bold.ttc", 2, []),
    ("NotoSans-Regular.ttf", "NotoSans-Regular.ttf", 0, ONLY_REPLACEMENT),
    ("NotoSans-Bold.ttf", "NotoSans-Bold.ttf", 0, ONLY_REPLACEMENT),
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
    common = characters(text_dirs)
    text_file = os.path.join(out_dir, ".characters.txt")
    missing = []
    for out_name, source_name, index, extra in FACES:
        source = find_font(roots, source_name)
        if source is None:
            missing.append(source_name)
            continue
        if extra == ONLY_REPLACEMENT:
            kept = ONLY_REPLACEMENT
        else:
            kept = common + "".join(chr(c) for first, last in extra for c in range(first, last + 1))
        with open(text_file, "w", encoding="utf-8") as f:
            f.write(kept)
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
