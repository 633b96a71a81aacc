#!/usr/bin/env python3
"""Checks that every user-visible text of the game has a translation in each catalog.

User-visible texts are found in two places:
  * the code under src/: every tr("...") or tr_noop("...") call with a string literal (adjacent literals
    are joined), and every counted text tr_n("singular", "plural", count);
  * the content under content/: in every JSON file, the string values (or lists of strings) of the keys
    listed in tools/translatable_keys.txt.

Each text must have a usable entry (not fuzzy, not empty) in content/translations/<locale>.po for every
locale in LOCALES, and the translation must keep the text's printf placeholders (%d, %s, %1$s, ...).
A counted text needs a plural entry (msgid_plural) in each of those catalogs and in the source language's
own catalog (SOURCE_LOCALE), with every form that the catalog's Plural-Forms rule names, none of them
empty, each keeping the placeholders.

    tools/check_translations.py [--root DIR]   check the tree (default: the repository of this script)
    tools/check_translations.py --list         print the texts found, one per line, with where they are
    tools/check_translations.py --self-test    check the checker on small made-up trees
"""

import argparse
import json
import os
import re
import sys
import tempfile

LOCALES = ["en", "zh_CN", "hi", "es", "fr", "ar", "pt", "bn", "ur", "id", "de", "ja"]
SOURCE_LOCALE = "ru"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
MAX_CATALOG_BYTES = 4 << 20

TR_CALL = re.compile(r'(?<![A-Za-z0-9_])(?:tr|tr_noop)\s*\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\)')
TR_N_CALL = re.compile(r'(?<![A-Za-z0-9_])tr_n\s*\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+),\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+),')
NPLURALS = re.compile(r"(?:^|\n)Plural-Forms:\s*nplurals\s*=\s*(\d+)\s*;")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PLACEHOLDER = re.compile(r"%(?:(\d+)\$)?[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?([diouxXeEfFgGcsp%])")

SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
                  '"': '"', "'": "'", "?": "?", "\\": "\\"}


class CheckError(Exception):
    pass


def unescape(body, where):
    """Decodes the inside of a C (or PO) string literal into text."""
    out = bytearray()
    i = 0
    raw = body.encode("utf-8")
    while i < len(raw):
        c = raw[i:i + 1]
        if c != b"\\":
            out += c
            i += 1
            continue
        if i + 1 >= len(raw):
            raise CheckError(f"{where}: string ends in a backslash")
        e = chr(raw[i + 1])
        i += 2
        if e in SIMPLE_ESCAPES:
            out += SIMPLE_ESCAPES[e].encode()
        elif e == "x":
            m = re.match(rb"[0-9a-fA-F]{1,2}", raw[i:])
            if not m:
                raise CheckError(f"{where}: \\x without hex digits")
            out.append(int(m.group(0), 16))
            i += len(m.group(0))
        elif e in "01234567":
            m = re.match(rb"[0-7]{0,2}", raw[i:])
            out.append(int(e + m.group(0).decode(), 8) & 0xFF)
            i += len(m.group(0))
        else:
            raise CheckError(f"{where}: unknown escape \\{e}")
    try:
        return out.decode("utf-8")
    except UnicodeDecodeError:
        raise CheckError(f"{where}: text is not UTF-8")


def source_files(root):
    """Yields (path, code) for every source file under root/src."""
    src = os.path.join(root, "src")
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                yield path, f.read()


def source_texts(root):
    """Yields (text, where) for every tr("...") literal under root/src."""
    for path, code in source_files(root):
        for m in TR_CALL.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            where = f"{os.path.relpath(path, root)}:{line}"
            text = "".join(unescape(p, where) for p in LITERAL.findall(m.group(1)))
            yield text, where


def counted_texts(root):
    """Yields ((singular, plural), where) for every tr_n("...", "...", n) under root/src."""
    for path, code in source_files(root):
        for m in TR_N_CALL.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            where = f"{os.path.relpath(path, root)}:{line}"
            forms = tuple("".join(unescape(p, where) for p in LITERAL.findall(m.group(g))) for g in (1, 2))
            yield forms, where


