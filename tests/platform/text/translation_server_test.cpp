/*
 * Exercises the process-wide translation lookup with small catalogs written to a temporary
 * directory, and at the end with the default ones. A test writes .po files, loads the directory
 * into the one server, switches the locale and compares what tr or tr_n gives back. Loading fills
 * the set of catalogs, while set_locale merely chooses among them, so a table of cases can run
 * through many locales after one load. Because the server is shared, catalogs and locale outlast a
 * test body unless the fixture puts them back.
 */
#include "platform/text/translation_server.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::platform {
namespace {

// Restores the process-wide lookup after each test.
class TranslationServerTest : public ::testing::Test {
protected:
    // Both steps are needed: the catalogs of a temporary directory would otherwise still answer tr
    // in the next test, and a locale such as "ur" would stay set. GoogleTest calls this after a
    // failed ASSERT as well.
    void TearDown() override {
        auto& server = TranslationServer::singleton();
        server.load_directory(TranslationServer::default_directory());
        server.set_locale(server.source_locale());
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and
    // load_directory reads a complete file. Binary mode keeps line ends as "\n" on every platform.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(TranslationServerTest, FallsBackToTheSourceText) {
    testing::TempDir dir;
    write(dir.path() + "/de.po", "msgid \"Да\"\nmsgstr \"Ja\"\n\n#, fuzzy\nmsgid \"Нет\"\nmsgstr \"Nein\"\n");
    write(dir.path() + "/pt.po", "msgid \"Да\"\nmsgstr \"Sim\"\n");
    auto& server = TranslationServer::singleton();
    ASSERT_TRUE(server.load_directory(dir.path()));
    // The vectors are compared in order, so "de" has to come before "pt". The source language has
    // no file here and is not listed.
    EXPECT_EQ(server.loaded_locales(), (std::vector<std::string>{"de", "pt"}));

    struct Case {
        const char* locale;
        const char* source;
        const char* shown;
    };
    const Case cases[] = {
        {"de", "Да", "Ja"},       {"de", "Нет", "Нет"},  // fuzzy entries are not shown
        {"de", "Может", "Может"},                        // no entry
        {"pt_BR", "Да", "Sim"},                          // a regional locale uses its language's catalog
        {"fr", "Да", "Да"},                              // no catalog
        {"ru", "Да", "Да"},                              // the source language
    };
    for (const Case& c : cases) {
        server.set_locale(c.locale);
        EXPECT_EQ(tr(c.source), c.shown) << c.locale << " " << c.source;
    }
}

TEST_F(TranslationServerTest, KeepsGoodCatalogsWhenOneIsBroken) {
    testing::TempDir dir;
    write(dir.path() + "/de.po", "msgid \"Да\"\nmsgstr \"Ja\"\n");
    // The msgid lacks its closing quote, so the string is still open at the end of its line and
    // the catalog cannot be parsed.
    write(dir.path() + "/fr.po", "msgid \"Да\nmsgstr \"Oui\"\n");
    write(dir.path() + "/notes.txt", "not a catalog");
    auto& server = TranslationServer::singleton();
    std::vector<std::string> problems;
    EXPECT_FALSE(server.load_directory(dir.path(), &problems));
    // One problem for three files: the text file is passed over without a complaint. The ASSERT
    // also keeps problems[0] from being read out of an empty vector.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("fr.po"), std::string::npos) << problems[0];
    EXPECT_EQ(server.loaded_locales(), std::vector<std::string>{"de"});
    server.set_locale("de");
    EXPECT_EQ(tr("Да"), "Ja");
}

TEST_F(TranslationServerTest, ReportsDirectionAndLocaleChanges) {
    auto& server = TranslationServer::singleton();
    std::vector<std::string> seen;
    Object receiver;
    // The callback writes to a local vector, and TearDown sets the locale again after that vector
    // is gone, so the connection is tied to a receiver that is local too.
    server.locale_changed.connect(&receiver, [&](const std::string& l) { seen.push_back(l); });
    // Five calls give four signals, because the second "ar" changes nothing.
    for (const char* locale : {"ar", "ar", "ur", "en", "zh_CN"}) server.set_locale(locale);
    EXPECT_EQ(seen, (std::vector<std::string>{"ar", "ur", "en", "zh_CN"}));
    struct Case {
        const char* locale;
        bool rtl;
    };
    for (const Case& c : {Case{"ar", true}, Case{"ur", true}, Case{"ar_EG", true}, Case{"en", false},
                          Case{"ru", false}, Case{"hi", false}, Case{"", false}}) {
        EXPECT_EQ(TranslationServer::is_rtl_locale(c.locale), c.rtl) << c.locale;
    }
    server.set_locale("ur");
    EXPECT_TRUE(server.is_layout_rtl());
    // The marks are Unicode's left-to-right isolate and its closing mark. Without them a
    // right-to-left line would show the two numbers swapped, as 20 / 3.
    EXPECT_EQ(server.ltr_isolate("3 / 20"),
              "\u2066"
              "3 / 20"
              "\u2069");
    server.set_locale("bn");
    EXPECT_FALSE(server.is_layout_rtl());
    EXPECT_EQ(server.ltr_isolate("3 / 20"), "3 / 20");
}

TEST_F(TranslationServerTest, CountedTextsTakeTheFormOfTheirCount) {
    testing::TempDir dir;
    const std::string entry = "msgid \"%d выстрел\"\nmsgid_plural \"%d выстрелов\"\n";
    write(dir.path() + "/en.po", "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n" +
                                     entry + "msgstr[0] \"%d shot\"\nmsgstr[1] \"%d shots\"\n");
    // The Russian rule picks by the last digits: 21 ends in 1 and is not 11, so form 0; 3 gives
    // form 1; 11 fails both tests and gets form 2.
    write(dir.path() + "/ru.po",
          "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && "
          "n%10<=4 && "
          "(n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n\n" +
              entry + "msgstr[0] \"%d выстрел\"\nmsgstr[1] \"%d выстрела\"\nmsgstr[2] \"%d выстрелов\"\n");
    write(dir.path() + "/de.po", "msgid \"Да\"\nmsgstr \"Ja\"\n");
    auto& server = TranslationServer::singleton();
    ASSERT_TRUE(server.load_directory(dir.path()));

    struct Case {
        const char* locale;
        std::int64_t n;
        const char* shown;
    };
    // The count's sign must not matter: in C++ -2 % 10 is -2, which would fall through to form 2,
    // yet -2 has to show form 1 just as 2 does.
    const Case cases[] = {
        {"en", 1, "%d shot"},
        {"en", 2, "%d shots"},
        {"en", 0, "%d shots"},
        {"ru", 1, "%d выстрел"},
        {"ru", 3, "%d выстрела"},
        {"ru", 11, "%d выстрелов"},
        {"ru", 21, "%d выстрел"},
        {"ru", -2, "%d выстрела"},
        // A catalog without the entry shows the source language's own form.
        {"de", 4, "%d выстрела"},
        {"ja", 25, "%d выстрелов"},
    };
    for (const Case& c : cases) {
        server.set_locale(c.locale);
        // The expected texts still hold %d, since tr_n picks the form and leaves filling in the
        // number to its caller.
        EXPECT_EQ(tr_n("%d выстрел", "%d выстрелов", c.n), c.shown) << c.locale << " " << c.n;
    }
    // Without the source catalog's entry the two source forms stand for one and for every other count.
    server.set_locale("de");
    EXPECT_EQ(tr_n("%d кот", "%d кота", 1), "%d кот");
    EXPECT_EQ(tr_n("%d кот", "%d кота", 2), "%d кота");
}

TEST_F(TranslationServerTest, TheGamesCatalogsLoadAndTranslateTheTitle) {
    auto& server = TranslationServer::singleton();
    std::vector<std::string> problems;
    ASSERT_TRUE(server.load_directory(TranslationServer::default_directory(), &problems))
        << (problems.empty() ? "" : problems[0]);
    for (const char* locale : {"en", "zh_CN", "hi", "es", "fr", "ar", "pt", "bn", "ur", "id", "de", "ja"}) {
        EXPECT_TRUE(server.has_catalog(locale)) << locale;
        server.set_locale(locale);
        // A missing or fuzzy entry would return the source text itself, so a differing result
        // proves that the catalog really translates the title.
        EXPECT_NE(tr("Хвостобой"), "Хвостобой") << locale;
    }
}

}  // namespace
}  // namespace khv::platform
