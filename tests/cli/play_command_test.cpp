#include <filesystem>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::testing {
namespace {

TEST(PlayCommand, PlaysAnyCampaignLevelHeadlessAndRefusesLevelsItCannotRead) {
    TempDir data;
    const ScopedEnv data_dir("KHVOSTOBOI_DATA_DIR", data.path());
    const ScopedEnv audio("KHVOSTOBOI_AUDIO", "none");
    // A late campaign level opens from the command line although a fresh profile has not unlocked it.
    const CommandResult late = run_khvostoboi("play --headless --frames 90 --level 19");
    EXPECT_EQ(late.exit_code, 0) << late.err;
    EXPECT_TRUE(std::filesystem::is_empty(data.path()))
        << "starting and playing without a result saves nothing";

    for (const char* level : {"20", "-1", "no_such_level.khblevel"}) {
        const CommandResult refused =
            run_khvostoboi(std::string("play --headless --frames 3 --level ") + level);
        EXPECT_EQ(refused.exit_code, 1) << level;
        EXPECT_NE(refused.err.find("invalid level"), std::string::npos) << level << ": " << refused.err;
    }
}

}  // namespace
}  // namespace khv::testing