def translatable_keys(root):
    path = os.path.join(root, "tools", "translatable_keys.txt")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def content_texts(root):
    """Yields (text, where) for the user-visible fields of the JSON files under root/content."""
    keys = translatable_keys(root)
    content = os.path.join(root, "content")

    def walk(value, where, key=None):
        if isinstance(value, dict):
            for k, v in value.items():
                yield from walk(v, f"{where}/{k}", k)
        elif isinstance(value, list):
            for i, v in enumerate(value):
                yield from walk(v, f"{where}[{i}]", key)
        elif isinstance(value, str) and key in keys and value != "":
            yield value, where

    for folder, dirs, files in os.walk(content):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            try:
                with open(path, encoding="utf-8") as f:
                    document = json.load(f)
            except (ValueError, UnicodeDecodeError) as e:
                raise CheckError(f"{rel}: not readable JSON: {e}")
            yield from walk(document, rel)


def parse_po(path):
    """The usable entries of a PO catalog: {msgid: msgstr}. Fuzzy, empty and obsolete entries are left
    out; a plural entry answers with its first form; entries with a context are keyed 'ctxt\\x04id'."""
    return read_catalog(path)["entries"]


def read_catalog(path):
    """A PO catalog read whole: "entries" as parse_po gives them, "plurals" {msgid: (msgid_plural,
    {index: form}, fuzzy)} for the context-free plural entries, and "nplurals" from the header (None
    when the header names no Plural-Forms)."""
    if os.path.getsize(path) > MAX_CATALOG_BYTES:
        raise CheckError(f"{path}: larger than {MAX_CATALOG_BYTES} bytes")
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise CheckError(f"{path}: not UTF-8")
    if text.startswith("\ufeff"):
        text = text[1:]
    entries = {}
    entry = None
    target = None

    def finish(line_no):
        nonlocal entry, target
        if entry is not None and "id" in entry:
            if "strs" not in entry:
                raise CheckError(f"{path}:{line_no}: entry without msgstr")
            key = entry["id"] if "ctxt" not in entry else entry["ctxt"] + "\x04" + entry["id"]
            if key == "" and "ctxt" not in entry:
                m = NPLURALS.search(entry["strs"].get(0, ""))
                header["nplurals"] = int(m.group(1)) if m else None
            else:
                if "plural" in entry and "ctxt" not in entry:
                    plurals[key] = (entry["plural"], entry["strs"], bool(entry.get("fuzzy")))
                if key in entries or key in duplicates_seen:
                    raise CheckError(f"{path}:{line_no}: duplicate entry for \"{entry['id']}\"")
                duplicates_seen.add(key)
                first = entry["strs"].get(0, "")
                if not entry.get("fuzzy") and first:
                    entries[key] = first
        entry = None
        target = None

    duplicates_seen = set()
    plurals = {}
    header = {"nplurals": None}
    lines = text.split("\n")
    for no, raw in enumerate(lines, 1):
        line = raw.strip()
        where = f"{path}:{no}"
        if not line:
            finish(no)
            continue
        if line.startswith("#~"):
            continue
        if line.startswith("#"):
            if entry is not None and "strs" in entry:
                finish(no)
            if line.startswith("#,"):
                entry = entry or {}
                if "fuzzy" in [f.strip() for f in line[2:].split(",")]:
                    entry["fuzzy"] = True
            continue
        m = re.fullmatch(r'([A-Za-z_]+(?:\[\d+\])?)?\s*"((?:[^"\\]|\\.)*)"', line)
        if not m:
            raise CheckError(f"{where}: cannot read line")
        keyword, value = m.group(1), unescape(m.group(2), where)
        if keyword is None:
            if target is None:
                raise CheckError(f"{where}: string outside an entry")
            container, slot = target
            container[slot] += value
            continue
        if keyword in ("msgctxt", "msgid") and entry is not None and "strs" in entry:
            finish(no)
        entry = entry if entry is not None else {}
        if keyword == "msgctxt":
            if "ctxt" in entry or "id" in entry:
                raise CheckError(f"{where}: misplaced msgctxt")
            entry["ctxt"] = value
            target = (entry, "ctxt")
        elif keyword == "msgid":
            if "id" in entry:
                raise CheckError(f"{where}: second msgid in one entry")
            entry["id"] = value
            target = (entry, "id")
        elif keyword == "msgid_plural":
            if "id" not in entry or "strs" in entry:
                raise CheckError(f"{where}: misplaced msgid_plural")
            entry["plural"] = value
            target = (entry, "plural")
        elif keyword.startswith("msgstr"):
            if "id" not in entry:
                raise CheckError(f"{where}: msgstr without msgid")
            index = int(keyword[7:-1]) if keyword != "msgstr" else 0
            if (keyword != "msgstr") != ("plural" in entry):
                raise CheckError(f"{where}: msgstr form does not match the entry")
            strs = entry.setdefault("strs", {})
            if index in strs:
                raise CheckError(f"{where}: repeated {keyword}")
            strs[index] = value
            target = (strs, index)
        else:
            raise CheckError(f"{where}: unknown keyword {keyword}")
    finish(len(lines))
    return {"entries": entries, "plurals": plurals, "nplurals": header["nplurals"]}


