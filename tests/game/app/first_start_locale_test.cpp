/*
 * Checks which language the shell picks when it starts, from the process's locale variables and
 * from what lies on disk, and that the pick outlives a save. The variables and files are set up
 * before start(), because the choice is made there. The result is then read in two places, the
 * profile and the translation server, which have to agree.
 */
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/app/game_app.h"
#include "game/levels/player_profile.h"
#include "game_app_fixture.h"
#include "platform/text/translation_server.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

// The language of the first start: the system's when the game speaks it and no profile exists yet.
class FirstStartLocaleTest : public GameAppTest {};

TEST_F(FirstStartLocaleTest, AFirstStartSpeaksTheSystemsLanguageAndAStoredProfileKeepsItsOwn) {
    struct Case {
        std::string name;
        std::string lang;
        std::string lc_all;
        std::function<void(const std::string& profile)> existing;  // files there before the start
        bool persistent;
        std::string expected;
    };
    // Copies the text into the writer it returns, since the writer runs later, in the loop.
    auto stored = [](const std::string& json) {
        return [json](const std::string& profile) { std::ofstream(profile, std::ios::binary) << json; };
    };
    // German in LANG gives "de" just where no profile file is found. A damaged file, or one
    // without a locale, gives "ru" instead, and a backup alone counts as a stored profile.
    const std::vector<Case> cases = {
        {"German system", "de_DE.UTF-8", "", {}, true, "de"},
        {"LC_ALL first", "de_DE.UTF-8", "ja_JP.UTF-8", {}, true, "ja"},
        {"Taiwanese Chinese", "zh_TW.UTF-8", "", {}, true, "zh_CN"},
        {"a language the game lacks", "sv_SE.UTF-8", "", {}, true, "ru"},
        {"no language", "C.UTF-8", "", {}, true, "ru"},
        {"stored English", "de_DE.UTF-8", "", stored(R"({"version":1,"locale":"en"})"), true, "en"},
        {"stored without a language", "de_DE.UTF-8", "", stored(R"({"version":1,"cat":"bomb"})"), true, "ru"},
        {"damaged profile", "de_DE.UTF-8", "", stored("{not json"), true, "ru"},
        {"only the backup", "de_DE.UTF-8", "",
         [](const std::string& profile) {
             std::ofstream(profile + ".bak", std::ios::binary) << R"({"version":1,"locale":"fr"})";
         },
         true, "fr"},
        {"nothing persisted", "de_DE.UTF-8", "", {}, false, "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ScopedEnv lc_all("LC_ALL", c.lc_all);
        // Blank, so a value from the machine that runs the test cannot take precedence over LANG.
        const testing::ScopedEnv lc_messages("LC_MESSAGES", "");
        const testing::ScopedEnv lang("LANG", c.lang);
        // One file for each case, so a profile written in one is not found by the next.
        const std::string profile = folder / (c.name + ".json");
        if (c.existing) c.existing(profile);
        start(c.persistent ? profile : std::string());
        EXPECT_EQ(app->profile()->locale, c.expected);
        EXPECT_EQ(platform::TranslationServer::singleton().locale(), c.expected);
        leave();
    }
}

TEST_F(FirstStartLocaleTest, TheFirstStartsLanguageIsKeptByTheNextSave) {
    const testing::ScopedEnv lc_all("LC_ALL", "");
    const testing::ScopedEnv lc_messages("LC_MESSAGES", "");
    const testing::ScopedEnv lang("LANG", "de_DE.UTF-8");
    start(profile_file());
    app->save_profile();
    leave();
    // The system changed its language since; the profile keeps the game's.
    const testing::ScopedEnv french("LC_ALL", "fr_FR.UTF-8");
    // A reader of its own shows what is on disk, not what the shell held in memory.
    PlayerProfile saved(profile_file());
    saved.load_data();
    EXPECT_EQ(saved.locale, "de");
    start(profile_file());
    EXPECT_EQ(app->profile()->locale, "de");
}

}  // namespace
}  // namespace khv::game
