/*
 * Starts the program without a window for a few frames, then checks its version, its help and the
 * exit code 2 for arguments it does not know.
 */
#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::testing {
namespace {

TEST(CommandLine, RunsHeadlessFramesAndReportsUnknownCommands) {
    // The game reads its profile at start: keep it away from the player's own.
    TempDir data;
    const ScopedEnv data_dir("KHVOSTOBOI_DATA_DIR", data.path());
    const CommandResult headless = run_khvostoboi("--headless --frames 3");
    EXPECT_EQ(headless.exit_code, 0) << headless.err;

    const CommandResult version = run_khvostoboi("version");
    EXPECT_EQ(version.exit_code, 0);
    // A search from the end limited to position 0 finds the text only at the very start.
    EXPECT_EQ(version.out.rfind("khvostoboi ", 0), 0u) << version.out;

    const CommandResult help = run_khvostoboi("help");
    EXPECT_NE(help.out.find("bench NAME"), std::string::npos);

    EXPECT_EQ(run_khvostoboi("no-such-command").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("--headless --frames many").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("--headless --bogus").exit_code, 2);
}

}  // namespace
}  // namespace khv::testing
