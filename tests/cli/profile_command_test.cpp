#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/run_command.h"

namespace khv::testing {
namespace {

TEST(ProfileCommand, ShowsTheRepairedProfileWithoutWritingIt) {
    TempDir dir;
    const std::string profile = dir.path() + "/profile.json";

    // Damaged profile, readable backup: the backup's content, repaired, is what the game would save.
    std::ofstream(profile) << "{\"version\":2}";
    std::ofstream(profile + ".bak")
        << R"({"version":1,"cat":"tiger","dog":"jumper","music_volume":3,"locale":"pt-BR",)"
           R"("results":{"first_throw":{"stars":2},"air_trick":{"stars":9}},"rewards":[1]})";
    const char* old_dir = std::getenv("KHVOSTOBOI_DATA_DIR");
    const std::string saved_dir = old_dir ? old_dir : "";
    setenv("KHVOSTOBOI_DATA_DIR", dir.path().c_str(), 1);
    const CommandResult shown = run_khvostoboi("profile show");
    if (old_dir) {
        setenv("KHVOSTOBOI_DATA_DIR", saved_dir.c_str(), 1);
    } else {
        unsetenv("KHVOSTOBOI_DATA_DIR");
    }
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(
        shown.out,
        R"({"cat":"classic","desktop":{"fullscreen":false,"keys":[8,21,44,74],"reduced_particles":false,)"
        R"("screen_shake":true},"dog":"jumper","effects_volume":1.0,"locale":"pt","music_volume":1.0,)"
        R"("muted":false,"results":{"first_throw":{"shots":0,"stars":2}},"rewards":["first_win"],"version":1})"
        "\n");
    EXPECT_FALSE(std::filesystem::exists(profile + ".tmp"));
    std::ifstream in(profile);
    std::string left((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(left, "{\"version\":2}") << "showing never saves";

    const CommandResult named = run_khvostoboi("profile show '" + profile + ".bak'");
    EXPECT_EQ(named.out, shown.out);

    EXPECT_EQ(run_khvostoboi("profile").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("profile erase").exit_code, 2);
}

}  // namespace
}  // namespace khv::testing
