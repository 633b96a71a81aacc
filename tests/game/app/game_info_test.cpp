#include "game/app/game_info.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/environment.h"
#include "platform/io/files.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

namespace fs = std::filesystem;

// A folder that looks like the game's content to the chooser: it holds the campaign.
void make_content(const std::string& folder) { fs::create_directories(folder + "/levels/campaign"); }

TEST(GameInfo, TheContentFolderIsTheEnvironmentsThenAnInstalledCopyThenTheSourceTree) {
    test::TempFolder root;
    ASSERT_TRUE(root.valid());
    const std::string bin = root / "prefix/bin";
    fs::create_directories(bin);
    const std::string source(GameInfo::source_content_dir());

    // Nothing beside the executable: the source tree of the build.
    EXPECT_EQ(GameInfo::choose_content_dir("", bin), source);
    EXPECT_EQ(GameInfo::choose_content_dir("", ""), source);
    // A folder named content that does not hold the campaign is not the game's.
    fs::create_directories(bin + "/content/other");
    EXPECT_EQ(GameInfo::choose_content_dir("", bin), source);
    // A portable copy beside the binary, and the installed layout, which comes first.
    make_content(bin + "/content");
    EXPECT_EQ(GameInfo::choose_content_dir("", bin), bin + "/content");
    make_content(root / "prefix/share/khvostoboi/content");
    EXPECT_EQ(fs::weakly_canonical(GameInfo::choose_content_dir("", bin)),
              fs::weakly_canonical(root / "prefix/share/khvostoboi/content"));
    // The environment's folder wins over everything.
    EXPECT_EQ(GameInfo::choose_content_dir("/elsewhere", bin), "/elsewhere");
}

TEST(GameInfo, ThePlatformReadsTheGamesOwnVariablesAndNamesItsDataFolder) {
    // The test program configured the platform as the game does before any test ran.
    EXPECT_EQ(platform::Environment::prefix(), GameInfo::ENVIRONMENT_PREFIX);
    EXPECT_EQ(platform::Files::application_name(), GameInfo::APPLICATION_NAME);
    EXPECT_TRUE(fs::is_directory(platform::Files::content_dir() + "/levels/campaign"));

    test::TempFolder home;
    const khv::testing::ScopedEnv data("KHVOSTOBOI_DATA_DIR", "");
    const khv::testing::ScopedEnv xdg("XDG_DATA_HOME", home.path());
    EXPECT_EQ(platform::Files::user_data_dir(), home / "khvostoboi");
    const khv::testing::ScopedEnv chosen("KHVOSTOBOI_DATA_DIR", home / "mine");
    EXPECT_EQ(platform::Environment::get("DATA_DIR"), home / "mine");
    EXPECT_EQ(platform::Files::user_data_dir(), home / "mine");
}

}  // namespace
}  // namespace khv::game