def placeholders(text):
    return sorted(m.group(0) for m in PLACEHOLDER.finditer(text) if m.group(2) != "%")


def collect_texts(root):
    texts = {}
    for text, where in list(source_texts(root)) + list(content_texts(root)):
        texts.setdefault(text, []).append(where)
    return texts


def collect_counted_texts(root):
    texts = {}
    for forms, where in counted_texts(root):
        texts.setdefault(forms, []).append(where)
    return texts


def check_counted(locale, catalog, counted):
    """The problems of one catalog's plural entries for the counted texts of the code."""
    problems = []
    nplurals = catalog["nplurals"]
    if counted and nplurals is None:
        return [f"{locale}.po names no Plural-Forms in its header"]
    for (singular, plural), wheres in counted.items():
        shown = singular.replace("\n", "\\n")
        found = catalog["plurals"].get(singular)
        if found is None or found[2]:
            problems.append(f"{locale}.po has no plural entry for \"{shown}\" ({wheres[0]})")
            continue
        their_plural, forms, _ = found
        if their_plural != plural:
            problems.append(f"{locale}.po: the plural entry for \"{shown}\" has msgid_plural \"{their_plural}\", "
                            f"the code \"{plural}\" ({wheres[0]})")
        missing = [i for i in range(nplurals) if not forms.get(i)]
        if missing or len(forms) != nplurals:
            problems.append(f"{locale}.po: the plural entry for \"{shown}\" needs forms 0 to {nplurals - 1}, "
                            f"has {sorted(i for i, f in forms.items() if f)}")
        for i, form in sorted(forms.items()):
            if form and placeholders(form) != placeholders(singular):
                problems.append(f"{locale}.po: form {i} of \"{shown}\" changes its placeholders "
                                f"{placeholders(singular)} to {placeholders(form)}")
    return problems


def check(root, out=sys.stdout):
    """Returns the list of problems found in the tree at root (empty when all is well)."""
    problems = []
    try:
        texts = collect_texts(root)
        counted = collect_counted_texts(root)
    except CheckError as e:
        return [str(e)]
    catalogs_dir = os.path.join(root, "content", "translations")
    # The source language's catalog holds only the forms of counted texts, and only they need it.
    for locale in LOCALES + ([SOURCE_LOCALE] if counted else []):
        path = os.path.join(catalogs_dir, locale + ".po")
        if not os.path.exists(path):
            problems.append(f"missing catalog {os.path.relpath(path, root)}")
            continue
        try:
            catalog = read_catalog(path)
        except CheckError as e:
            problems.append(str(e))
            continue
        entries = catalog["entries"]
        problems += check_counted(locale, catalog, counted)
        if locale == SOURCE_LOCALE:
            continue
        for text, wheres in texts.items():
            shown = text.replace("\n", "\\n")
            if text not in entries:
                problems.append(f"{locale}.po has no translation of \"{shown}\" ({wheres[0]})")
            elif placeholders(entries[text]) != placeholders(text):
                problems.append(f"{locale}.po: the translation of \"{shown}\" changes its placeholders "
                                f"{placeholders(text)} to {placeholders(entries[text])}")
    return problems


