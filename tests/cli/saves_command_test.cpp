/*
 * Runs the game's command line against a temporary data folder and reads the verdict "saves check"
 * prints for each file. The steps build on each other in one folder: nothing saved yet, then files
 * written by "saves loop", then two of those files damaged by hand. A last list of misused
 * commands must exit with 2.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::testing {
namespace {

bool has_line(const std::string& out, const std::string& line) {
    // The newline put in front lets the first line match like the others. Matching both ends keeps
    // "ok profile.json" from being found inside "ok profile.json.bak".
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

// The kill test trusts these verdicts: every file the game saves is judged by the reader the game uses.
TEST(SavesCommand, LoopsSaveWholeFilesAndTheCheckTellsEmptyAndCorruptOnes) {
    TempDir data;
    const ScopedEnv data_dir("KHVOSTOBOI_DATA_DIR", data.path());
    const std::string profile = data.path() + "/profile.json";
    const std::string draft = data.path() + "/editor_draft.json";
    const CommandResult fresh = run_khvostoboi("saves check");
    EXPECT_EQ(fresh.exit_code, 0) << fresh.err;
    EXPECT_TRUE(has_line(fresh.out, "missing " + profile)) << fresh.out;

    for (const char* kind : {"profile", "library", "draft"}) {
        const CommandResult loop = run_khvostoboi(std::string("saves loop ") + kind + " --count 3");
        EXPECT_EQ(loop.exit_code, 0) << kind << ": " << loop.err;
    }
    const CommandResult saved = run_khvostoboi("saves check");
    EXPECT_TRUE(has_line(saved.out, "ok " + profile)) << saved.out;
    EXPECT_TRUE(has_line(saved.out, "ok " + profile + ".bak")) << saved.out;
    EXPECT_TRUE(has_line(saved.out, "ok " + draft)) << saved.out;
    // Only the start of the path is matched, so the rest of the level's file name stays open.
    EXPECT_NE(saved.out.find("ok " + data.path() + "/levels/kill_test"), std::string::npos) << saved.out;

    // Both temporary streams close at the end of their statements, so the damage is on disk before
    // the check runs.
    std::ofstream(profile, std::ios::trunc).flush();
    std::ofstream(draft, std::ios::trunc) << "{\"version\":1,\"level\":";
    const CommandResult damaged = run_khvostoboi("saves check");
    EXPECT_TRUE(has_line(damaged.out, "empty " + profile)) << damaged.out;
    EXPECT_TRUE(has_line(damaged.out, "corrupt " + draft)) << damaged.out;

    for (const char* bad : {"saves", "saves loop", "saves loop rewards", "saves check --count 2",
                            "saves loop draft --count 0", "saves loop draft --count x"}) {
        EXPECT_EQ(run_khvostoboi(bad).exit_code, 2) << bad;
    }
}

}  // namespace
}  // namespace khv::testing
