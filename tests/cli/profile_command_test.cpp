/*
 * Puts whole, damaged, missing and unreadable profiles on disk and checks what `profile show`
 * prints for them. The profile goes to standard output and the reason for a fallback to the error
 * stream, while the exit code tells whether the stored data could be used. The command must leave
 * the files as they are.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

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
    // Copied at once, because the pointer from getenv may no longer hold after the setenv below.
    const std::string saved_dir = old_dir ? old_dir : "";
    setenv("KHVOSTOBOI_DATA_DIR", dir.path().c_str(), 1);
    const CommandResult shown = run_khvostoboi("profile show");
    if (old_dir) {
        setenv("KHVOSTOBOI_DATA_DIR", saved_dir.c_str(), 1);
    } else {
        unsetenv("KHVOSTOBOI_DATA_DIR");
    }
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    // The repair, field by field: the cat "tiger" becomes "classic", the volume 3 is cut to 1.0,
    // "pt-BR" becomes "pt", and the result with 9 stars is dropped. The valid dog and the 2 stars
    // stay, and the reward list is replaced by "first_win".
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
    // Naming the backup itself gives the same text, so the repair does not depend on how the file
    // was reached.
    EXPECT_EQ(named.out, shown.out);

    EXPECT_EQ(run_khvostoboi("profile").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("profile erase").exit_code, 2);
}

TEST(ProfileCommand, SaysWhyTheProfileFileWasNotShown) {
    TempDir dir;
    const std::string profile = dir.path() + "/profile.json";
    const struct {
        const char* what;
        // Sets up the files of one case. The unreadable one is a named pipe: it exists under the
        // profile's name but is not a regular file.
        std::function<void()> make;
        const char* words;
        // 0 when nothing was lost or the backup stood in, 1 when a file is there but neither it
        // nor a backup could be used.
        int exit_code;
    } cases[] = {
        {"missing", [] {}, "is missing; shown: the defaults", 0},
        {"damaged", [&] { std::ofstream(profile) << "{\"version\":"; }, "is damaged; shown: the defaults", 1},
        {"unreadable", [&] { ASSERT_EQ(::mkfifo(profile.c_str(), 0644), 0); }, "is unreadable", 1},
        {"damaged with a backup",
         [&] {
             std::ofstream(profile) << "[]";
             std::ofstream(profile + ".bak") << R"({"version":1,"cat":"bomb"})";
         },
         "is damaged; shown: the backup", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the last case left; removing a missing file is no error. The named pipe has
        // to go, or opening it for writing in the next case would wait for a reader.
        std::filesystem::remove(profile);
        std::filesystem::remove(profile + ".bak");
        c.make();
        const CommandResult shown = run_khvostoboi("profile show '" + profile + "'");
        EXPECT_EQ(shown.exit_code, c.exit_code);
        EXPECT_NE(shown.err.find(profile + " " + c.words), std::string::npos) << shown.err;
        EXPECT_TRUE(shown.out.starts_with("{\"cat\":")) << "the profile the game would use is still printed";
    }
    std::ofstream(profile) << R"({"version":1})";
    const CommandResult read = run_khvostoboi("profile show '" + profile + "'");
    EXPECT_EQ(read.exit_code, 0);
    EXPECT_EQ(read.err, "");
}

}  // namespace
}  // namespace khv::testing