def self_test():
    """Runs the checker on small trees where the answer is known."""
    failures = []

    def tree(files):
        d = tempfile.mkdtemp(prefix="khv_tr_check_")
        for rel, content in files.items():
            path = os.path.join(d, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(content)
        return d

    def po(entries, header=True):
        parts = ['msgid ""\nmsgstr "Language: xx\\n"\n'] if header else []
        parts += entries
        return "\n".join(parts) + "\n"

    def catalogs(entries, **overrides):
        files = {f"content/translations/{loc}.po": po(entries) for loc in LOCALES}
        for loc, text in overrides.items():
            files[f"content/translations/{loc}.po"] = text
        return files

    code = 'auto a = tr("Привет");\nauto b = tr("Две\\nстроки");\nauto c = tr("Сч" "ёт: %d");\n'
    good = ['msgid "Привет"\nmsgstr "Hi"\n', 'msgid "Две\\n"\n"строки"\nmsgstr ""\n"Two\\n"\n"lines"\n',
            'msgid "Счёт: %d"\nmsgstr "Score: %d"\n']
    cases = [
        ("complete catalogs pass", {"src/a.cpp": code, **catalogs(good)}, None),
        ("a text without an entry fails", {"src/a.cpp": code + 'tr("Новое");\n', **catalogs(good)},
         'has no translation of "Новое"'),
        ("one catalog lacking a text fails", {"src/a.cpp": code,
         **catalogs(good, de=po(good[:2]))}, 'de.po has no translation of "Счёт: %d"'),
        ("a fuzzy entry does not count", {"src/a.cpp": 'tr("Привет");',
         **catalogs(good, ja=po(['#, fuzzy\nmsgid "Привет"\nmsgstr "Hi"\n']))}, 'ja.po has no translation'),
        ("an empty translation does not count", {"src/a.cpp": 'tr("Привет");',
         **catalogs(good, fr=po(['msgid "Привет"\nmsgstr ""\n']))}, 'fr.po has no translation'),
        ("a lost placeholder fails", {"src/a.cpp": 'tr("Счёт: %d");',
         **catalogs(good, es=po(['msgid "Счёт: %d"\nmsgstr "Puntos"\n']))}, 'changes its placeholders'),
        ("a missing catalog fails", {"src/a.cpp": 'tr("Привет");',
         **{k: v for k, v in catalogs(good).items() if not k.endswith("/bn.po")}}, "missing catalog"),
        ("a broken catalog fails", {"src/a.cpp": 'tr("Привет");',
         **catalogs(good, ar=po(['msgid "Привет\nmsgstr "x"\n']))}, "ar.po:"),
        ("a duplicate entry fails", {"src/a.cpp": 'tr("Привет");',
         **catalogs(good, hi=po(good + ['msgid "Привет"\nmsgstr "Again"\n']))}, "duplicate entry"),
        ("plural and context entries are read", {"src/a.cpp": 'tr("Привет");',
         **catalogs(['msgctxt "menu"\nmsgid "Привет"\nmsgstr "Menu hi"\n',
                     'msgid "кот"\nmsgid_plural "кота"\nmsgstr[0] "cat"\nmsgstr[1] "cats"\n',
                     'msgid "Привет"\nmsgstr "Hi"\n', '#~ msgid "Старое"\n#~ msgstr "Old"\n'])}, None),
        ("a context entry does not answer a plain text", {"src/a.cpp": 'tr("Привет");',
         **catalogs(['msgctxt "menu"\nmsgid "Привет"\nmsgstr "Menu hi"\n'])}, "has no translation"),
        ("texts marked without a lookup are checked too", {"src/a.cpp": 'auto x = tr_noop("Метка");',
         **catalogs(good)}, 'has no translation of "Метка"'),
        ("identifiers ending in tr are not calls", {"src/a.cpp": 'str("x"); attr("y"); x.tr("Привет");',
         **catalogs(good)}, None),
        ("content fields listed as user-visible are checked",
         {"tools/translatable_keys.txt": "# keys\ndisplay_name\n",
          "content/characters/cat.json": json.dumps({"id": "classic", "display_name": "Рыжик"}),
          **catalogs(good)}, 'has no translation of "Рыжик" (content/characters/cat.json/display_name)'),
        ("content fields not listed are ignored",
         {"tools/translatable_keys.txt": "display_name\n",
          "content/characters/cat.json": json.dumps({"id": "classic", "sound": "мяу"}), **catalogs(good)}, None),
    ]
    # Counted texts: every catalog (and the source language's) needs all the forms its rule names.
    counted_code = 'auto s = tr_n("%d кот", "%d котов", n);\n'

    def po_n(nplurals, forms, plural="%d котов", header=True):
        head = f'msgid ""\nmsgstr "Plural-Forms: nplurals={nplurals}; plural=(n != 1);\\n"\n' if header else ""
        body = f'msgid "%d кот"\nmsgid_plural "{plural}"\n' + "".join(
            f'msgstr[{i}] "{f}"\n' for i, f in enumerate(forms))
        return head + "\n" + body

    def counted(**overrides):
        files = {f"content/translations/{loc}.po": po_n(2, ["%d cat", "%d cats"]) for loc in LOCALES}
        files["content/translations/ru.po"] = po_n(3, ["%d кот", "%d кота", "%d котов"])
        for loc, text in overrides.items():
            files[f"content/translations/{loc}.po"] = text
        return {"src/a.cpp": counted_code, **{k: v for k, v in files.items() if v is not None}}

    cases += [
        ("complete plural entries pass", counted(), None),
        ("a plural entry lacking a form fails", counted(ar=po_n(6, ["a %d", "b %d", "", "d %d", "e %d", "f %d"])),
         'ar.po: the plural entry for "%d кот" needs forms 0 to 5'),
        ("a plural entry with fewer forms than its rule fails", counted(ru=po_n(3, ["%d кот", "%d кота"])),
         "ru.po: the plural entry"),
        ("a counted text needs the source language's catalog", counted(ru=None), "missing catalog"),
        ("a plain entry does not serve a counted text",
         counted(de='msgid ""\nmsgstr "Plural-Forms: nplurals=2; plural=(n != 1);\\n"\n\nmsgid "%d кот"\nmsgstr "%d Katze"\n'),
         'de.po has no plural entry for "%d кот"'),
        ("a form that drops the count fails", counted(fr=po_n(2, ["un chat", "%d chats"])),
         "form 0 of \"%d кот\" changes its placeholders"),
        ("a plural source form other than the code's fails", counted(es=po_n(2, ["%d gato", "%d gatos"], "%d кошек")),
         'has msgid_plural "%d кошек"'),
        ("a catalog without a plural rule fails", counted(ja=po_n(1, ["%d 匹"], header=False)),
         "ja.po names no Plural-Forms"),
    ]
    for name, files, expected in cases:
        root = tree(files)
        problems = check(root)
        joined = "\n".join(problems)
        if expected is None and problems:
            failures.append(f"{name}: expected no problems, got:\n{joined}")
        elif expected is not None and expected not in joined:
            failures.append(f"{name}: expected a problem with '{expected}', got:\n{joined or '(none)'}")
    # Text extraction must decode what the catalogs encode.
    root = tree({"src/a.cpp": code})
    found = sorted(collect_texts(root))
    if found != sorted(["Привет", "Две\nстроки", "Счёт: %d"]):
        failures.append(f"extraction: got {found}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(cases) + 1 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if args.list:
        for text, wheres in sorted(collect_texts(args.root).items()):
            print(f"{text!r}\t{', '.join(wheres)}")
        return 0
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} translation problem(s)")
        return 1
    print(f"all {len(collect_texts(args.root))} texts are translated in {len(LOCALES)} catalogs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
