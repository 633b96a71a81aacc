/*
 * Checks how an arbitrary locale string becomes one of the languages the game supports, and what
 * applying it does to the translation server. normalize_locale always ends in a supported code,
 * with "en" as the fallback, while supported_locale reports the lack of a match.
 */
#include "game/data/game_localization.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/translation_server.h"

namespace khv::game {
namespace {

TEST(GameLocalization, NormalizesAnyLocaleToASupportedOne) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Surrounding white space and case are ignored, and the language is the part before "-" or
    // "_". It must match as a whole: "zhx" and "russian" give "en", not "zh_CN" or "ru". Any
    // region of Chinese leads to "zh_CN".
    const Case cases[] = {
        {"zh-TW", "zh_CN"}, {"zh", "zh_CN"}, {"ZH_hans_CN", "zh_CN"}, {"zh_CN", "zh_CN"}, {"PT_br", "pt"},
        {"pt", "pt"},       {" de ", "de"},  {"\tde-AT\n", "de"},     {"en-US", "en"},    {"ru_RU", "ru"},
        {"ar_EG", "ar"},    {"UR", "ur"},    {"ja_JP", "ja"},         {"id", "id"},       {"bn-IN", "bn"},
        {"hi", "hi"},       {"xx", "en"},    {"it_IT", "en"},         {"", "en"},         {"   ", "en"},
        {"_de", "en"},      {"zhx", "en"},   {"russian", "en"},       {"e", "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameLocalization::normalize_locale(c.input), c.expected) << "'" << c.input << "'";
    }
}

// "en_GB" gives "en" as a real match, whereas "sv_SE" gives nothing, although normalize_locale
// would answer "en" for both.
TEST(GameLocalization, TellsALanguageOfItsOwnFromOneItFallsBackFor) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    };
    for (const Case& c :
         {Case{"de_DE", "de"}, Case{"en_GB", "en"}, Case{"zh_TW", "zh_CN"}, Case{" PT-br", "pt"},
          Case{"sv_SE", std::nullopt}, Case{"", std::nullopt}, Case{"c", std::nullopt}})
        EXPECT_EQ(GameLocalization::supported_locale(c.input), c.expected) << "'" << c.input << "'";
}

TEST(GameLocalization, EverySupportedLocaleNormalizesToItselfAndHasItsName) {
    ASSERT_EQ(GameLocalization::SUPPORTED_LOCALES.size(), GameLocalization::LANGUAGE_NAMES.size());
    for (std::size_t i = 0; i < GameLocalization::SUPPORTED_LOCALES.size(); ++i) {
        const std::string_view code = GameLocalization::SUPPORTED_LOCALES[i];
        EXPECT_EQ(GameLocalization::normalize_locale(code), code);
        EXPECT_EQ(GameLocalization::locale_index(code), static_cast<int>(i));
        EXPECT_FALSE(GameLocalization::LANGUAGE_NAMES[i].empty());
    }
    EXPECT_EQ(GameLocalization::SUPPORTED_LOCALES[6], "ar");
    EXPECT_EQ(GameLocalization::LANGUAGE_NAMES[6], "العربية");
    // The index lookup takes exact codes only, so "zh" must be normalized to "zh_CN" before it is
    // looked up.
    EXPECT_EQ(GameLocalization::locale_index("zh"), -1);
}

TEST(GameLocalization, ApplyingALocaleMakesItActive) {
    // The server is shared by the whole process, so the locale set last, "ru", stays active after
    // this test.
    auto& server = platform::TranslationServer::singleton();
    EXPECT_EQ(GameLocalization::apply_locale("AR-eg"), "ar");
    EXPECT_EQ(server.locale(), "ar");
    EXPECT_TRUE(server.is_layout_rtl());
    EXPECT_EQ(platform::tr("Хвостобой"), "معركة الذيول");
    EXPECT_EQ(GameLocalization::apply_locale("klingon"), "en");
    EXPECT_EQ(server.locale(), "en");
    EXPECT_FALSE(server.is_layout_rtl());
    EXPECT_EQ(GameLocalization::apply_locale("ru"), "ru");
    // The Russian text is itself the lookup key, so under "ru" it comes back unchanged.
    EXPECT_EQ(platform::tr("Хвостобой"), "Хвостобой");
}

}  // namespace
}  // namespace khv::game
