/*
 * Parses gettext catalogs held in strings, or loaded from a temporary directory, and looks
 * translations up by msgid, by context and by count. Good input is checked through what the
 * lookups return, including entries that parse without error but must not be found. Bad input must
 * give no catalog at all, plus a message that names the line or the cause. The header entry
 * supplies the language and the plural rule that counted lookups follow.
 */
#include "platform/text/po_catalog.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::platform {
namespace {

// The doubled backslashes leave a \n escape for the catalog parser to decode, which ends each
// header field. The closing blank line ends the entry, so tests can append their own directly.
constexpr std::string_view HEADER =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: de\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

// An empty msgid followed by more quoted lines is an ordinary entry whose pieces are joined; only
// one that stays empty is the header. In the last msgid, \101 is octal for A and \x42 is hex for
// B, hence the "AB" in the lookup.
TEST(PoCatalog, ReadsEntriesWithEscapesAndContinuedStrings) {
    const std::string text = std::string(HEADER) +
                             "# translator comment\n"
                             "#: src/x.cpp:3\n"
                             "msgid \"Привет\"\n"
                             "msgstr \"Hallo\"\n\n"
                             "msgid \"\"\n"
                             "\"Две\\n\"\n"
                             "\"строки\"\n"
                             "msgstr \"\"\n"
                             "\"Zwei\\n\"\n"
                             "\"Zeilen\"\n\n"
                             "msgid \"\\\"Кавычки\\\" \\\\ \\t\\101\\x42\"\n"
                             "msgstr \"\\\"Quotes\\\"\"\n";
    std::string error;
    const auto catalog = PoCatalog::parse(text, &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->language(), "de");
    // Three entries, because the header is not counted.
    EXPECT_EQ(catalog->size(), 3u);
    EXPECT_EQ(catalog->find("Привет"), "Hallo");
    EXPECT_EQ(catalog->find("Две\nстроки"), "Zwei\nZeilen");
    EXPECT_EQ(catalog->find("\"Кавычки\" \\ \tAB"), "\"Quotes\"");
    EXPECT_FALSE(catalog->find(""));  // the header is no entry
}

// The fuzzy, untranslated and obsolete "#~" entries are skipped without failing the parse. The
// entry with a context is kept, but a lookup by msgid alone must miss it, or a menu label could
// turn up elsewhere.
TEST(PoCatalog, LeavesOutEntriesThatMustNotBeShown) {
    const std::string text = std::string(HEADER) +
                             "#, fuzzy, c-format\n"
                             "msgid \"Нечётко\"\n"
                             "msgstr \"Unscharf\"\n\n"
                             "msgid \"Пусто\"\n"
                             "msgstr \"\"\n\n"
                             "#~ msgid \"Старое\"\n"
                             "#~ msgstr \"Alt\"\n\n"
                             "msgctxt \"menu\"\n"
                             "msgid \"Открыть\"\n"
                             "msgstr \"Öffnen (Menü)\"\n\n"
                             "msgid \"кот\"\n"
                             "msgid_plural \"кота\"\n"
                             "msgstr[0] \"Katze\"\n"
                             "msgstr[1] \"Katzen\"\n";
    std::string error;
    const auto catalog = PoCatalog::parse(text, &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_FALSE(catalog->find("Нечётко"));
    EXPECT_FALSE(catalog->find("Пусто"));
    EXPECT_FALSE(catalog->find("Старое"));
    EXPECT_FALSE(catalog->find("Открыть"));
    EXPECT_EQ(catalog->find("menu", "Открыть"), "Öffnen (Menü)");
    // A lookup without a count on a plural entry gives form 0.
    EXPECT_EQ(catalog->find("кот"), "Katze");
}

// The text also lacks a header and a final line break, and neither may cost an entry: the last
// msgstr ends right where the input does.
TEST(PoCatalog, AcceptsWindowsLineEndsAndAByteOrderMark) {
    const auto catalog =
        PoCatalog::parse("\xEF\xBB\xBFmsgid \"Да\"\r\nmsgstr \"Ja\"\r\n\r\nmsgid \"Нет\"\r\nmsgstr \"Nein\"");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->find("Да"), "Ja");
    EXPECT_EQ(catalog->find("Нет"), "Nein");
}

TEST(PoCatalog, RefusesBrokenCatalogsNamingTheLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* line;
    };
    // The UTF-8 cases differ in kind: C3 needs a continuation byte and 28 is not one, C0 AF spells
    // '/' in two bytes instead of one, and E2 82 lacks the third byte of its sequence.
    const Case cases[] = {
        {"unterminated string", "msgid \"a\nmsgstr \"b\"\n", "line 1"},
        {"unknown escape", "msgid \"a\"\nmsgstr \"\\q\"\n", "line 2"},
        {"msgstr without msgid", "msgstr \"b\"\n", "line 1"},
        {"entry without msgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", "line 2"},
        {"unknown keyword", "msgid \"a\"\nmsgtxt \"b\"\n", "line 2"},
        {"string outside an entry", "\"loose\"\n", "line 1"},
        {"invalid UTF-8", "msgid \"a\"\nmsgstr \"\xC3\x28\"\n", "line 3"},
        {"overlong UTF-8", "msgid \"a\"\nmsgstr \"\xC0\xAF\"\n", "line 3"},
        {"truncated UTF-8 at the end", "msgid \"a\"\nmsgstr \"\xE2\x82\"", "line 2"},
        {"plural form without msgid_plural", "msgid \"a\"\nmsgstr[0] \"b\"\n", "line 2"},
        {"plural entry with a plain msgstr", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n", "line 3"},
        {"text after the closing quote", "msgid \"a\" x\nmsgstr \"b\"\n", "line 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PoCatalog::parse(c.text, &error)) << c.name;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PoCatalog, RefusesFilesThatAreTooLargeOrMissing) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/big.po";
    {
        // The inner scope closes the stream, so the whole file is on disk before load reads it.
        std::ofstream out(path, std::ios::binary);
        const std::string comment = "# " + std::string(1000, 'x') + "\n";
        // Writing goes on while the total is at most the limit, so the file ends up past it by no
        // more than one comment line. Since the content is nothing but valid comments, size is the
        // sole reason to refuse it.
        for (std::size_t written = 0; written <= PoCatalog::MAX_FILE_BYTES; written += comment.size())
            out << comment;
    }
    std::string error;
    EXPECT_FALSE(PoCatalog::load(path, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(PoCatalog::load(dir.path() + "/absent.po", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// Six forms are used so that a lookup with a fixed two-form rule would fail. The last entry has
// all six msgstr lines but an empty form 2, which must count as missing just like an absent one.
TEST(PoCatalog, CountedLookupsFollowTheHeadersPluralRule) {
    const std::string text =
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Language: ar\\n\"\n"
        "\"Plural-Forms: nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
        "n%100>=11 ? 4 : 5);\\n\"\n\n"
        "msgid \"%d выстр.\"\n"
        "msgid_plural \"%d выстр.\"\n"
        "msgstr[0] \"zero %d\"\nmsgstr[1] \"one %d\"\nmsgstr[2] \"two %d\"\n"
        "msgstr[3] \"few %d\"\nmsgstr[4] \"many %d\"\nmsgstr[5] \"other %d\"\n\n"
        // The dual is missing: the entry is left out, not shown with a hole.
        "msgid \"%d кот\"\n"
        "msgid_plural \"%d котов\"\n"
        "msgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[3] \"d\"\nmsgstr[4] \"e\"\nmsgstr[5] \"f\"\n\n"
        "msgid \"%d пёс\"\n"
        "msgid_plural \"%d псов\"\n"
        "msgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] \"\"\nmsgstr[3] \"d\"\nmsgstr[4] \"e\"\nmsgstr[5] "
        "\"f\"\n";
    std::string error;
    const auto catalog = PoCatalog::parse(text, &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->plural_rule().forms(), 6);
    // One count for each form: 7 lies in 3 to 10 and picks form 3, 11 picks form 4, and 100 leaves
    // a remainder of 0 but is not 0 itself, so it falls through to form 5.
    const std::pair<int, const char*> cases[] = {{0, "zero %d"}, {1, "one %d"},   {2, "two %d"},
                                                 {7, "few %d"},  {11, "many %d"}, {100, "other %d"}};
    for (const auto& [n, form] : cases) EXPECT_EQ(catalog->find_plural("%d выстр.", n), form) << n;
    EXPECT_EQ(catalog->find("%d выстр."), "zero %d");
    EXPECT_EQ(catalog->plural_forms("%d выстр.").size(), 6u);
    for (const char* incomplete : {"%d кот", "%d пёс"}) {
        // Count 2 asks for the very form that is missing. The plain lookup after it would need
        // only form 0, which is present, so its failure shows that the whole entry was dropped.
        EXPECT_FALSE(catalog->find_plural(incomplete, 2)) << incomplete;
        EXPECT_FALSE(catalog->find(incomplete)) << incomplete;
    }
    EXPECT_FALSE(catalog->find_plural("нет такого", 1));
}

TEST(PoCatalog, RefusesAMalformedPluralRuleNamingTheHeader) {
    std::string error;
    EXPECT_FALSE(
        PoCatalog::parse("msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: nplurals=2; plural=(n != ;\\n\"\n\n"
                         "msgid \"a\"\nmsgstr \"b\"\n",
                         &error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_NE(error.find("Plural-Forms"), std::string::npos) << error;
}

}  // namespace
}  // namespace khv::platform
